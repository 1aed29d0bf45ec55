// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the whole-file writes that are the same on every system: the free-space refusal
// and the writing of several blocks.
#include "platform/safe_file.h"

#include <cmath>
#include <string>

#include "engine/base/message.h"

namespace ombrelo {

void CheckFreeSpace(const std::string& path, long long bytes) {
    const long double free = FreeSpaceFor(path);
    if (free < 0 || static_cast<long double>(bytes) <= free) return;
    // Tenths of a MB (10^6 bytes), rounded up, with "." whatever the locale says.
    const auto megabytes = [](long double n) {
        const auto tenths = static_cast<unsigned long long>(std::ceil(n / 1e5L));
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    };
    throw NotEnoughSpace(path + ": " + Message::Tr("not enough free space: the file needs about %1 MB, %2 MB are free",
                                                   {megabytes(bytes), megabytes(free)}));
}

void WriteFileReplacing(const std::string& path, std::initializer_list<std::string_view> blocks) {
    long long bytes = 0;
    for (std::string_view block : blocks) bytes += static_cast<long long>(block.size());
    ReplacingFile file(path, bytes);
    for (std::string_view block : blocks) file.Write(block);
    file.Commit();
}

}  // namespace ombrelo
