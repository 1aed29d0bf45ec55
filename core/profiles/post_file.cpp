// SPDX-License-Identifier: GPL-3.0-or-later
// Reading post files line by line, each refusal naming its line; finding and choosing them; the
// header's [OPTION] keys.
#include "core/profiles/post_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/settings/options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative. A tab
    // or another control character also makes the text not plain.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F; });
}

// A piece of the file quoted in a message: as it is when it is plain ASCII, else left out.
std::string Quoted(std::string_view text) { return IsAscii(text) && text.size() <= 40 ? std::string(text) : std::string("..."); }

// Carriage returns are not blanks here; Read removes the one at the end of a line before the text
// gets this far.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Takes the text only if all of it is the number and the number is at most `max`: with a max of 4,
// "4" gives 4, while "5", "4x" and an empty text give nothing.
std::optional<std::uint64_t> Whole(std::string_view text, std::uint64_t max) {
    std::uint64_t value = 0;
    const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

// Read cuts the text into lines and hands each to Take, which sorts it by the section that is
// open. Settings and [cut] lines go straight into post_; lines of the other sections gather in
// lines_ until EndSection stores them. Faults throw with the current line number, except in [cut],
// where they become warnings. The text and the file name are only referred to and must outlive the
// reader.
class PostReader {
public:
    PostReader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {
        const std::string base = Utf8Of(PathFromUtf8(fileName).filename());
        // A file called just by the extension keeps it, since cutting it off would leave no name
        // at all.
        post_.name = base.size() > PostFileExtension.size() && base.ends_with(PostFileExtension)
                         ? base.substr(0, base.size() - PostFileExtension.size())
                         : base;
    }

    PostTemplate Read() {
        std::size_t start = 0;
        // A line end at the very end of the text does not produce one more empty line, because
        // start then equals the size. A last line without a line end is still taken.
        while (start < text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            start = end + 1;
            // Counted before the line is handled, so that messages number the lines from 1.
            ++number_;
            Take(line);
        }
        // A section is otherwise stored when the next one opens; the last has none after it, and
        // its lines would be lost without this call.
        EndSection();
        // Moves the result out of the reader, so Read can be called only once on it.
        return std::move(post_);
    }

private:
    [[noreturn]] void Refuse(const std::string& why) const {
        throw Error(Message::Tr("%1, line %2: %3", {fileName_, std::to_string(number_), why}));
    }

    void Take(std::string_view line) {
        // Comes before the comment test, so a NUL byte is refused in a comment too.
        if (line.find('\0') != std::string_view::npos) Refuse(Message::Tr("a NUL byte"));
        // Only a '#' in the very first column makes a comment; with a blank before it, the line
        // goes on to its section.
        if (!line.empty() && line.front() == '#') return;
        const std::string_view trimmed = Trim(line);
        // Blanks round the brackets are ignored. A line of this shape opens a section wherever it
        // stands, so it cannot serve as a template line. The length test also keeps front and back
        // from being called on an empty text.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            OpenSection(trimmed.substr(1, trimmed.size() - 2));
            return;
        }
        if (!section_) {
            if (trimmed.empty()) return;
            Refuse(Message::Tr("text before the first section"));
        }
        if (*section_ == PostSection::Settings) {
            // Settings are read without the blanks round them, whereas the template lines below
            // are parsed with theirs.
            Setting(trimmed);
            return;
        }
        if (*section_ == PostSection::Cut) {
            CutLine(line);
            return;
        }
        std::string why;
        std::optional<TemplateLine> parsed = ParseTemplateLine(line, why);
        if (!parsed) Refuse(why);
        // A placeholder that the section cannot fill is refused during reading, while the line to
        // name is still known.
        for (const TemplatePiece& piece : parsed->pieces) {
            if (piece.placeholder && !PlaceholderAllowed(*section_, *piece.placeholder))
                Refuse(Message::Tr("{%1} has no value in [%2]", {PlaceholderName(*piece.placeholder), PostSectionName(*section_)}));
        }
        // Kept with the template line so that the line can be traced back to its place in the
        // file.
        parsed->sourceLine = number_;
        lines_.push_back(std::move(*parsed));
    }

    void OpenSection(std::string_view name) {
        // The section before must be stored first, because EndSection files the lines under
        // section_, which changes below.
        EndSection();
        const std::optional<PostSection> section = PostSectionNamed(name);
        if (!section) Refuse(Message::Tr("unknown section [%1]", {Quoted(name)}));
        // A section given again is refused, since storing it would replace the lines of the first
        // one.
        if (seen_[static_cast<std::size_t>(*section)]) Refuse(Message::Tr("section [%1] given twice", {PostSectionName(*section)}));
        seen_[static_cast<std::size_t>(*section)] = true;
        section_ = section;
        // The cut part comes into being only here. CutLine uses it without a test, which holds
        // because section_ becomes Cut in this same call.
        if (*section == PostSection::Cut) post_.cut.emplace();
    }

    // Blank lines that only set a section off from the next one are not part of it.
    void EndSection() {
        // Settings and [cut] were stored line by line, and before the first header there is
        // nothing to store.
        if (!section_ || *section_ == PostSection::Settings || *section_ == PostSection::Cut) {
            lines_.clear();
            return;
        }
        while (!lines_.empty() && lines_.back().pieces.empty()) lines_.pop_back();
        post_.Section(*section_) = std::move(lines_);
        // A moved-from vector has no guaranteed content, so it is emptied before the next section
        // uses it.
        lines_.clear();
    }

    void Setting(std::string_view line) {
        if (line.empty()) return;
        // The first equals sign splits the line, so the value may contain others.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) Refuse(Message::Tr("a setting needs key=value"));
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        // The keys seen so far are searched one after another; the list stays short, because a
        // repeated or unknown key ends the reading.
        for (const std::string& given : keys_) {
            if (given == key) Refuse(Message::Tr("setting %1 given twice", {Quoted(key)}));
        }
        keys_.emplace_back(key);
        PostSettings& s = post_.settings;
        // Throws by way of Refuse, so the code after a call to it runs only for an accepted value.
        // That is why `*n` can be read below without another test.
        auto refuse = [&](const std::string& allowed) { Refuse(Message::Tr("%1=%2: %3", {Quoted(key), Quoted(value), allowed})); };
        auto flag = [&](bool& target) {
            if (value != "0" && value != "1") refuse(Message::Tr("not 0 or 1"));
            target = value == "1";
        };
        if (key == "Decimals") {
            // The limit itself is allowed. The message spells the range out in words, so it has to
            // change together with MaxPostDecimals.
            const auto n = Whole(value, MaxPostDecimals);
            if (!n) refuse(Message::Tr("not a whole number from 0 to 4"));
            s.decimals = static_cast<int>(*n);
        } else if (key == "TrailingZeros") {
            if (value != "keep" && value != "drop") refuse(Message::Tr("not keep or drop"));
            s.trailingZeros = value == "keep";
        } else if (key == "Modal") {
            flag(s.modal);
        } else if (key == "LineNumbers") {
            s.lineNumbers = Numbering(value);
            // Numbering gives nothing both for "off" and for a faulty value, so the text itself
            // has to tell the two apart.
            if (value != "off" && !s.lineNumbers) refuse(Message::Tr("not off or a letter, the first number, \"/\" and the step (N10/10)"));
        } else if (key == "MaxLines") {
            const auto n = Whole(value, 1'000'000'000);
            if (!n) refuse(Message::Tr("not a whole number from 0 (no limit) to 1000000000"));
            s.maxLines = *n;
        } else if (key == "Extension") {
            // The length counts the dot, which leaves 1 to 15 characters after it. ".nc" passes;
            // "." is too short, and ".tar.gz" fails on its second dot.
            const bool good = value.size() >= 2 && value.size() <= 16 && value.front() == '.' &&
                              std::all_of(value.begin() + 1, value.end(), [](char c) {
                                  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
                              });
            if (!good) refuse(Message::Tr("not \".\" and up to 15 letters, digits, \"_\" or \"-\""));
            s.extension = std::string(value);
        } else if (key == "Patterns") {
            flag(s.patterns);
        } else if (key == "MinProgram" || key == "MaxProgram") {
            const auto n = Whole(value, static_cast<std::uint64_t>(MaxProgram));
            if (!n) refuse(Message::Tr("not a whole number from 0 to 99999999"));
            (key == "MinProgram" ? s.minProgram : s.maxProgram) = *n;
            // Tested after either key, against the other one's value at that moment: the one given
            // earlier in the file, or its default. Equal values are allowed.
            if (s.minProgram > s.maxProgram) refuse(Message::Tr("MinProgram is above MaxProgram"));
        } else if (key == "MaxLineNumber") {
            const auto n = Whole(value, 1'000'000'000'000);
            if (!n) refuse(Message::Tr("not a whole number from 0 (no limit) to 1000000000000"));
            s.maxLineNumber = *n;
        } else if (key == "SplitPrograms") {
            if (value != "next" && value != "same") refuse(Message::Tr("not next or same"));
            s.nextProgramPerPart = value == "next";
        } else if (key == "LineEnd") {
            if (value != "lf" && value != "crlf") refuse(Message::Tr("not lf or crlf"));
            s.crlf = value == "crlf";
        } else {
            // An unknown setting ends the reading, unlike an unknown key in [cut], which only
            // brings a warning.
            Refuse(Message::Tr("unknown setting %1", {Quoted(key)}));
        }
    }

    // A line of [cut]: start=, end=, on=, off=, pierce_height= or cut_height= and a template
    // line. What it cannot take is warned about and left out; the key keeps its other lines, or
    // the plain one.
    void CutLine(std::string_view line) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) return;
        auto warn = [&](const std::string& why) {
            // The warnings travel with the cut part of the result, so the caller finds them there
            // and the reading goes on.
            post_.cut->warnings.push_back(Message::Tr("%1, line %2: %3", {fileName_, std::to_string(number_), why}));
        };
        // Only the first equals sign divides key from template: "on=M03 S=1" gives the key "on"
        // and the line "M03 S=1".
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) {
            warn(Message::Tr("a line of [cut] needs start=, end=, on=, off=, pierce_height= or cut_height= before it; left out"));
            return;
        }
        const std::string_view key = Trim(trimmed.substr(0, equals));
        const std::string_view value = Trim(trimmed.substr(equals + 1));
        // Points at the list the key fills, or at nothing for an unknown key. A key may come
        // several times; its lines are added in the order of the file. The pointer also tells
        // further down which key is being read.
        std::vector<TemplateLine>* lines = key == "start" ? &post_.cut->start
                                           : key == "end" ? &post_.cut->end
                                           : key == "on"  ? &post_.cut->on
                                           : key == "off" ? &post_.cut->off
                                           : key == "pierce_height" ? &post_.cut->pierceHeight
                                           : key == "cut_height"    ? &post_.cut->cutHeight
                                                                    : nullptr;
        if (!lines) {
            warn(Message::Tr("unknown key %1 in [cut] (start, end, on, off, pierce_height or cut_height); left out", {Quoted(key)}));
            return;
        }
        if (value.empty()) {
            warn(Message::Tr("%1= without a line; left out", {std::string(key)}));
            return;
        }
        std::string why;
        std::optional<TemplateLine> parsed = ParseTemplateLine(value, why);
        if (!parsed) {
            warn(Message::Tr("%1; left out", {why}));
            return;
        }
        // The pieces are all checked before anything is stored, so one unfit placeholder leaves
        // out the whole line and never part of it.
        for (const TemplatePiece& piece : parsed->pieces) {
            if (piece.placeholder && !PlaceholderAllowed(PostSection::Cut, *piece.placeholder)) {
                warn(Message::Tr("{%1} has no value in [%2]; left out", {PlaceholderName(*piece.placeholder), PostSectionName(PostSection::Cut)}));
                return;
            }
            // A piece of plain text has an empty placeholder, which equals neither of the two, so
            // it passes.
            const bool height = piece.placeholder == Placeholder::PierceHeight || piece.placeholder == Placeholder::CutHeight;
            // The two heights are allowed in [cut] as a whole but only under two of its keys, so
            // the section's own test above cannot catch them under "start" or "on".
            if (height && lines != &post_.cut->pierceHeight && lines != &post_.cut->cutHeight) {
                warn(Message::Tr("{%1} has a value only in pierce_height= and cut_height=; left out", {PlaceholderName(*piece.placeholder)}));
                return;
            }
        }
        parsed->sourceLine = number_;
        lines->push_back(std::move(*parsed));
    }

    // Reads the form letter, first number, "/", step: "N10/10" gives the letter N, the first
    // number 10 and the step 10.
    static std::optional<LineNumbering> Numbering(std::string_view value) {
        // The shortest valid form, such as "N1/1", has four characters. This also turns away "off"
        // and keeps front from being called on an empty text.
        if (value.size() < 4) return std::nullopt;
        const char letter = value.front();
        if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
        const std::size_t slash = value.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        // The first character is a letter, so the slash is at position 1 or later and the length
        // cannot wrap round. In "N/10" the number is empty, which Whole refuses.
        const auto first = Whole(value.substr(1, slash - 1), 999'999'999);
        const auto step = Whole(value.substr(slash + 1), 1'000'000);
        // A step of 0 would give the same number to every line.
        if (!first || !step || *step == 0) return std::nullopt;
        return LineNumbering{letter, *first, *step};
    }

    std::string_view text_;
    const std::string& fileName_;
    PostTemplate post_;
    std::size_t number_ = 0;
    // Empty until the first header; Take uses that to refuse text before it.
    std::optional<PostSection> section_;
    // Template lines of the open section, waiting for EndSection.
    std::vector<TemplateLine> lines_;
    // One flag for each section, indexed by its enum value, so PostSectionCount must cover them
    // all.
    std::array<bool, PostSectionCount> seen_{};
    // Holds copies of the keys already given, for finding repeats.
    std::vector<std::string> keys_;
};

}  // namespace

