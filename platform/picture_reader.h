// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pictures without Qt: JPEG through libjpeg for every build, a BMP reader of plain rows
// for the build without Qt (the browser's), and the checks each reader makes before it allocates.
#pragma once

#include <string>
#include <string_view>

#include "engine/grid/picture.h"
#include "platform/posix_file.h"

namespace ombrelo {

// Pictures with more pixels than this are refused before anything is allocated.
inline constexpr long long MaxPicturePixels = 500'000'000;

// Throws Error: the file's name and the reason.
[[noreturn]] void FailPicture(const std::string& path, std::string_view reason);
// The file opened for reading; a folder, a FIFO or a device is refused before anything is read.
FileDescriptor OpenPictureFile(const std::string& path);
// Refuses an empty picture and one with more than MaxPicturePixels pixels.
void CheckPictureSize(const std::string& path, long long width, long long height);
// A BMP's header read and checked: its size, its bits per pixel, and that uncompressed rows are
// all there.
void CheckBmpHeader(const std::string& path, int fd, long long fileSize);

// Throws Error naming the file and the reason when it cannot be opened or decoded.
Raster ReadJpegFile(const std::string& path);
// Uncompressed rows of 1, 4, 8, 24 or 32 bits, bottom-up or top-down; other codings are refused.
Raster ReadBmpFile(const std::string& path);
// By the extension, without regard to letter case: ".bmp" through ReadBmpFile, ".jpg" and ".jpeg"
// through ReadJpegFile.
Raster ReadPictureFileWithoutQt(const std::string& path);

}  // namespace ombrelo
