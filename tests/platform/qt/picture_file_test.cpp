// SPDX-License-Identifier: GPL-3.0-or-later
// Reading BMP and JPEG files: every depth and row order of BMP, the JPEG colour models, and the
// files that must be refused without a crash.
#include "platform/qt/picture_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::TempDir;
using test::WriteBytes;

// Builds BMP and JPEG files in memory, writes them to a temporary folder, reads them back and
// compares size, pixels or error text. BMP bytes are put together by hand, while JPEG bytes come
// from libjpeg. A test picture's colour is a pure function of its position, so the writers and the
// expectations call the same functions and need no reference pictures. The refusal tests cut good
// files short or overwrite bytes at fixed places, and ErrorOf turns the exception into text to
// compare. Changing the field order in MakeBmp would therefore also move the offsets those tests
// patch.
struct Rgb {
    std::uint8_t r, g, b;
};

// Packs red into the lowest byte, the layout Raster::Pixel is compared against: {200, 120, 40}
// becomes 0x2878C8. The top byte stays 0, so a reader that left anything there would fail the
// comparison.
std::uint32_t Colour(Rgb c) {
    return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16);
}

// --- A small BMP writer: uncompressed, BITMAPINFOHEADER, palette for 1, 4 and 8 bits. ---

void Put16(std::string& s, unsigned v) {
    // Low byte first, as BMP is little-endian; the masks drop anything above 16 bits.
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    // The low half goes first, which keeps the whole value little-endian: 54 is stored as 36 00 00
    // 00 in hexadecimal.
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The casts wrap modulo 256, also for negative values: index 5 has blue 255 - 265 = -10, stored as
// 246. As 37 is odd, red differs for each of the 256 possible indexes, so a wrong palette index
// cannot pass unnoticed.
Rgb PaletteColour(int i) {
    return {static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(i * 91 + 3),
            static_cast<std::uint8_t>(255 - i * 53)};
}

// The palette index a test picture has at (x, y), for a palette of `size` colours.
int IndexAt(int x, int y, int size) { return (x * 3 + y * 5 + x * y) % size; }

// The three channels follow different formulas, so swapped channels, rows or columns show up as
// wrong colours. The casts wrap here too: row 6 of a 9 x 7 picture has green 200 - 246 = -46,
// stored as 210.
Rgb DirectColourAt(int x, int y) {
    return {static_cast<std::uint8_t>(x * 29 + y), static_cast<std::uint8_t>(200 - y * 41),
            static_cast<std::uint8_t>(x * y * 13 + 7)};
}

// Must take the same branch as MakeBmp: up to 8 bits the colour goes through the palette, above
// that it is stored directly. The palette size is 2 to the power of the depth, so 4 bits give 16
// colours.
Rgb ExpectedBmpColour(int bits, int x, int y) {
    if (bits <= 8) return PaletteColour(IndexAt(x, y, 1 << bits));
    return DirectColourAt(x, y);
}

// Lays out a 14-byte file header, a 40-byte information block, the palette if there is one, then
// the rows. The width lands at offset 18, the height at 22 and the depth at 28, which the refusal
// tests rely on.
std::string MakeBmp(int bits, int width, int height, bool topDown) {
    const int paletteSize = bits <= 8 ? (1 << bits) : 0;
    // Rows are padded to a multiple of 4 bytes. At 24 bits a width of 5 needs 120 bits: (120 + 31)
    // / 32 = 4 words, so 16 bytes of which 15 hold pixels.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
    const std::uint32_t offBits = 14 + 40 + 4 * paletteSize;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::string s = "BM";
    Put32(s, offBits + imageSize);
    Put32(s, 0);
    Put32(s, offBits);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down. The cast keeps the two's complement
    // bits, so -5 is written as 0xFFFFFFFB.
    Put32(s, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(bits));
    Put32(s, 0);  // BI_RGB
    Put32(s, imageSize);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, static_cast<std::uint32_t>(paletteSize));
    Put32(s, 0);
    for (int i = 0; i < paletteSize; ++i) {
        const Rgb c = PaletteColour(i);
        // Palette entries are four bytes in the order blue, green, red and an unused zero.
        s.push_back(static_cast<char>(c.b));
        s.push_back(static_cast<char>(c.g));
        s.push_back(static_cast<char>(c.r));
        s.push_back(0);
    }
    for (int stored = 0; stored < height; ++stored) {
        // Bottom-up files begin with the last row: with a height of 5, stored row 0 is picture row
        // 4. The colours are always asked for by picture row, so both orders must decode to the
        // same picture.
        const int y = topDown ? stored : height - 1 - stored;
        // The row has to start as zeros, because indexes below 8 bits are ORed into shared bytes
        // and the padding is never written.
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const int index = IndexAt(x, y, paletteSize);
                const int bitPos = x * bits;
                // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 0 gives
                // shift 4 and x = 1 gives shift 0; at 1 bit, x = 9 lands in byte 1 with shift 6.
                const int shift = 8 - bits - bitPos % 8;
                row[static_cast<std::size_t>(bitPos / 8)] |= static_cast<char>(index << shift);
            } else {
                const Rgb c = DirectColourAt(x, y);
                const std::size_t at = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
                row[at] = static_cast<char>(c.b);
                row[at + 1] = static_cast<char>(c.g);
                row[at + 2] = static_cast<char>(c.r);
                if (bits == 32) row[at + 3] = static_cast<char>(0x5A);  // unused byte of BI_RGB
            }
        }
        s += row;
    }
    return s;
}