PostTemplate ParsePost(std::string_view text, const std::string& fileName) { return PostReader(text, fileName).Read(); }

PostTemplate ReadPostFile(const std::string& path) {
    OpenedFile opened = OpenForReading(path);
    // The error, the kind and the size are settled before reading, so that each refusal can give
    // its own reason and an oversized file is turned away unread.
    if (opened.error != 0) throw Error(Message::Tr("%1: %2", {path, SystemReason(opened.error)}));
    if (opened.kind == FileKind::Folder) throw Error(Message::Tr("%1: %2", {path, FolderNotFileReason()}));
    if (opened.kind != FileKind::Regular) throw Error(Message::Tr("%1: %2", {path, NotRegularFileReason()}));
    if (opened.size > static_cast<long long>(MaxPostFileBytes))
        throw Error(Message::Tr("%1: too large for a post file (more than 1 MiB)", {path}));
    const std::string bytes = ReadWhole(opened.file.Get(), path, opened.size);
    // The size noted at opening may no longer be true once the file is read, for instance when it
    // is still growing, so the bytes really read are measured again.
    if (bytes.size() > MaxPostFileBytes) throw Error(Message::Tr("%1: too large for a post file (more than 1 MiB)", {path}));
    return ParsePost(bytes, path);
}

std::vector<std::string> ListPosts(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Advancing with an error code ends the walk on a failure instead of throwing; the names found
    // until then are still returned. A missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end; it.increment(error)) {
        const std::string file = Utf8Of(it->path().filename());
        if (!file.ends_with(PostFileExtension)) continue;
        const std::string name = file.substr(0, file.size() - PostFileExtension.size());
        // A separate error code, because the loop stops when `error` is set: one entry whose type
        // cannot be read must not cut the list short.
        std::error_code kind;
        // Files whose names PostPath would refuse are left out, so a listed name can also be
        // chosen.
        if (IsPostName(name) && it->is_regular_file(kind)) names.push_back(name);
    }
    // The order of a directory walk is unspecified; sorting makes the list the same each time,
    // with capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PostsFolderFor(std::string_view settingsPath) {
    return Utf8Of(PathFromUtf8(settingsPath).parent_path() / PostFolderName);
}

