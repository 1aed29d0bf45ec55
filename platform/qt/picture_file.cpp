// SPDX-License-Identifier: GPL-3.0-or-later
// BMP through Qt's image reader and JPEG through libjpeg, decoded into the engine's raster.
#include "platform/qt/picture_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// Qt's own limit, in MiB, agrees with ours so that neither side allocates what the other refuses.
constexpr int QtAllocationLimitMiB = static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024));

[[noreturn]] void Fail(const std::string& path, std::string_view reason) {
    throw Error(path + ": " + std::string(reason));
}

// A folder opens for reading on this system and fails only at the first read; a FIFO or a device
// could keep the program waiting for ever. Both are refused before anything is read.
FileDescriptor OpenPictureFile(const std::string& path) { return OpenRegularFile(path, SystemReason(EISDIR)); }

void CheckPictureSize(const std::string& path, long long width, long long height) {
    if (width <= 0 || height <= 0) {
        Fail(path, Message::Tr("the picture is empty (%1 x %2 pixels)", {std::to_string(width), std::to_string(height)}));
    }
    if (width * height > MaxPicturePixels) {
        Fail(path, Message::Tr("the picture has %1 x %2 pixels, more than the %3 this program reads",
                               {std::to_string(width), std::to_string(height), std::to_string(MaxPicturePixels)}));
    }
}

std::uint32_t Le16(const unsigned char* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Qt's BMP reader does not report a top-down picture's size and fills what a truncated file lacks
// with nothing, so the header is read here first: it gives the size to check before anything is
// allocated and the length that uncompressed pixel data must have.
void CheckBmpHeader(const std::string& path, int fd, long long fileSize) {
    unsigned char header[14 + 40] = {};
    const std::size_t got = ReadAt(fd, header, sizeof header, 0, path);
    if (got < 2 || header[0] != 'B' || header[1] != 'M') Fail(path, Message::Tr("not a BMP file"));
    if (got < 14 + 16) Fail(path, Message::Tr("the BMP header is truncated"));
    const std::uint32_t offBits = Le32(header + 10);
    const std::uint32_t infoSize = Le32(header + 14);
    long long width = 0;
    long long height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        width = Le16(header + 18);
        height = Le16(header + 20);
        bits = Le16(header + 24);
    } else if (infoSize == 16 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
               infoSize == 108 || infoSize == 124) {
        if (infoSize > 16 && got < 14 + 40) Fail(path, Message::Tr("the BMP header is truncated"));
        width = static_cast<std::int32_t>(Le32(header + 18));
        height = static_cast<std::int32_t>(Le32(header + 22));
        bits = Le16(header + 28);
        if (infoSize > 16) compression = Le32(header + 30);
    } else {
        Fail(path, Message::Tr("the BMP header is corrupt (its information block has %1 bytes)", {std::to_string(infoSize)}));
    }
    if (14 + static_cast<long long>(infoSize) > fileSize) Fail(path, Message::Tr("the BMP header is truncated"));
    if (height < 0) height = -height;  // rows stored top-down
    CheckPictureSize(path, width, height);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Fail(path, Message::Tr("the BMP header is corrupt (%1 bits per pixel)", {std::to_string(bits)}));

    constexpr std::uint32_t BiRgb = 0, BiBitfields = 3, BiAlphaBitfields = 6;
    if (compression == BiRgb || compression == BiBitfields || compression == BiAlphaBitfields) {
        const long long stride = (width * bits + 31) / 32 * 4;
        const long long needed = static_cast<long long>(offBits) + stride * height;
        if (fileSize < needed) {
            Fail(path, Message::Tr("the BMP file is truncated (%1 of %2 bytes)", {std::to_string(fileSize), std::to_string(needed)}));
        }
    }
}

Raster ReadBmp(const std::string& path) {
    FileDescriptor fd = OpenPictureFile(path);
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Fail(path, file.errorString().toStdString());
    }
    const int descriptor = fd.Release();  // the QFile closes it now
    CheckBmpHeader(path, descriptor, file.size());

    QImageReader::setAllocationLimit(QtAllocationLimitMiB);
    QImageReader reader(&file, "bmp");
    QImage image = reader.read();
    if (image.isNull()) Fail(path, Message::Tr("not a valid BMP file (%1)", {reader.errorString().toStdString()}));
    image.convertTo(QImage::Format_RGBX8888);
    if (image.isNull() || image.format() != QImage::Format_RGBX8888) Fail(path, Message::Tr("the picture cannot be converted"));

    Raster raster(image.width(), image.height(), Raster::Unfilled{});
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) std::memcpy(raster.Row(y), image.constScanLine(y), rowBytes);
    return raster;
}

// libjpeg reports errors through callbacks that must not return. They jump back into the one
// function that called libjpeg (each of the Jpeg* steps below arms the jump itself), and that
// function answers false; only then, outside any jump, is an exception thrown. Nothing between
// the setjmp and libjpeg owns a destructor, so the callback keeps only libjpeg's message code and
// numbers, and the reason is worded afterwards, in our own texts.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;      // libjpeg's message code; -1: our own reason in `message`
    int parms[2];  // its first numbers
    char message[JMSG_LENGTH_MAX];
};

JpegErrorManager& ErrorManagerOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

