// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a post's sections and placeholders, where each placeholder has a value, and the
// splitting of a template line into its pieces.
#include "engine/write/post_template.h"

#include "engine/base/message.h"

namespace ombrelo {

namespace {

// Indexed by the enum's value, so the order must be that of PostSection. An entry left out would
// not fail to compile: the array would end in a null pointer, which the search by name must not
// compare with.
constexpr std::array<const char*, PostSectionCount> SectionNames = {
    "settings", "start", "tool", "first_hit", "hit", "move", "reposition", "pattern", "split", "continue", "end", "cut",
};

// The same rule holds here: each name stands at its Placeholder's value, such as "y" at 14 for
// Placeholder::Y.
constexpr std::array<const char*, PlaceholderCount> PlaceholderNames = {
    "sheet_width", "sheet_height", "pitch", "thickness", "material", "program", "date", "file", "hits", "dies", "part",
    "command", "description", "x", "y", "distance", "step", "angle", "count",
    "start.nct", "stop.nct", "header", "note",
    "pierce_height", "cut_height",
};

// Plain ASCII ranges, so the result does not depend on the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// For built-in texts only: the parse result is dereferenced unchecked, so each text must have
// closed, known placeholders.
std::vector<TemplateLine> Lines(std::initializer_list<std::string_view> texts) {
    std::vector<TemplateLine> lines;
    for (std::string_view text : texts) {
        std::string ignored;
        lines.push_back(*ParseTemplateLine(text, ignored));
    }
    return lines;
}

}  // namespace

const char* PostSectionName(PostSection section) { return SectionNames[static_cast<std::size_t>(section)]; }

// The match is exact, case included, and takes "settings" and "cut" as well, though their lines
// are not kept in PostTemplate::sections.
std::optional<PostSection> PostSectionNamed(std::string_view name) {
    for (std::size_t i = 0; i < SectionNames.size(); ++i) {
        if (name == SectionNames[i]) return static_cast<PostSection>(i);
    }
    return std::nullopt;
}

const char* PlaceholderName(Placeholder placeholder) { return PlaceholderNames[static_cast<std::size_t>(placeholder)]; }

std::optional<Placeholder> PlaceholderNamed(std::string_view name) {
    for (std::size_t i = 0; i < PlaceholderNames.size(); ++i) {
        if (name == PlaceholderNames[i]) return static_cast<Placeholder>(i);
    }
    return std::nullopt;
}

// The writer counts the line ends inside these values towards MaxLines and gives a line that
// starts with one no line number. A new placeholder whose value brings its own line ends has to be
// listed here, or a file's lines are counted too low.
bool IsVerbatim(Placeholder placeholder) {
    return placeholder == Placeholder::StartFragment || placeholder == Placeholder::StopFragment || placeholder == Placeholder::Header ||
           placeholder == Placeholder::Note;
}

bool PlaceholderAllowed(PostSection section, Placeholder placeholder) {
    using P = Placeholder;
    using S = PostSection;
    // Rests on the enum's order: everything up to Part is allowed in every section but [settings],
    // [cut] included. A placeholder inserted before Part gets that permission too.
    if (placeholder <= P::Part) return section != S::Settings;  // the sheet's and the program's
    switch (placeholder) {
        case P::Command:
        case P::Description:
            return section == S::Tool || section == S::FirstHit || section == S::Hit || section == S::Pattern;
        // [move] is here because the park move fills in its own X and Y. [tool] is not: it is
        // written as a whole section, where the writer has no position to put in.
        case P::X:
        case P::Y:
            return section == S::FirstHit || section == S::Hit || section == S::Move || section == S::Pattern;
        // The writer sets the distance just before it writes this section.
        case P::Distance:
            return section == S::Reposition;
        case P::Step:
        case P::Angle:
        case P::Count:
            return section == S::Pattern;
        case P::StartFragment:
        case P::StopFragment:
        case P::Header:
        case P::Note:
            return section == S::Start || section == S::End || section == S::Split || section == S::Continue;
        case P::PierceHeight:
        case P::CutHeight:
            return section == S::Cut;  // and there only in the lines that move the torch
        default:
            return false;
    }
}

// Sections the post does not give are skipped, and their default lines are not searched. A post
// without [hit] still writes {x}, yet this can return false for it.
bool PostTemplate::Uses(Placeholder placeholder) const {
    for (const auto& lines : sections) {
        if (!lines) continue;
        for (const TemplateLine& line : *lines) {
            for (const TemplatePiece& piece : line.pieces) {
                if (piece.placeholder == placeholder) return true;
            }
        }
    }
    return false;
}

// The lists are function statics, built on the first call and kept to the program's end, so the
// returned references stay valid.
const std::vector<TemplateLine>& DefaultSectionLines(PostSection section) {
    static const std::vector<TemplateLine> none;
    static const std::vector<TemplateLine> firstHit = Lines({"X{x}Y{y}{command}"});
    static const std::vector<TemplateLine> hit = Lines({"X{x}Y{y}"});
    if (section == PostSection::FirstHit) return firstHit;
    if (section == PostSection::Hit) return hit;
    return none;
}

// A section that is present but has no lines gives none. Only a missing one falls back to the
// default, so an empty [hit] is not the same as no [hit].
const std::vector<TemplateLine>& SectionLines(const PostTemplate& post, PostSection section) {
    const auto& lines = post.Section(section);
    return lines ? *lines : DefaultSectionLines(section);
}

// Gathers literal text until a "{" and then closes it off as a piece. "G0X{x}Y{y}" becomes the
// literal "G0", then "X" with {x}, then "Y" with {y}. An empty line gives no pieces, which the
// writer puts out as a blank line. `why` is set only on failure, and sourceLine is left at 0.
std::optional<TemplateLine> ParseTemplateLine(std::string_view line, std::string& why) {
    TemplateLine parsed;
    std::string literal;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c != '{') {
            literal += c;
            ++at;
            continue;
        }
        const std::size_t close = line.find('}', at + 1);
        const std::size_t nextOpen = line.find('{', at + 1);
        // Another "{" before the "}" means the first was not closed, so "{x{y}" is refused here
        // and not as an unknown name. A "}" on its own is ordinary text.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            why = Message::Tr("a \"{\" without its \"}\"");
            return std::nullopt;
        }
        const std::string_view name = line.substr(at + 1, close - at - 1);
        const std::optional<Placeholder> placeholder = PlaceholderNamed(name);
        if (!placeholder) {
            why = Message::Tr("unknown placeholder {%1}", {name});
            return std::nullopt;
        }
        std::string address;
        if (*placeholder == Placeholder::X || *placeholder == Placeholder::Y) {
            // Steps back over the letters at the end of the literal: "G00X" splits into "G00" and
            // "X", as the digit stops it. The literal holds only the text since the last
            // placeholder, so an address cannot reach past that one.
            std::size_t letters = literal.size();
            while (letters > 0 && IsLetter(literal[letters - 1])) --letters;
            address = literal.substr(letters);
            literal.resize(letters);
        }
        if (!literal.empty()) parsed.pieces.push_back({std::move(literal), std::nullopt});
        // A moved-from string has no specified content, so it is cleared before the next text is
        // gathered.
        literal.clear();
        // For placeholders other than {x} and {y} the address is empty, and the text before them
        // stays a piece of its own.
        parsed.pieces.push_back({std::move(address), placeholder});
        at = close + 1;
    }
    if (!literal.empty()) parsed.pieces.push_back({std::move(literal), std::nullopt});
    return parsed;
}

}  // namespace ombrelo
