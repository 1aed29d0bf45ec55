// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side's common ground: UTF-8 to and from the system's UTF-16, and the system's error
// codes as the file module's error numbers. Only the win32_* files include this.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

// UTF-16 for the wide system calls; false when the text is no valid UTF-8.
bool WideFromUtf8(std::string_view utf8, std::wstring& wide);
std::string Utf8FromWide(std::wstring_view wide);

// A path for the wide file calls: "/" and "\" both separate folders there. A path that is no valid
// UTF-8 gives an empty text, which no call opens.
std::wstring WidePath(const std::string& path);

// The file module's error number for a system error code: the C library's errno where one means
// the same (no such file, access denied, disk full, ...), otherwise the code itself above
// Win32ErrorBase, which SystemReason turns into the system's own text.
inline constexpr int Win32ErrorBase = 0x20000000;
int ErrorFromWin32(unsigned long code);
// ErrorFromWin32 of the calling thread's last error.
int LastError();

}  // namespace ombrelo
