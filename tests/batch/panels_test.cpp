// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's panels, fixing holes, keep-out zones and parallel runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/batch.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A 24-bit BMP whose gray level runs across it.
std::string StripedBmp(int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int size = 54 + rowBytes * height;
    std::string s(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B', s[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4), put(14, 40, 4), put(18, static_cast<std::uint32_t>(width), 4), put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            const char gray = static_cast<char>((x * 37 + y * 11) % 256);
            row[3 * static_cast<std::size_t>(x)] = row[3 * static_cast<std::size_t>(x) + 1] = row[3 * static_cast<std::size_t>(x) + 2] = gray;
        }
        s += row;
    }
    return s;
}

class BatchPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        WriteBytes(dir.File("bin/start.nct"), "%\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\n%\n");
        WriteBytes(picture, StripedBmp(60, 40));
    }
    int Run(std::vector<std::string> args, std::string* errors = nullptr) const {
        std::ostringstream out, err;
        args.insert(args.begin(), picture);
        const int code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        if (errors) *errors = err.str();
        return code;
    }
    TempDir dir;
    const std::string picture = dir.File("wall.bmp");
};

TEST_F(BatchPanelsTest, EveryPanelAndTheLayoutOneThreadOrMany) {
    const std::vector<std::string> common = {"--width", "200", "--height", "150", "--pitch", "5", "--die", "D2=T1",
                                             "--die", "D4=T2", "--panels", "3x2", "--joint", "8", "--fixing", "D6=T20",
                                             "--fixing-inset", "12", "--keepout", "circle 300 150 40"};
    for (const char* jobs : {"1", "6"}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--jobs", jobs, "-o", dir.File(std::string("j") + jobs + ".nct")});
        ASSERT_EQ(Run(args), 0) << jobs;
    }
    const std::vector<std::string> parts = {"R1C1", "R1C2", "R1C3", "R2C1", "R2C2", "R2C3", "layout"};
    for (const std::string& part : parts) {
        const std::string extension = part == "layout" ? ".json" : ".nct";
        EXPECT_EQ(ReadBytes(dir.File("j1-" + part + extension)), ReadBytes(dir.File("j6-" + part + extension))) << part;
    }
    const std::string first = ReadBytes(dir.File("j1-R1C1.nct"));
    EXPECT_EQ(first.substr(0, 14), "%\n(X200Y150)\n(");
    EXPECT_NE(first.find("(D6/T20 4 PANCH)\n"), std::string::npos);
    EXPECT_NE(first.find("X12.0Y12.0T20\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("j1.nct")));
    EXPECT_NE(ReadBytes(dir.File("j1-layout.csv")).find("\nR2C3,2,3,416,0,"), std::string::npos);
}

TEST_F(BatchPanelsTest, WrongValuesExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--panels", "3", "-o", "a.nct"}, "ombrelo-batch: --panels needs COLUMNSxROWS, each 1 to 100, at most 1000 panels: 3\n"},
        {{"--joint", "-2", "-o", "a.nct"}, "ombrelo-batch: --joint needs a number from 0 to 100000: -2\n"},
        {{"--keepout", "rect 1 2", "-o", "a.nct"},
         "ombrelo-batch: --keepout needs \"rect X Y W H\" or \"circle X Y R\" (mm, sizes more than 0): rect 1 2\n"},
        {{"--fixing", "BOLT=T1", "-o", "a.nct"},
         "ombrelo-batch: --fixing: the die names no known shape and size (D9.0, SQ10, RE5x20, OB5x10): BOLT=T1\n"},
        {{"--fixing", "D9=T1", "--width", "40", "-o", "a.nct"},
         "ombrelo-batch: The sheet of 40 x 26 mm is too small for fixing holes 25 mm in from its edges.\n"},
        {{"--jobs", "0", "-o", "a.nct"}, "ombrelo-batch: --jobs needs a whole number from 1 to 1024: 0\n"},
        {{"--jobs"}, "ombrelo-batch: option --jobs needs a value\n"},
        {{"--fixing", "D6=T1", "--fixing-inset", "5", "-o", "a.svg"},
         "ombrelo-batch: Fixing holes are written into the punch data and the classic DXF only, not yet into this output.\n"},
        {{"--fixing", "D6=T1", "--fixing-inset", "5", "--dxf-holes", "dies", "-o", "a.dxf"},
         "ombrelo-batch: Fixing holes are written into the punch data and the classic DXF only, not yet into this output.\n"},
    };
    for (const auto& row : rows) {
        std::string err;
        EXPECT_EQ(Run(row.args, &err), 2) << row.message;
        EXPECT_EQ(err, row.message);
    }
    std::string err;
    EXPECT_EQ(Run({"--keepout-dxf", dir.File("none.dxf"), "-o", dir.File("a.nct")}, &err), 1);
    EXPECT_NE(err.find("none.dxf"), std::string::npos);
}

TEST_F(BatchPanelsTest, OnePanelIsTheClassicOutput) {
    ASSERT_EQ(Run({"--pitch", "4", "-o", dir.File("classic.nct")}), 0);
    ASSERT_EQ(Run({"--pitch", "4", "--panels", "1x1", "--joint", "5", "--jobs", "3", "-o", dir.File("one.nct")}), 0);
    EXPECT_EQ(ReadBytes(dir.File("classic.nct")), ReadBytes(dir.File("one.nct")));
    EXPECT_EQ(TempDir::NamesIn(dir.Path()).count("one-layout.json"), 0u);
}

}  // namespace
}  // namespace ombrelo
