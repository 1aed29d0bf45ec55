// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's picture reader in the web module: the readers without Qt.
#include "platform/qt/picture_file.h"

namespace ombrelo {

Raster ReadPictureFile(const std::string& path) { return ReadPictureFileWithoutQt(path); }

}  // namespace ombrelo