void JpegErrorExit(j_common_ptr cinfo) {
    JpegErrorManager& manager = ErrorManagerOf(cinfo);
    manager.code = cinfo->err->msg_code;
    manager.parms[0] = cinfo->err->msg_parm.i[0];
    manager.parms[1] = cinfo->err->msg_parm.i[1];
    std::longjmp(manager.jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int msgLevel) {
    // libjpeg pads a truncated file with an end marker and only warns; we refuse it instead.
    // Other warnings (extraneous bytes and the like) leave a usable picture.
    if (msgLevel < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
}

// The reason libjpeg gave, in the program's language. Its own texts are English only.
std::string JpegReason(const JpegErrorManager& error) {
    switch (error.code) {
        case -1: return error.message;
        case JERR_INPUT_EMPTY: return Message::Tr("the JPEG file is empty");
        case JERR_INPUT_EOF:
        case JWRN_JPEG_EOF: return Message::Tr("the JPEG file is cut short");
        case JERR_NO_SOI: return Message::Tr("not a JPEG file");
        case JERR_BAD_J_COLORSPACE:
        case JERR_BAD_IN_COLORSPACE:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_COMPONENT_COUNT: return Message::Tr("the JPEG file's colour space is not one this program reads");
        case JERR_BAD_PRECISION:
            return Message::Tr("the JPEG file has %1 bits per sample; this program reads 8", {std::to_string(error.parms[0])});
        case JERR_ARITH_NOTIMPL:
        case JERR_NOTIMPL:
        case JERR_NOT_COMPILED:
        case JERR_SOF_UNSUPPORTED: return Message::Tr("the JPEG file is coded in a way this program does not read");
        case JERR_EMPTY_IMAGE: return Message::Tr("the JPEG file gives its picture no height");
        case JERR_IMAGE_TOO_BIG:
        case JERR_WIDTH_OVERFLOW: return Message::Tr("the JPEG picture is too large to be read");
        case JERR_OUT_OF_MEMORY: return Message::Tr("not enough memory to read the JPEG file");
        default: break;
    }
    return Message::Tr("the JPEG data is corrupt (libjpeg error %1)", {std::to_string(error.code)});
}

struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager error{};
    std::FILE* file = nullptr;
    bool created = false;

    ~JpegDecoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
        if (file) std::fclose(file);
    }
};

bool JpegReadHeader(JpegDecoder& decoder) {
    j_decompress_ptr cinfo = &decoder.cinfo;
    cinfo->err = jpeg_std_error(&decoder.error.pub);
    decoder.error.pub.error_exit = JpegErrorExit;
    decoder.error.pub.emit_message = JpegEmitMessage;
    if (setjmp(decoder.error.jump)) return false;
    jpeg_create_decompress(cinfo);
    decoder.created = true;
    jpeg_stdio_src(cinfo, decoder.file);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

bool JpegStart(JpegDecoder& decoder) {
    if (setjmp(decoder.error.jump)) return false;
    jpeg_start_decompress(&decoder.cinfo);
    return true;
}

// Decodes straight into the raster's rows; CMYK rows pass through `cmykRow` and are turned into
// RGB here, since libjpeg does not convert CMYK.
bool JpegReadRows(JpegDecoder& decoder, Raster& raster, unsigned char* cmykRow) {
    j_decompress_ptr cinfo = &decoder.cinfo;
    if (setjmp(decoder.error.jump)) return false;
    // Adobe's applications write CMYK inverted (0 is full ink) and mark such files with their
    // marker; plain CMYK is the other way round.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        auto* row = reinterpret_cast<unsigned char*>(raster.Row(y));
        JSAMPROW target = cmykRow ? cmykRow : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
            const std::string stopped = Message::Tr("libjpeg stopped at row %1", {std::to_string(y)});
            std::snprintf(decoder.error.message, sizeof decoder.error.message, "%s", stopped.c_str());
            decoder.error.code = -1;
            return false;
        }
        if (!cmykRow) continue;
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
            const unsigned char* in = cmykRow + 4 * x;
            unsigned c = in[0], m = in[1], yellow = in[2], k = in[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            unsigned char* out = row + 4 * x;
            out[0] = static_cast<unsigned char>((c * k + 127) / 255);
            out[1] = static_cast<unsigned char>((m * k + 127) / 255);
            out[2] = static_cast<unsigned char>((yellow * k + 127) / 255);
            out[3] = 0xFF;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

Raster ReadJpeg(const std::string& path) {
    JpegDecoder decoder;
    FileDescriptor fd = OpenPictureFile(path);
    decoder.file = StreamOver(fd, "rb");  // the stream closes it from now on
    if (!decoder.file) ThrowFileError(path, errno);
    if (!JpegReadHeader(decoder)) Fail(path, JpegReason(decoder.error));

    jpeg_decompress_struct& cinfo = decoder.cinfo;
    CheckPictureSize(path, cinfo.image_width, cinfo.image_height);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    if (!JpegStart(decoder)) Fail(path, JpegReason(decoder.error));
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != 4) {
        Fail(path, Message::Tr("libjpeg did not decode the picture at its own size and 4 bytes per pixel"));
    }

    Raster raster(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), Raster::Unfilled{});
    std::vector<unsigned char> cmykRow(cmyk ? static_cast<std::size_t>(cinfo.output_width) * 4 : 0);
    if (!JpegReadRows(decoder, raster, cmyk ? cmykRow.data() : nullptr)) Fail(path, JpegReason(decoder.error));
    return raster;
}

}  // namespace

Raster ReadPictureFile(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".bmp") return ReadBmp(path);
    if (extension == ".jpg" || extension == ".jpeg") return ReadJpeg(path);
    Fail(path, Message::Tr("not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)"));
}

}  // namespace ombrelo
