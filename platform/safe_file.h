// Writing a whole file so that the target is either replaced whole or left as it was.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ombrelo {

// Writes the blocks, in order, to a temporary file in the target's folder, checks every write,
// the flush to disk and the close, then renames it over the target. On any failure the temporary
// file is removed, the target is untouched, and Error names the file and the system's reason.
void WriteFileReplacing(const std::string& path, std::initializer_list<std::string_view> blocks);
inline void WriteFileReplacing(const std::string& path, std::string_view bytes) {
    WriteFileReplacing(path, {bytes});
}

// Rewrites an existing regular file through itself: truncate, write, flush to disk, each step
// checked. A crash half way can leave it short, so it is only for a file whose folder cannot take
// the temporary file that WriteFileReplacing needs. Error names the file and the system's reason.
void WriteFileInPlace(const std::string& path, std::string_view bytes);

// Writes a new file whole, as WriteFileReplacing does, but never over anything already at the
// path, a dangling symbolic link included: false, and nothing changed, when something is there or
// appears there while the file is written. Error names the file and the system's reason.
bool WriteFileIfAbsent(const std::string& path, std::string_view bytes);

}  // namespace ombrelo