struct BmpCase {
    int bits;
    int width;
    int height;
    bool topDown;
};

// The fixture holds no state; it only carries the BmpCase, so each combination of depth, size and
// row order runs as a test of its own.
class BmpDepths : public ::testing::TestWithParam<BmpCase> {};

// Through Qt's reader, and through our own that the build without Qt uses.
TEST_P(BmpDepths, EveryPixelArrivesAsRgb) {
    const BmpCase c = GetParam();
    TempDir dir;
    const std::string path = dir.File("picture.bmp");
    WriteBytes(path, MakeBmp(c.bits, c.width, c.height, c.topDown));

    for (const bool qt : {true, false}) {
        SCOPED_TRACE(qt ? "Qt's reader" : "our own reader");
        const Raster raster = qt ? ReadPictureFile(path) : ReadBmpFile(path);
        // The size is asserted before the loops, so that they ask only for pixels the raster has.
        ASSERT_EQ(raster.Width(), c.width);
        ASSERT_EQ(raster.Height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(raster.Pixel(x, y), Colour(ExpectedBmpColour(c.bits, x, y))) << "x " << x << " y " << y;
            }
        }
    }
}

// Odd widths leave padding at the end of every row for each depth.
INSTANTIATE_TEST_SUITE_P(AllDepths, BmpDepths,
                         ::testing::Values(BmpCase{1, 13, 5, false}, BmpCase{1, 13, 5, true},
                                           BmpCase{4, 7, 4, false}, BmpCase{4, 7, 4, true},
                                           BmpCase{8, 5, 3, false}, BmpCase{8, 5, 3, true},
                                           BmpCase{24, 5, 3, false}, BmpCase{24, 5, 3, true},
                                           BmpCase{32, 3, 4, false}, BmpCase{32, 3, 4, true},
                                           BmpCase{24, 1, 1, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, as in 24bit_5x3_topDown. Two cases
                             // must therefore differ in depth, size or row order.
                             return std::to_string(info.param.bits) + "bit_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height) +
                                    (info.param.topDown ? "_topDown" : "_bottomUp");
                         });

// --- JPEG files written by libjpeg itself. ---

enum class JpegKind { Baseline, Progressive, Grayscale, AdobeCmyk, AdobeYcck, PlainCmyk };

// Neither side is a multiple of 8: 37 is four blocks and 5 pixels, 21 is two blocks and 5 pixels.
// The decoder must cut the partly filled blocks at the right and bottom edges.
constexpr int JpegWidth = 37;
constexpr int JpegHeight = 21;

// Flat 8 x 8 blocks aligned with the JPEG blocks, so that decoding gives the colours back closely.
Rgb BlockColour(int x, int y) {
    static const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255},
                                  {0, 0, 0},   {200, 120, 40}, {30, 160, 220}};
    // The block sum runs from 0 to 8, so all seven colours occur. Pixel (36, 20) has 4 + 2 * 2 =
    // 8, and 8 % 7 = 1 gives green.
    return colours[(x / 8 + 2 * (y / 8)) % 7];
}

// A plain mean, not a weighted luminance: {200, 120, 40} gives 120. The sum is computed as int, so
// it does not overflow. MakeJpeg and the expected colours must both use this function.
std::uint8_t GrayOf(Rgb c) { return static_cast<std::uint8_t>((c.r + c.g + c.b) / 3); }

