// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch folders, small valid pictures to damage, and ways to make a write fail even for root.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

#include "support/files.h"

namespace ombrelo::hardening {

using test::FileSizeLimit;
using test::ReadBytes;
using test::RunningAsRoot;
using test::TempDir;
using test::WriteBytes;

// A folder that takes no new file and no rename. Permission bits do not stop root, so root gets
// the immutable attribute instead (where the file system has it), which stops everyone; the
// system's reason differs accordingly.
class ReadOnlyFolder {
public:
    // Leaves active_ false when a step fails, for instance on a file system without this
    // attribute, so a test asks Active() before it relies on the folder.
    explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
        if (!RunningAsRoot()) {
            active_ = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Added to the flags just read, because the set call replaces them all and would
            // otherwise drop the folder's other attributes.
            flags |= FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Undoes only what took effect. It has to run before the folder is deleted, since until then
    // its entries cannot be removed; an object local to a test goes before the fixture's members
    // do.
    ~ReadOnlyFolder() {
        if (!active_) return;
        if (!RunningAsRoot()) {
            ::chmod(folder_.c_str(), 0700);
            return;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    bool Active() const { return active_; }
    // The system's words for EPERM, which the immutable attribute gives, and for EACCES, which
    // missing permission bits give.
    static std::string Reason() { return RunningAsRoot() ? "Operation not permitted" : "Permission denied"; }

private:
    std::string folder_;
    bool active_ = false;
};

// --- Small valid pictures ---

inline void Put16(std::string& s, unsigned v) {
    // Low byte first, as BMP stores its numbers; Put32 keeps to this by writing the low half
    // before the high one.
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Uncompressed, BITMAPINFOHEADER, a gray palette for 8 bits; a diagonal gradient.
inline std::string MakeBmp(int bits, int width, int height) {
    const int paletteSize = bits == 8 ? 256 : 0;
    // Rows are padded to a multiple of four bytes: 6 pixels at 24 bits are 144 bits, (144 + 31) /
    // 32 gives 5 words, so 20 bytes for 18 of colour.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
    const std::uint32_t offBits = 14 + 40 + 4 * paletteSize;
    std::string s = "BM";
    Put32(s, offBits + stride * static_cast<std::uint32_t>(height));
    Put32(s, 0);
    Put32(s, offBits);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(bits));
    // Compression, image size, two resolutions and two colour counts; zero means uncompressed and,
    // at 8 bits, a full palette of 256.
    for (int i = 0; i < 6; ++i) Put32(s, 0);
    // The factor repeats i in blue, green and red and leaves the fourth byte 0, so entry 5 is 05
    // 05 05 00.
    for (int i = 0; i < paletteSize; ++i) Put32(s, static_cast<std::uint32_t>(i * 0x010101));
    for (int y = 0; y < height; ++y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            // The divisor keeps the value below 255: at 5 x 3 the last pixel gets 6 * 255 / 8 =
            // 191. A 0 x 0 picture never gets here, so nothing is divided by zero.
            const auto gray = static_cast<char>((x + y) * 255 / (width + height));
            if (bits == 8) row[static_cast<std::size_t>(x)] = gray;
            else for (int k = 0; k < bits / 8; ++k) row[static_cast<std::size_t>(x * bits / 8 + k)] = gray;
        }
        s += row;
    }
    return s;
}

// A colour JPEG written by libjpeg, baseline or progressive, with a gradient.
inline std::string MakeJpeg(int width, int height, bool progressive) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With no buffer given, libjpeg allocates one that the caller has to free; its address and
    // size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the scan script, so the progression has
    // to follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(x * 255 / width);
            row[3 * x + 1] = static_cast<unsigned char>(y * 255 / height);
            row[3 * x + 2] = 128;
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

}  // namespace ombrelo::hardening
