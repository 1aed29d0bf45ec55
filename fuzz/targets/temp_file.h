// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz targets' scratch folder: the tests' own, kept for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/files.h"

namespace ombrelo::fuzz {

inline const test::TempDir& ScratchFolder() {
    static const test::TempDir folder;
    return folder;
}

inline std::string WriteTempFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder().File(name);
    test::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
    return path;
}

}  // namespace ombrelo::fuzz
