// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files: every operation reads the whole file and every write replaces it whole, so
// what a call returns is always what is on disk and an interrupted write loses nothing.
#include "platform/profile.h"

#include <cerrno>
#include <climits>
#include <exception>
#include <optional>
#include <unordered_set>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/safe_file.h"

namespace ombrelo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name as ProfileNamesEqual sees it, for hashing.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(folded[i]))) {
            ++i;  // the second byte belongs to the character and keeps its value
        } else {
            folded[i] = FoldAscii(folded[i]);
        }
    }
    return folded;
}

// One line of the file, as offsets into its bytes.
struct Line {
    std::size_t begin = 0;
    std::size_t textEnd = 0;  // before the line end (LF, CR LF, or a CR that ends the file)
    std::size_t end = 0;      // after the line end; textEnd when the last line has none
};

class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    bool Next(Line& line) {
        if (pos_ >= bytes_.size()) return false;
        const std::size_t lf = bytes_.find('\n', pos_);
        line.begin = pos_;
        line.textEnd = lf == std::string_view::npos ? bytes_.size() : lf;
        line.end = lf == std::string_view::npos ? bytes_.size() : lf + 1;
        if (line.textEnd > line.begin && bytes_[line.textEnd - 1] == '\r') --line.textEnd;
        pos_ = line.end;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

enum class LineKind { Other, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name of a header, key name of a key line
    std::string_view value;  // value of a key line
};

// No line is a comment: ";x=T1" is the key ";x". A line with "=" is never a header, so that a
// key beginning with "[" and a value ending in "]" still read back as that key.
ParsedLine Parse(std::string_view text) {
    const std::string_view line = Trim(text);
    const std::size_t equals = line.find('=');
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']' && equals == std::string_view::npos) {
        return {LineKind::Header, Trim(line.substr(1, line.size() - 2)), {}};
    }
    if (equals == std::string_view::npos) return {};
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.empty()) {
        // A value of blanks only keeps them: a single blank is a delimiter that users state so.
        value = text.substr(text.find('=') + 1);
    }
    return {LineKind::Key, Trim(line.substr(0, equals)), value};
}

std::string_view TextOf(std::string_view bytes, const Line& line) {
    return bytes.substr(line.begin, line.textEnd - line.begin);
}

// Calls visit(line, parsed) for the key lines of the first section of that name until it gives
// false. Gives the header's line, or nothing when the file has no such section; a later section
// of the same name is not read.
template <class Visit>
std::optional<Line> WalkSection(std::string_view bytes, std::string_view section, Visit visit) {
    LineReader reader(bytes);
    Line line;
    std::optional<Line> header;
    while (reader.Next(line)) {
        const ParsedLine parsed = Parse(TextOf(bytes, line));
        if (parsed.kind == LineKind::Header) {
            if (header) break;
            if (ProfileNamesEqual(parsed.name, section)) header = line;
        } else if (header && parsed.kind == LineKind::Key && !visit(line, parsed)) {
            break;
        }
    }
    return header;
}

// The file's bytes; a missing file (or folder) reads as empty.
std::string LoadFile(const std::string& path) {
    OpenedFile opened = OpenForReading(path);
    if (opened.error == ENOENT || opened.error == ENOTDIR) return {};
    if (opened.error != 0) ThrowFileError(path, opened.error);
    if (opened.kind == FileKind::Folder) throw Error(path + ": " + FolderNotFileReason());
    if (opened.kind == FileKind::Other) throw Error(path + ": " + NotRegularFileReason());
    return ReadWhole(opened.file.Get(), path, opened.size);
}

