// SPDX-License-Identifier: GPL-3.0-or-later
// BMP through Qt's image reader and JPEG through libjpeg (platform/picture_reader.h), decoded into
// the engine's raster.
#include "platform/qt/picture_file.h"

#include <cstring>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include "engine/base/message.h"
#include "platform/picture_reader.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// Qt's own limit, in MiB, agrees with ours so that neither side allocates what the other refuses.
constexpr int QtAllocationLimitMiB = static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024));

Raster ReadBmp(const std::string& path) {
    FileDescriptor fd = OpenPictureFile(path);
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        FailPicture(path, file.errorString().toStdString());
    }
    const int descriptor = fd.Release();  // the QFile closes it now
    CheckBmpHeader(path, descriptor, file.size());

    QImageReader::setAllocationLimit(QtAllocationLimitMiB);
    QImageReader reader(&file, "bmp");
    QImage image = reader.read();
    if (image.isNull()) FailPicture(path, Message::Tr("not a valid BMP file (%1)", {reader.errorString().toStdString()}));
    image.convertTo(QImage::Format_RGBX8888);
    if (image.isNull() || image.format() != QImage::Format_RGBX8888) FailPicture(path, Message::Tr("the picture cannot be converted"));

    Raster raster(image.width(), image.height(), Raster::Unfilled{});
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) std::memcpy(raster.Row(y), image.constScanLine(y), rowBytes);
    return raster;
}

}  // namespace

Raster ReadPictureFile(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".bmp") return ReadBmp(path);
    if (extension == ".jpg" || extension == ".jpeg") return ReadJpegFile(path);
    FailPicture(path, Message::Tr("not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)"));
}

}  // namespace ombrelo
