// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 in the WebAssembly build: our own table, as the C library there has none that can
// be trusted to be Microsoft's (it takes "SHIFT_JIS", where 0x8160 is another character).
#include "platform/codepage.h"
#include "platform/table_codepage.h"

namespace ombrelo {

std::string Utf8ToCp932(std::string_view utf8) { return TableUtf8ToCp932(utf8); }
std::string Cp932ToUtf8(std::string_view cp932) { return TableCp932ToUtf8(cp932); }
bool FitsCp932(std::string_view utf8) { return TableFitsCp932(utf8); }

}  // namespace ombrelo