// The file keeps the line ends it has; a file without any gets LF.
std::string_view LineEndOf(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    return lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What the line needs so that text can follow it on a line of its own.
std::string_view Completion(std::string_view bytes, const Line& line, std::string_view lineEnd) {
    if (line.end > line.begin && bytes[line.end - 1] == '\n') return {};
    if (line.end > line.textEnd) return "\n";  // a CR that ends the file becomes a CR LF
    return lineEnd;
}

// A folder that takes no new file (a settings file kept writable in a protected folder) leaves
// only the file itself to write through.
void Store(const std::string& path, std::string_view bytes) {
    try {
        WriteFileReplacing(path, bytes);
    } catch (const Error&) {
        if (!IsWritableRegularFile(path) || FolderTakesNewFiles(path)) {
            throw;
        }
        WriteFileInPlace(path, bytes);
    }
}

// Names and values are single lines of the file; a line break would make new lines of its own.
void CheckStorable(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
    // `refusal` is the translated message, with %1 for the text.
    auto refuse = [&](const std::string& refusal, std::string_view text) {
        throw Error(path + ": " + Substitute(refusal, {Cp932ToUtf8(text)}));
    };
    auto hasBreak = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    if (hasBreak(section)) refuse(Message::Tr("the section name \"%1\" cannot hold a line break"), section);
    if (section.find('=') != std::string_view::npos) refuse(Message::Tr("the section name \"%1\" cannot hold \"=\""), section);
    if (hasBreak(key)) refuse(Message::Tr("the key \"%1\" cannot hold a line break"), key);
    if (key.find('=') != std::string_view::npos) refuse(Message::Tr("the key \"%1\" cannot hold \"=\""), key);
    if (hasBreak(value)) refuse(Message::Tr("the value \"%1\" cannot hold a line break"), value);
}

// A whole number in decimal or, after "0x", hexadecimal, with an optional sign, within int.
std::optional<int> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<std::string> FindValue(const std::string& path, std::string_view section, std::string_view key) {
    try {
        const std::string bytes = LoadFile(path);
        std::optional<std::string> value;
        WalkSection(bytes, Trim(section), [&](const Line&, const ParsedLine& parsed) {
            if (!ProfileNamesEqual(parsed.name, Trim(key))) return true;
            value = std::string(parsed.value);
            return false;
        });
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The file's bytes with the key set to the value: in its place when the section has it, else
// after the section's last key, else in a new section at the end.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view lineEnd = LineEndOf(bytes);

    std::optional<Line> found;
    std::string_view foundName;
    std::optional<Line> lastKey;
    const std::optional<Line> header = WalkSection(bytes, section, [&](const Line& line, const ParsedLine& parsed) {
        if (!found && ProfileNamesEqual(parsed.name, key)) {
            found = line;
            foundName = parsed.name;
        }
        lastKey = line;
        return true;
    });

    std::string result;
    result.reserve(bytes.size() + section.size() + key.size() + value.size() + 8);
    if (found) {
        // The key keeps its place and the spelling the file gave it.
        result.append(bytes, 0, found->begin).append(foundName).append("=").append(value);
        result.append(bytes, found->textEnd);
    } else if (header) {
        // After the section's last key, so that blank lines before the next section stay there.
        const Line& after = lastKey ? *lastKey : *header;
        result.append(bytes, 0, after.end).append(Completion(bytes, after, lineEnd));
        result.append(key).append("=").append(value).append(lineEnd);
        result.append(bytes, after.end);
    } else {
        result = bytes;
        if (!bytes.empty()) {
            LineReader reader(bytes);
            Line line, last;
            while (reader.Next(line)) last = line;
            result.append(Completion(bytes, last, lineEnd));
        }
        result.append("[").append(section).append("]").append(lineEnd);
        result.append(key).append("=").append(value).append(lineEnd);
    }
    return result;
}

// The file's bytes without the key lines of the section that match the name (every key line of
// the section when `key` is nothing); nothing when there is none.
std::optional<std::string> WithoutKeys(const std::string& bytes, std::string_view section,
                                       std::optional<std::string_view> key) {
    std::vector<Line> doomed;
    WalkSection(bytes, section, [&](const Line& line, const ParsedLine& parsed) {
        if (!key || ProfileNamesEqual(parsed.name, *key)) doomed.push_back(line);
        return true;
    });
    if (doomed.empty()) return std::nullopt;
    std::string result;
    result.reserve(bytes.size());
    std::size_t kept = 0;
    for (const Line& line : doomed) {
        result.append(bytes, kept, line.begin - kept);
        kept = line.end;
    }
    result.append(bytes, kept);
    return result;
}

}  // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> value = FindValue(path_, section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = FindValue(path_, section, key);
    if (!value) return defaultValue;
    return ParseInteger(*value).value_or(defaultValue);
}

std::vector<std::string> ProfileFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    try {
        const std::string bytes = LoadFile(path_);
        std::unordered_set<std::string> seen;
        WalkSection(bytes, Trim(section), [&](const Line&, const ParsedLine& parsed) {
            if (seen.insert(FoldedName(parsed.name)).second) keys.emplace_back(parsed.name);
            return true;
        });
    } catch (const std::exception&) {
        keys.clear();
    }
    return keys;
}

std::vector<std::string> ProfileFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::string> values;
    try {
        const std::string bytes = LoadFile(path_);
        std::unordered_set<std::string> seen;
        WalkSection(bytes, Trim(section), [&](const Line&, const ParsedLine& parsed) {
            if (seen.insert(FoldedName(parsed.name)).second && !parsed.value.empty()) {
                std::string text;
                text.reserve(parsed.name.size() + 1 + parsed.value.size());
                text.append(parsed.name).append("=").append(parsed.value);
                values.push_back(std::move(text));
            }
            return true;
        });
    } catch (const std::exception&) {
        values.clear();
    }
    return values;
}

