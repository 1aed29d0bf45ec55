// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg, and the checks every picture reader makes before it allocates, without Qt.
#include "platform/picture_reader.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"

namespace ombrelo {

[[noreturn]] void FailPicture(const std::string& path, std::string_view reason) {
    throw Error(path + ": " + std::string(reason));
}

// A folder opens for reading on this system and fails only at the first read; a FIFO or a device
// could keep the program waiting for ever. Both are refused before anything is read.
FileDescriptor OpenPictureFile(const std::string& path) { return OpenRegularFile(path, SystemReason(EISDIR)); }

void CheckPictureSize(const std::string& path, long long width, long long height) {
    if (width <= 0 || height <= 0) {
        FailPicture(path, Message::Tr("the picture is empty (%1 x %2 pixels)", {std::to_string(width), std::to_string(height)}));
    }
    if (width * height > MaxPicturePixels) {
        FailPicture(path, Message::Tr("the picture has %1 x %2 pixels, more than the %3 this program reads",
                               {std::to_string(width), std::to_string(height), std::to_string(MaxPicturePixels)}));
    }
}

namespace {

std::uint32_t Le16(const unsigned char* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

}  // namespace

// Qt's BMP reader does not report a top-down picture's size and fills what a truncated file lacks
// with nothing, so the header is read here first: it gives the size to check before anything is
// allocated and the length that uncompressed pixel data must have.
void CheckBmpHeader(const std::string& path, int fd, long long fileSize) {
    unsigned char header[14 + 40] = {};
    const std::size_t got = ReadAt(fd, header, sizeof header, 0, path);
    if (got < 2 || header[0] != 'B' || header[1] != 'M') FailPicture(path, Message::Tr("not a BMP file"));
    if (got < 14 + 16) FailPicture(path, Message::Tr("the BMP header is truncated"));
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
        if (infoSize > 16 && got < 14 + 40) FailPicture(path, Message::Tr("the BMP header is truncated"));
        width = static_cast<std::int32_t>(Le32(header + 18));
        height = static_cast<std::int32_t>(Le32(header + 22));
        bits = Le16(header + 28);
        if (infoSize > 16) compression = Le32(header + 30);
    } else {
        FailPicture(path, Message::Tr("the BMP header is corrupt (its information block has %1 bytes)", {std::to_string(infoSize)}));
    }
    if (14 + static_cast<long long>(infoSize) > fileSize) FailPicture(path, Message::Tr("the BMP header is truncated"));
    if (height < 0) height = -height;  // rows stored top-down
    CheckPictureSize(path, width, height);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        FailPicture(path, Message::Tr("the BMP header is corrupt (%1 bits per pixel)", {std::to_string(bits)}));

    constexpr std::uint32_t BiRgb = 0, BiBitfields = 3, BiAlphaBitfields = 6;
    if (compression == BiRgb || compression == BiBitfields || compression == BiAlphaBitfields) {
        const long long stride = (width * bits + 31) / 32 * 4;
        const long long needed = static_cast<long long>(offBits) + stride * height;
        if (fileSize < needed) {
            FailPicture(path, Message::Tr("the BMP file is truncated (%1 of %2 bytes)", {std::to_string(fileSize), std::to_string(needed)}));
        }
    }
}

namespace {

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

}  // namespace

Raster ReadJpegFile(const std::string& path) {
    JpegDecoder decoder;
    FileDescriptor fd = OpenPictureFile(path);
    decoder.file = StreamOver(fd, "rb");  // the stream closes it from now on
    if (!decoder.file) ThrowFileError(path, errno);
    if (!JpegReadHeader(decoder)) FailPicture(path, JpegReason(decoder.error));

    jpeg_decompress_struct& cinfo = decoder.cinfo;
    CheckPictureSize(path, cinfo.image_width, cinfo.image_height);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    if (!JpegStart(decoder)) FailPicture(path, JpegReason(decoder.error));
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != 4) {
        FailPicture(path, Message::Tr("libjpeg did not decode the picture at its own size and 4 bytes per pixel"));
    }