std::optional<PostTemplate> ChosenPost(std::string_view settingsPath, const std::optional<std::string>& commandLine,
                                       const PostOptions& options) {
    const std::string folder = Utf8Of(PathFromUtf8(settingsPath).parent_path());
    // The command line wins over the settings and may give a path. An empty text there still
    // counts as a choice: PostPath refuses it instead of falling back to the settings.
    if (commandLine) return ReadPostFile(PostPath(folder, *commandLine, true));
    if (options.post.empty()) return std::nullopt;
    // In the settings only a name is allowed, so the post always comes from the posts folder
    // beside them.
    return ReadPostFile(PostPath(folder, options.post, false));
}

bool IsPostName(std::string_view name) {
    // With no slash among the allowed characters and no dot in front, neither ".." nor a path into
    // another folder can be a name. Dots further on are fine, as in "laser.v2".
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
}

std::string PostPath(const std::string& settingsFolder, std::string_view choice, bool pathAllowed) {
    // A path is returned as it was given: a relative one is not joined to the settings folder.
    if (pathAllowed && (choice.ends_with(PostFileExtension) || choice.find('/') != std::string_view::npos)) return std::string(choice);
    if (!IsPostName(choice)) throw Error(Message::Tr("not the name of a post in %1: %2", {std::string(PostFolderName), std::string(choice)}));
    return Utf8Of(PathFromUtf8(settingsFolder) / PostFolderName / (std::string(choice) + std::string(PostFileExtension)));
}