std::vector<std::string> ProfileFile::ReadSectionLines(std::string_view sectionName) const {
    std::vector<std::string> lines;
    try {
        const std::string bytes = LoadFile(path_);
        const std::string_view section = Trim(sectionName);
        LineReader reader(bytes);
        Line line;
        bool inside = false;
        while (reader.Next(line)) {
            const std::string_view text = TextOf(bytes, line);
            const ParsedLine parsed = Parse(text);
            if (parsed.kind == LineKind::Header) {
                if (inside) break;
                inside = ProfileNamesEqual(parsed.name, section);
            } else if (inside && !Trim(text).empty()) {
                lines.emplace_back(Trim(text));
            }
        }
    } catch (const std::exception&) {
        lines.clear();
    }
    return lines;
}

std::vector<std::string> ProfileFile::ReadSectionNames() const {
    std::vector<std::string> names;
    try {
        const std::string bytes = LoadFile(path_);
        std::unordered_set<std::string> seen;
        LineReader reader(bytes);
        Line line;
        while (reader.Next(line)) {
            const ParsedLine parsed = Parse(TextOf(bytes, line));
            if (parsed.kind == LineKind::Header && seen.insert(FoldedName(parsed.name)).second) names.emplace_back(parsed.name);
        }
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

void ProfileFile::WriteString(std::string_view sectionName, std::string_view keyName, std::string_view value) {
    const std::string_view section = Trim(sectionName);
    const std::string_view key = Trim(keyName);
    CheckStorable(path_, section, key, value);
    Store(path_, WithValue(LoadFile(path_), section, key, value));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    try {
        if (auto result = WithoutKeys(LoadFile(path_), Trim(section), Trim(key))) Store(path_, *result);
    } catch (const std::exception&) {
        // Deleting is best effort: a key that stays is overwritten or read as before.
    }
}

void ProfileFile::ReplaceSection(std::string_view sectionName,
                                 const std::vector<std::pair<std::string, std::string>>& keys) {
    const std::string_view section = Trim(sectionName);
    for (const auto& [key, value] : keys) CheckStorable(path_, section, Trim(key), value);
    const std::string bytes = LoadFile(path_);
    std::optional<std::string> result = WithoutKeys(bytes, section, std::nullopt);
    if (!result && keys.empty()) return;
    if (!result) result = bytes;
    for (const auto& [key, value] : keys) *result = WithValue(*result, section, Trim(key), value);
    Store(path_, *result);
}

void ProfileFile::ReplaceSectionLines(std::string_view sectionName, const std::vector<std::string>& lines) {
    const std::string_view section = Trim(sectionName);
    CheckStorable(path_, section, {}, {});
    for (const std::string& text : lines) {
        CheckStorable(path_, section, {}, text);
        if (Parse(text).kind == LineKind::Header || Trim(text).empty())
            throw Error(path_ + ": " + Substitute(Message::Tr("the line \"%1\" cannot stand in a section"), {Cp932ToUtf8(text)}));
    }
    const std::string bytes = LoadFile(path_);
    const std::string_view lineEnd = LineEndOf(bytes);
    LineReader reader(bytes);
    Line line, last;
    std::optional<Line> header;
    std::vector<Line> doomed;
    bool inside = false, any = false;
    while (reader.Next(line)) {
        any = true;
        last = line;
        const std::string_view text = TextOf(bytes, line);
        if (Parse(text).kind == LineKind::Header) {
            if (header) inside = false;
            if (!header && ProfileNamesEqual(Parse(text).name, section)) {
                header = line;
                inside = true;
            }
        } else if (inside && !Trim(text).empty()) {
            doomed.push_back(line);
        }
    }
    if (!header && lines.empty()) return;
    std::string added;
    for (const std::string& text : lines) added.append(text).append(lineEnd);
    std::string result;
    result.reserve(bytes.size() + added.size() + section.size() + 4);
    if (header) {
        result.append(bytes, 0, header->end).append(Completion(bytes, *header, lineEnd)).append(added);
        std::size_t kept = header->end;
        for (const Line& gone : doomed) {
            result.append(bytes, kept, gone.begin - kept);
            kept = gone.end;
        }
        result.append(bytes, kept);
    } else {
        result = bytes;
        if (any) result.append(Completion(bytes, last, lineEnd));
        result.append("[").append(section).append("]").append(lineEnd).append(added);
    }
    if (result != bytes) Store(path_, result);
}

void ProfileFile::UpdateFile() {}

}  // namespace ombrelo