    Raster raster(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), Raster::Unfilled{});
    std::vector<unsigned char> cmykRow(cmyk ? static_cast<std::size_t>(cinfo.output_width) * 4 : 0);
    if (!JpegReadRows(decoder, raster, cmyk ? cmykRow.data() : nullptr)) FailPicture(path, JpegReason(decoder.error));
    return raster;
}

namespace {

// The colour of entry `index` of a BMP's table of colours (blue, green, red, then a byte of no
// meaning; 3 bytes each in the oldest header).
void PaletteEntry(const std::vector<unsigned char>& file, std::size_t table, std::size_t entrySize, std::uint32_t colours,
                  std::uint32_t index, unsigned char* out) {
    if (index >= colours || table + (index + 1) * entrySize > file.size()) {
        out[0] = out[1] = out[2] = 0;
    } else {
        const unsigned char* entry = file.data() + table + index * entrySize;
        out[0] = entry[2];
        out[1] = entry[1];
        out[2] = entry[0];
    }
    out[3] = 0xFF;
}

}  // namespace

Raster ReadBmpFile(const std::string& path) {
    FileDescriptor fd = OpenPictureFile(path);
    std::vector<unsigned char> file;
    for (;;) {
        unsigned char block[65536];
        const std::size_t got = ReadAt(fd.Get(), block, sizeof block, static_cast<long long>(file.size()), path);
        if (got == 0) break;
        file.insert(file.end(), block, block + got);
    }
    CheckBmpHeader(path, fd.Get(), static_cast<long long>(file.size()));
    const unsigned char* header = file.data();
    const std::uint32_t offBits = Le32(header + 10);
    const std::uint32_t infoSize = Le32(header + 14);
    long long width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, colours = 0;
    if (infoSize == 12) {
        width = Le16(header + 18);
        height = Le16(header + 20);
        bits = Le16(header + 24);
    } else {
        width = static_cast<std::int32_t>(Le32(header + 18));
        height = static_cast<std::int32_t>(Le32(header + 22));
        bits = Le16(header + 28);
        if (infoSize > 16) compression = Le32(header + 30);
        if (infoSize >= 40) colours = Le32(header + 46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Plain rows of 1, 4, 8, 24 or 32 bits; packed 16-bit, masked and run-length pixels are refused.
    if (compression != 0 || bits == 16)
        FailPicture(path, Message::Tr("the BMP file is coded in a way this program does not read in the browser"));
    if (bits <= 8 && colours == 0) colours = std::uint32_t{1} << bits;
    const std::size_t entrySize = infoSize == 12 ? 3 : 4;
    const std::size_t table = 14 + infoSize;
    const auto stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);

    Raster raster(static_cast<int>(width), static_cast<int>(height), Raster::Unfilled{});
    for (long long y = 0; y < height; ++y) {
        const std::size_t stored = static_cast<std::size_t>(topDown ? y : height - 1 - y);
        const unsigned char* row = file.data() + offBits + stored * stride;
        auto* out = reinterpret_cast<unsigned char*>(raster.Row(static_cast<int>(y)));
        for (long long x = 0; x < width; ++x, out += 4) {
            if (bits == 24 || bits == 32) {
                const unsigned char* pixel = row + x * (bits / 8);
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
                out[3] = 0xFF;
                continue;
            }
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const unsigned shift = 8 - bits - (bit % 8);
            const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
            PaletteEntry(file, table, entrySize, colours, index, out);
        }
    }
    return raster;
}

Raster ReadPictureFileWithoutQt(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".bmp") return ReadBmpFile(path);
    if (extension == ".jpg" || extension == ".jpeg") return ReadJpegFile(path);
    FailPicture(path, Message::Tr("not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)"));
}

}  // namespace ombrelo
