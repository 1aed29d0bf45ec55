// SPDX-License-Identifier: GPL-3.0-or-later
// A post-processor as the writer uses it: the control's dialect as settings and template lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrelo {

// The sections of a post file, in the order a program uses them. `Cut` holds the cutting
// program's lines (PostCutLines), not template lines of the punch data: its lines are kept in
// PostTemplate::cut and the punch data writer does not use them.
enum class PostSection : std::uint8_t {
    Settings, Start, Tool, FirstHit, Hit, Move, Reposition, Pattern, Split, Continue, End, Cut,
};
inline constexpr std::size_t PostSectionCount = 12;

// What a placeholder `{name}` stands for.
enum class Placeholder : std::uint8_t {
    SheetWidth, SheetHeight, Pitch, Thickness, Material, Program, Date, File, Hits, Dies, Part,
    Command, Description, X, Y, Distance, Step, Angle, Count,
    StartFragment, StopFragment, Header, Note,
    PierceHeight, CutHeight,
};
inline constexpr std::size_t PlaceholderCount = 25;

// "first_hit" for FirstHit; nullopt for a name that is no section.
const char* PostSectionName(PostSection section);
std::optional<PostSection> PostSectionNamed(std::string_view name);
const char* PlaceholderName(Placeholder placeholder);
std::optional<Placeholder> PlaceholderNamed(std::string_view name);
// Whether a placeholder has a value in a section: the die's words only where a die is punched,
// the position only on a line that goes somewhere, the fragments only in the frame of a file.
bool PlaceholderAllowed(PostSection section, Placeholder placeholder);
// {start.nct}, {stop.nct}, {header} and {note}: texts of whole lines, brought in as they are.
bool IsVerbatim(Placeholder placeholder);

// One piece of a template line: literal bytes, or a placeholder. An axis word's address (the
// letters just before {x} or {y}, "X" in "X{x}") belongs to the placeholder's piece, so that a
// modal word is left out whole.
struct TemplatePiece {
    std::string text;  // the literal, or the address of {x} / {y}
    std::optional<Placeholder> placeholder;
    bool operator==(const TemplatePiece&) const = default;
};

struct TemplateLine {
    std::vector<TemplatePiece> pieces;
    std::size_t sourceLine = 0;  // in the post file, for messages
    bool operator==(const TemplateLine&) const = default;
    // Only a verbatim placeholder: the text stands in for the line, line ends and all.
    bool IsVerbatimOnly() const { return pieces.size() == 1 && pieces[0].placeholder && IsVerbatim(*pieces[0].placeholder); }
};

struct LineNumbering {
    char letter = 'N';
    std::uint64_t first = 10, step = 10;
    bool operator==(const LineNumbering&) const = default;
};

struct PostSettings {
    int decimals = 1;             // 0 to 4 digits after the point
    bool trailingZeros = true;    // false: 12.50 is 12.5 and 12.00 is 12. (the point stays)
    bool modal = true;            // an axis word only when its value changes
    std::optional<LineNumbering> lineNumbers;
    std::uint64_t maxLines = 0;   // lines per file; 0: no limit
    std::string extension = ".nct";
    bool patterns = false;
    // The program numbers the control takes; a post that writes {program} refuses others.
    std::uint64_t minProgram = 0, maxProgram = 99999999;
    // The highest line number the control reads; numbering starts again at the first number
    // where the next would pass it. 0: no limit.
    std::uint64_t maxLineNumber = 0;
    // The program number of the files after the first: the same, or one more for each file.
    bool nextProgramPerPart = false;
    bool crlf = false;  // lines end in CR LF instead of LF
    bool operator==(const PostSettings&) const = default;
};

inline constexpr int MaxPostDecimals = 4;

// The [cut] section: `key=line` lines giving the cutting program's own lines, each key's lines in
// the order given. `start` lines open the program (the writer's `G21 G90` follows them), `end`
// lines close it, `on` and `off` lines turn the beam, torch or spindle on and off around each
// hole; `pierce_height` lines take the plasma torch up to its pierce height (at the start and
// after each hole), `cut_height` lines down to its cut height (after the pierce), and they alone
// may write {pierce_height} and {cut_height}. A key without lines keeps the program's plain line.
// A line the section cannot take is left out and named in `warnings`, so that a fault in it
// never stops the punch data.
struct PostCutLines {
    std::vector<TemplateLine> start, end, on, off, pierceHeight, cutHeight;
    std::vector<std::string> warnings;  // "FILE, line N: reason", UTF-8
};

struct PostTemplate {
    std::string name;  // the file's name without ".post", for messages
    PostSettings settings;
    // Each section's lines, nullopt where the file has none; Settings and Cut stay nullopt.
    std::array<std::optional<std::vector<TemplateLine>>, PostSectionCount> sections;
    std::optional<PostCutLines> cut;  // nullopt where the file has no [cut]

    const std::optional<std::vector<TemplateLine>>& Section(PostSection s) const { return sections[static_cast<std::size_t>(s)]; }
    std::optional<std::vector<TemplateLine>>& Section(PostSection s) { return sections[static_cast<std::size_t>(s)]; }
    bool Has(PostSection s) const { return Section(s).has_value(); }
    // Whether any line of the punch data's sections uses the placeholder ([cut] aside).
    bool Uses(Placeholder placeholder) const;
};

// The lines a section stands for when the post has none: [first_hit] X{x}Y{y}{command},
// [hit] X{x}Y{y}, every other section none.
const std::vector<TemplateLine>& DefaultSectionLines(PostSection section);
// The section's lines, or its default.
const std::vector<TemplateLine>& SectionLines(const PostTemplate& post, PostSection section);

// One line of template text split into pieces; nullopt and `why` for a placeholder that is not
// closed or not known. Whether it may stand in its section is the caller's matter.
std::optional<TemplateLine> ParseTemplateLine(std::string_view line, std::string& why);

}  // namespace ombrelo
