// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files with the rules of the Windows profile functions, standard library only:
// keys keep the order in which they were first written, names match without regard to the case
// of A-Z (never folding the second byte of a code page 932 character), and every line we do not
// touch survives byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrelo {

class ProfileFile {
public:
    explicit ProfileFile(std::string path);  // nothing is read or created yet

    const std::string& Path() const { return path_; }

    // Reads never fail: a missing or unreadable file gives the defaults.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    std::vector<std::string> ReadSection(std::string_view section) const;        // key names, file order
    std::vector<std::string> ReadSectionValues(std::string_view section) const;  // "key=value", file order
    // Every line of the section that is not blank, trimmed, in file order: for a section of
    // entries one a line, with or without "=".
    std::vector<std::string> ReadSectionLines(std::string_view section) const;
    // The names of the sections, in file order, each once (a later header of the same name is
    // not read, as for the other reads).
    std::vector<std::string> ReadSectionNames() const;

    // Writes reach the disk before they return; a refused write throws Error naming the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void DeleteKey(std::string_view section, std::string_view key);  // reports nothing
    // Every key of the section deleted, then these written in order, as the single calls would
    // leave it, but in one write: a refused write leaves the file as it was. The header stays.
    void ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys);
    // Every line of the section that is not blank (keys too) removed, then these written in order
    // right after its header, in one write; the section is made at the end when there is none
    // and there are lines. A line that would read as a header or hold a line break throws Error.
    void ReplaceSectionLines(std::string_view section, const std::vector<std::string>& lines);
    void UpdateFile();  // flush: every write is already on disk

private:
    std::string path_;
};

// Compares two names as the profile functions do: A-Z against a-z, code page 932 aware.
bool ProfileNamesEqual(std::string_view a, std::string_view b);

}  // namespace ombrelo
