// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the fragment reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/settings/fragments.h"
#include "fuzz/targets/temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("fragment.nct", data, size);
    std::string text;
    ombrelo::ReadFragmentFile(text, path);
    if (text.size() > size + 22) __builtin_trap();  // never more than the file or the placeholder
    return 0;
}
