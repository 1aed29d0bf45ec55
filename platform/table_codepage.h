// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 by our own table, the same conversions as platform/codepage.h's on Linux: what
// the WebAssembly build converts with (platform/web_codepage.cpp), and what the tests hold to the
// C library's.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

std::string TableUtf8ToCp932(std::string_view utf8);
std::string TableCp932ToUtf8(std::string_view cp932);
bool TableFitsCp932(std::string_view utf8);

}  // namespace ombrelo
