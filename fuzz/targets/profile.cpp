// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the profile file reader on any file, then a write and a re-read, which must give
// back what was written while every other key keeps its value; then the die list stored back
// whole, which must read back as it was; then a section of lines written back in the other
// order, which must read back so and leave the other sections as they were.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/error.h"
#include "fuzz/targets/temp_file.h"
#include "core/settings/settings.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("settings.ini", data, size);
    ombrelo::ProfileFile ini(path);
    const auto before = ini.ReadSectionValues("DIE");
    (void)ini.ReadInteger("WINDOW", "TOP", 100);
    (void)ini.ReadString("DATA", "Pitch", "10.0");
    for (const std::string& key : ini.ReadSection("DATA")) (void)ini.ReadString("DATA", key, "");
    try {
        ini.WriteString("WINDOW", "TOP", "123");
        ini.WriteInteger("DATA", "Fuzz", -7);
    } catch (const ombrelo::Error&) {
        return 0;
    }
    ombrelo::ProfileFile again(path);
    if (again.ReadInteger("WINDOW", "TOP", 0) != 123) __builtin_trap();
    if (again.ReadInteger("DATA", "Fuzz", 0) != -7) __builtin_trap();
    if (again.ReadSectionValues("DIE") != before) __builtin_trap();
    try {
        ombrelo::SaveDieList(again, before);
    } catch (const ombrelo::Error&) {
        return 0;  // a name the file cannot hold, such as one with a CR inside
    }
    if (ombrelo::LoadDieList(again) != before) __builtin_trap();
    if (again.ReadInteger("WINDOW", "TOP", 0) != 123) __builtin_trap();
    std::vector<std::string> lines = again.ReadSectionLines("KEEPOUT");
    std::reverse(lines.begin(), lines.end());
    try {
        again.ReplaceSectionLines("KEEPOUT", lines);
    } catch (const ombrelo::Error&) {
        return 0;  // a line the file cannot hold, such as one with a CR inside
    }
    if (again.ReadSectionLines("KEEPOUT") != lines) __builtin_trap();
    if (ombrelo::LoadDieList(again) != before) __builtin_trap();
    if (again.ReadInteger("WINDOW", "TOP", 0) != 123) __builtin_trap();
    return 0;
}