bool MaterialFits(std::string_view material) {
    // The limit counts bytes, not characters. Bytes from 0x80 up are allowed, so code page 932
    // text passes; neither byte of its two-byte characters falls in the refused ranges.
    return material.size() <= MaxMaterialBytes && std::none_of(material.begin(), material.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

PostOptions ReadPostOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    PostOptions options;
    // The name is not checked here; PostPath does that once ChosenPost looks for the file.
    options.post = std::string(Trim(ini.ReadString(OptionSection, PostKey, "")));
    options.thickness = ReadOptionNumber(ini, ThicknessKey, 0.0, 0.0, MaxThickness, warnings);
    options.program = static_cast<std::uint64_t>(ReadOptionWholeNumber(ini, ProgramKey, 1.0, 0.0, MaxProgram, warnings));
    const std::string material = std::string(Trim(ini.ReadString(OptionSection, MaterialKey, "")));
    // A text that does not fit is dropped whole rather than shortened, which could split a
    // two-byte character. The message states the limit in words and must follow MaxMaterialBytes.
    if (!MaterialFits(material)) {
        warnings.push_back(Message::TrCodePage("[OPTION] %1: more than 64 bytes or a control character; no material is given", {MaterialKey}));
    } else {
        options.material = material;
    }
    return options;
}

}  // namespace ombrelo
