// SPDX-License-Identifier: GPL-3.0-or-later
// Reading BMP and JPEG files into the raster that the engine reads.
#pragma once

#include <string>

#include "engine/grid/picture.h"
#include "platform/picture_reader.h"

namespace ombrelo {

// Picks the format by the extension, without regard to letter case: ".bmp" through Qt's image
// reader, ".jpg" and ".jpeg" through libjpeg. Throws Error naming the file and the reason for any
// other extension, a file that cannot be opened, and contents that cannot be decoded.
// The path is UTF-8.
Raster ReadPictureFile(const std::string& path);

}  // namespace ombrelo