std::string MakeJpeg(JpegKind kind) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so a failure to build the
    // file does not come back as an exception.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, jpeg_mem_dest allocates the memory itself and leaves it to
    // the caller to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JpegWidth;
    cinfo.image_height = JpegHeight;
    const bool cmyk = kind == JpegKind::AdobeCmyk || kind == JpegKind::AdobeYcck || kind == JpegKind::PlainCmyk;
    const bool gray = kind == JpegKind::Grayscale;
    cinfo.input_components = gray ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Derives its settings from in_color_space, so that must be set first. The changes below must
    // come after it, or it would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (kind == JpegKind::AdobeYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    // The defaults for CMYK ask for an Adobe marker. Without the marker a reader cannot take the
    // inverted amounts for granted, which is what sets this kind apart from AdobeCmyk.
    if (kind == JpegKind::PlainCmyk) cinfo.write_Adobe_marker = FALSE;
    // Full resolution for every component. The usual halved chroma would spread one chroma block
    // over 16 x 16 pixels and mix neighbouring colours, and the small tolerance of the test would
    // no longer hold.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    // The scan script depends on the components and colour space, so it is made after those are
    // settled.
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for four samples per pixel, the widest case; grey and RGB rows use only the front of
    // it.
    std::vector<unsigned char> row(static_cast<std::size_t>(JpegWidth) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < JpegWidth; ++x) {
            const Rgb c = BlockColour(x, y);
            if (gray) {
                row[x] = GrayOf(c);
            } else if (cmyk) {
                // Ink amounts with no black: C = 255 - R and so on.
                const unsigned char ink[4] = {static_cast<unsigned char>(255 - c.r),
                                              static_cast<unsigned char>(255 - c.g),
                                              static_cast<unsigned char>(255 - c.b), 0};
                for (int k = 0; k < 4; ++k) {
                    // Adobe's files keep the inverted amounts.
                    const bool inverted = kind != JpegKind::PlainCmyk;
                    // Pure red has the inks {0, 255, 255, 0}. The Adobe kinds store it as {255, 0,
                    // 0, 255}, the plain kind as it is.
                    row[4 * x + k] = inverted ? static_cast<unsigned char>(255 - ink[k]) : ink[k];
                }
            } else {
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress, and the bytes must be copied
    // before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// Two components of no known colour space: libjpeg writes them, but turns them into no colours.
std::string MakeTwoChannelJpeg() {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 2;
    cinfo.in_color_space = JCS_UNKNOWN;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Eight pixels of two samples each make 16 bytes; the same flat row is written for all eight
    // lines.
    std::vector<unsigned char> row(16, 128);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

struct JpegCase {
    JpegKind kind;
    const char* name;
};

class JpegKinds : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegKinds, DecodesSizeExactlyAndColoursClosely) {
    const JpegCase c = GetParam();
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    WriteBytes(path, MakeJpeg(c.kind));

    const Raster raster = ReadPictureFile(path);
    ASSERT_EQ(raster.Width(), JpegWidth);
    ASSERT_EQ(raster.Height(), JpegHeight);
    for (int y = 0; y < JpegHeight; ++y) {
        for (int x = 0; x < JpegWidth; ++x) {
            Rgb want = BlockColour(x, y);
            // A grey picture must arrive with the same value in all three channels. The right side
            // is computed in full before want is overwritten.
            if (c.kind == JpegKind::Grayscale) want = {GrayOf(want), GrayOf(want), GrayOf(want)};
            const std::uint32_t got = raster.Pixel(x, y);
            // JPEG loses a little through rounding in the transform and the colour conversion, so
            // each channel may differ by up to 6. The size has no such margin.
            EXPECT_NEAR(static_cast<int>(got & 0xFF), want.r, 6) << "red at " << x << "," << y;
            EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), want.g, 6) << "green at " << x << "," << y;
            EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), want.b, 6) << "blue at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColourModels, JpegKinds,
                         ::testing::Values(JpegCase{JpegKind::Baseline, "Baseline"},
                                           JpegCase{JpegKind::Progressive, "Progressive"},
                                           JpegCase{JpegKind::Grayscale, "Grayscale"},
                                           JpegCase{JpegKind::AdobeCmyk, "AdobeCmyk"},
                                           JpegCase{JpegKind::AdobeYcck, "AdobeYcck"},
                                           JpegCase{JpegKind::PlainCmyk, "PlainCmyk"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Names, folders and files that are refused. ---

std::string ErrorOf(const std::string& path, Raster (*read)(const std::string&) = ReadPictureFile) {
    // The text "(no error)" stands for a file that was read, so a picture accepted by mistake
    // fails the comparison and shows why. Only Error is caught; any other exception reaches
    // GoogleTest and fails the test.
    try {
        read(path);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PictureFile, ExtensionsIgnoreLetterCase) {
    TempDir dir;
    for (const char* name : {"a.BMP", "b.Bmp"}) {
        WriteBytes(dir.File(name), MakeBmp(24, 3, 2, false));
        EXPECT_EQ(ReadPictureFile(dir.File(name)).Width(), 3) << name;
    }
    for (const char* name : {"c.JPG", "d.jpeg", "e.JPEG", "f.JpEg"}) {
        WriteBytes(dir.File(name), MakeJpeg(JpegKind::Baseline));
        EXPECT_EQ(ReadPictureFile(dir.File(name)).Width(), JpegWidth) << name;
    }
}

TEST(PictureFile, OtherExtensionsAreRefusedByName) {
    TempDir dir;
    // None of these files is written, so the expected message can only come from a check of the
    // name before the file is opened. Only the end of the last path part counts: neither
    // "a.jpg.txt" nor a folder called my.bmp is enough.
    for (const char* name : {"a.png", "a.bmpx", "bmp", "a.jpg.txt", "a.", "my.bmp/picture"}) {
        const std::string path = dir.File(name);
        EXPECT_EQ(ErrorOf(path),
                  path + ": not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)");
    }
}

TEST(PictureFile, MissingFileAndFolderGiveTheSystemsReason) {
    TempDir dir;
    EXPECT_EQ(ErrorOf(dir.File("missing.bmp")), dir.File("missing.bmp") + ": No such file or directory");
    EXPECT_EQ(ErrorOf(dir.File("missing.jpg")), dir.File("missing.jpg") + ": No such file or directory");
    // Folders with picture extensions pass the check of the name, so the refusal has to come from
    // the attempt to use them as files.
    std::filesystem::create_directory(dir.File("folder.jpg"));
    std::filesystem::create_directory(dir.File("folder.bmp"));
    EXPECT_EQ(ErrorOf(dir.File("folder.jpg")), dir.File("folder.jpg") + ": Is a directory");
    EXPECT_EQ(ErrorOf(dir.File("folder.bmp")), dir.File("folder.bmp") + ": Is a directory");
}

TEST(PictureFile, UnreadableFileGivesTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.File("locked.bmp");
    // The content is a good picture, leaving the missing permission as the only reason for a
    // refusal.
    WriteBytes(path, MakeBmp(24, 3, 2, false));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(ErrorOf(path), path + ": Permission denied");
}

TEST(PictureFile, TruncatedAndCorruptBmpAreRefused) {
    TempDir dir;
    const std::string good = MakeBmp(24, 9, 7, false);  // rows of 28 bytes from offset 54: 250 bytes
    // Changes one byte of a fresh copy. That is enough to replace a whole field here, since the
    // width 9, height 7, depth 24 and block size 40 all fit in their lowest byte.
    auto patched = [&](std::size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    struct Case {
        std::string name, bytes, reason;
    };
    const std::vector<Case> cases = {
        {"empty.bmp", "", "not a BMP file"},
        {"header-cut.bmp", good.substr(0, 20), "the BMP header is truncated"},
        {"info-cut.bmp", good.substr(0, 40), "the BMP header is truncated"},
        {"pixels-cut.bmp", good.substr(0, good.size() - 30), "the BMP file is truncated (220 of 250 bytes)"},
        {"one-byte-short.bmp", good.substr(0, good.size() - 1), "the BMP file is truncated (249 of 250 bytes)"},
        {"not-bmp.bmp", "GIF89a but not really a picture at all, only text", "not a BMP file"},
        {"bad-header-size.bmp", patched(14, 7), "the BMP header is corrupt (its information block has 7 bytes)"},
        {"bad-depth.bmp", patched(28, 13), "the BMP header is corrupt (13 bits per pixel)"},
        {"zero-width.bmp", patched(18, 0), "the picture is empty (0 x 7 pixels)"},
        {"zero-height.bmp", patched(22, 0), "the picture is empty (9 x 0 pixels)"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ErrorOf(path), path + ": " + c.reason) << c.name;
        // The reader without Qt must refuse with exactly the same words, so a changed message has
        // to be changed for both.
        EXPECT_EQ(ErrorOf(path, ReadPictureFileWithoutQt), path + ": " + c.reason) << c.name;
    }
}

TEST(PictureFile, TruncatedAndCorruptJpegAreRefused) {
    TempDir dir;
    const std::string good = MakeJpeg(JpegKind::Progressive);
    const std::string baseline = MakeJpeg(JpegKind::Baseline);
    // FF C0 opens the baseline frame header. After it come two bytes of length, the sample
    // precision at sof + 4, the height at sof + 5 and the width at sof + 7.
    const std::size_t sof = baseline.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string zeroHeight = baseline;
    zeroHeight[sof + 5] = zeroHeight[sof + 6] = 0;
    std::string twelveBits = baseline;
    twelveBits[sof + 4] = 12;
    std::string lossless = baseline;
    // FF C3 announces a lossless frame; the rest of the file stays baseline.
    lossless[sof + 1] = static_cast<char>(0xC3);
    std::string badComponent = baseline;  // a scan naming a component the frame has not
    const std::size_t sos = baseline.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    // After FF DA come two bytes of length and the number of components, so sos + 5 holds the
    // first component's identifier.
    badComponent[sos + 5] = 9;
    struct Case {
        std::string name, bytes, reason;
    };
    // libjpeg's standard data sources only warn when a file ends early and supply an end marker
    // themselves, so the cut files are refused only if the reader treats that as an error. The
    // number for the bad component comes from jerror.h, to match the libjpeg in use.
    const std::vector<Case> cases = {
        {"empty.jpg", "", "the JPEG file is empty"},
        {"header-cut.jpg", good.substr(0, 40), "the JPEG file is cut short"},
        {"data-cut.jpg", good.substr(0, good.size() * 2 / 3), "the JPEG file is cut short"},
        {"baseline-cut.jpg", baseline.substr(0, baseline.size() / 2), "the JPEG file is cut short"},
        {"not-jpeg.jpg", MakeBmp(24, 2, 2, false), "not a JPEG file"},
        {"zero-height.jpg", zeroHeight, "the JPEG file gives its picture no height"},
        {"twelve-bits.jpg", twelveBits, "the JPEG file has 12 bits per sample; this program reads 8"},
        {"lossless.jpg", lossless, "the JPEG file is coded in a way this program does not read"},
        {"bad-component.jpg", badComponent, "the JPEG data is corrupt (libjpeg error " + std::to_string(JERR_BAD_COMPONENT_ID) + ")"},
        {"two-channels.jpg", MakeTwoChannelJpeg(), "the JPEG file's colour space is not one this program reads"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ErrorOf(path), path + ": " + c.reason) << c.name;
    }
}

TEST(PictureFile, HugePicturesAreRefusedBeforeAnythingIsAllocated) {
    TempDir dir;
    // A BMP header that claims 30000 x 20000 pixels over a few bytes of data.
    std::string bmp = MakeBmp(24, 3, 2, false);
    // Width and height are little-endian, and their upper two bytes stay 0. 30000 x 20000 is 600
    // million pixels, above the limit. The file is also far too short for them, so the expected
    // message needs the size check to come before the check for truncation.
    bmp[18] = static_cast<char>(30000 & 0xFF);
    bmp[19] = static_cast<char>(30000 >> 8);
    bmp[22] = static_cast<char>(20000 & 0xFF);
    bmp[23] = static_cast<char>(20000 >> 8);
    WriteBytes(dir.File("huge.bmp"), bmp);
    EXPECT_EQ(ErrorOf(dir.File("huge.bmp")),
              dir.File("huge.bmp") + ": the picture has 30000 x 20000 pixels, more than the 500000000 this program reads");

    std::string jpeg = MakeJpeg(JpegKind::Baseline);
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // JPEG stores these high byte first: 65000 is 0xFDE8. The product, 4225000000, does not fit a
    // signed 32-bit integer, so the pixel count needs a wider type. Both sides stay below
    // libjpeg's own limit of 65500, which leaves the refusal to the reader.
    jpeg[sof + 5] = jpeg[sof + 7] = static_cast<char>(0xFD);  // 65000 x 65000 pixels
    jpeg[sof + 6] = jpeg[sof + 8] = static_cast<char>(0xE8);
    WriteBytes(dir.File("huge.jpg"), jpeg);
    EXPECT_EQ(ErrorOf(dir.File("huge.jpg")),
              dir.File("huge.jpg") + ": the picture has 65000 x 65000 pixels, more than the 500000000 this program reads");
}

TEST(PictureFile, AFileThatIsNotAPictureLeavesNoTrace) {
    // The same reader must go on working after a refused file (libjpeg's state is per call).
    TempDir dir;
    WriteBytes(dir.File("bad.jpg"), "nothing");
    WriteBytes(dir.File("good.jpg"), MakeJpeg(JpegKind::Grayscale));
    // Any refusal will do here; what matters is that the next call still decodes.
    EXPECT_NE(ErrorOf(dir.File("bad.jpg")), "(no error)");
    EXPECT_EQ(ReadPictureFile(dir.File("good.jpg")).Height(), JpegHeight);
}

}  // namespace
}  // namespace ombrelo
