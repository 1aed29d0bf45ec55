// SPDX-License-Identifier: GPL-3.0-or-later
// What the panel does through the batch command: the open-fraction map and its picture worked by
// hand, Maa's published panel through the command's JSON, the plot, and the options' refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/batch.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::TempDir;
using test::WriteBytes;
using ::testing::HasSubstr;

// A 24-bit BMP, `dark` of its columns from the left black and the rest white.
std::string HalfBlackBmp(int width, int height, int dark) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::string s(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B', s[1] = 'M';
    put(2, static_cast<std::uint32_t>(54 + rowBytes * height), 4);
    put(10, 54, 4), put(14, 40, 4), put(18, static_cast<std::uint32_t>(width), 4), put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = dark; x < width; ++x) row.replace(3 * static_cast<std::size_t>(x), 3, "\xff\xff\xff");
        s += row;
    }
    return s;
}

struct Result {
    int code = -1;
    std::string out, err;
};

class BatchFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        WriteBytes(dir.File("bin/start.nct"), "%\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\n%\n");
        WriteBytes(dir.File("bin/ombrelo.ini"), "[DATA]\n");
    }
    Result Run(const std::vector<std::string>& args) const {
        std::ostringstream out, err;
        Result r;
        r.code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    TempDir dir;
    const std::string picture = dir.File("wall.bmp");
};

TEST_F(BatchFiguresTest, TheOpenMapAndItsPictureWorkedByHand) {
    // 4 x 3 pixels on 200 x 150 mm, the left two black: D5 holes at pitch 10 (at 5, 15, ... mm)
    // fill the left 100 mm only. Cells of 100 mm: 2 columns, 2 rows (the lower 50 mm high); the
    // left ones 19.63 % open (π·2.5² per 100 mm²), the right ones closed.
    WriteBytes(picture, HalfBlackBmp(4, 3, 2));
    const std::string png = dir.File("map.png");
    const Result r = Run({picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--open-map", png, "--report", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    const nlohmann::json& light = report.at("light");
    const double open = 3.14159265358979 * 2.5 * 2.5 / 100.0;
    EXPECT_NEAR(light.at("open_min").get<double>(), 0.0, 1e-12);
    EXPECT_NEAR(light.at("open_max").get<double>(), open, 1e-12);
    EXPECT_EQ(light.at("cell_mm"), 100);
    EXPECT_NEAR(light.at("backlit").get<double>(), open / 2, 1e-12);
    EXPECT_EQ(light.at("open"), nlohmann::json::parse("[[0.1963, 0], [0.1963, 0]]"));
    EXPECT_FALSE(report.contains("acoustics"));
    EXPECT_FALSE(report.contains("weight"));
    // 60 px a cell, the scale beside up to 20 % (the largest cell rounded up to 5 %): the open
    // cells at 0.19635 / 0.20 = 0.982 of the viridis scale, 0.927 of the way from its fourth
    // stop (94, 201, 98) to its fifth (253, 231, 37): (241, 229, 41); the closed at its foot.
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(2 * 60 + 110, 160));
    EXPECT_EQ(image.pixel(30, 30), qRgb(241, 229, 41));
    EXPECT_EQ(image.pixel(30, 90), qRgb(241, 229, 41));
    EXPECT_EQ(image.pixel(90, 30), qRgb(68, 1, 84));
    // In text, one line.
    const Result text = Run({picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--open-map", png, "--report"});
    EXPECT_THAT(text.out, HasSubstr("\nLight: 0.00 % to 19.63 % open in cells of 100 mm; backlit, 9.82 % of the light comes through\n"));
}

TEST_F(BatchFiguresTest, MaasPanelThroughTheCommand) {
    // Maa 1998 Fig. 5: d = t = 0.2 mm on a square lattice of 2.5 mm over 60 mm of air; the exact
    // model's α (phonometry's reference data) 0.365, 0.864, 0.809, 0.298 at 250 … 2000 Hz. A black
    // 100 x 100 mm sheet at pitch 2.5 holds 40 x 40 holes, the lattice's.
    WriteBytes(picture, HalfBlackBmp(4, 4, 4));
    const std::string plot = dir.File("sound.png");
    const Result r = Run({picture, "--width", "100", "--pitch", "2.5", "--die", "D0.2=T1", "--thickness", "0.2", "--cavity", "60",
                          "--acoustic-plot", plot, "--report", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("hits"), 1600);
    const nlohmann::ordered_json sound = nlohmann::ordered_json::parse(r.out).at("acoustics");
    std::vector<std::string> keys;
    for (const auto& item : sound.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"cavity_mm", "alpha", "nrc", "alpha_w", "shape", "class", "practical"}));
    EXPECT_EQ(sound.at("cavity_mm"), 60);
    EXPECT_EQ(sound.at("alpha").size(), 18u);
    const struct {
        const char* band;
        double alpha;
    } maa[] = {{"250", 0.365}, {"500", 0.864}, {"1000", 0.809}, {"2000", 0.298}};
    for (const auto& m : maa) EXPECT_NEAR(sound.at("alpha").at(m.band).get<double>(), m.alpha, 0.005) << m.band;
    // NRC: (0.365 + 0.864 + 0.809 + 0.298) / 4 = 0.584, so 0.60.
    EXPECT_EQ(sound.at("nrc"), 0.6);
    EXPECT_EQ(QImage(QString::fromStdString(plot)).size(), QSize(800, 480));
}

TEST_F(BatchFiguresTest, TheCavityFromTheSettings) {
    WriteBytes(picture, HalfBlackBmp(4, 3, 4));
    const std::vector<std::string> args = {picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--report", "json"};
    // Without a thickness: said, and no sound; with one, the sound over the settings' cavity.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nCavity=50\n");
    Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "ombrelo-batch: [OPTION] Cavity needs the sheet's Thickness; no sound figures\n");
    EXPECT_FALSE(nlohmann::json::parse(r.out).contains("acoustics"));
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nCavity=50\nThickness=1\nPorousThickness=30\nFlowResistivity=20000\n");
    r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json sound = nlohmann::json::parse(r.out).at("acoustics");
    EXPECT_EQ(sound.at("cavity_mm"), 50);
    EXPECT_EQ(sound.at("porous_mm"), 30);
    EXPECT_EQ(sound.at("flow_resistivity"), 20000);
    // The command line before the settings.
    std::vector<std::string> deeper = args;
    deeper.insert(deeper.end(), {"--cavity", "100"});
    EXPECT_EQ(nlohmann::json::parse(Run(deeper).out).at("acoustics").at("cavity_mm"), 100);
    // A layer the cavity cannot hold is left out, with a warning.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nCavity=20\nThickness=1\nPorousThickness=30\nFlowResistivity=20000\n");
    r = Run(args);
    EXPECT_THAT(r.err, HasSubstr("the layer is left out"));
    EXPECT_FALSE(nlohmann::json::parse(r.out).at("acoustics").contains("porous_mm"));
}

TEST_F(BatchFiguresTest, WrongFigureArgumentsExitWithTwo) {
    WriteBytes(picture, HalfBlackBmp(4, 3, 2));
    const std::string p = picture, png = dir.File("x.png");
    const std::string w = "--width", mm = "200";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{p, w, mm, "--report", "--cavity", "50"}, "the sound of the panel needs the sheet's thickness (--thickness MM)"},
        {{p, w, mm, "--acoustic-plot", png}, "--acoustic-plot needs --cavity MM"},
        {{p, w, mm, "--open-map", dir.File("x.jpg")}, "--open-map needs a file ending in .png: " + dir.File("x.jpg")},
        {{p, w, mm, "--report", "--cavity", "-5", "--thickness", "1"}, "--cavity needs a number from 0 to 5000: -5"},
        {{p, w, mm, "--report", "--porous-thickness", "20", "--flow-resistivity", "9000", "--thickness", "1"},
         "a porous layer needs a cavity to lie in (--cavity)"},
        {{p, w, mm, "--report", "--cavity", "50", "--porous-thickness", "20", "--thickness", "1"},
         "a porous layer needs both --porous-thickness and --flow-resistivity"},
        {{p, w, mm, "--report", "--cavity", "50", "--porous-thickness", "60", "--flow-resistivity", "9000", "--thickness", "1"},
         "the porous layer is thicker than the cavity"},
        {{p, w, mm, "--open-map", png, "--preview", png}, "--open-map would replace another output: " + png},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(png)) << c.message;
    }
    const Result help = Run({"--help"});
    for (const char* option : {"--open-map FILE.png", "--cavity MM", "--porous-thickness MM", "--flow-resistivity", "--acoustic-plot FILE.png"})
        EXPECT_THAT(help.out, HasSubstr(std::string("  ") + option)) << option;
}

TEST_F(BatchFiguresTest, TheWeightWorkedByHand) {
    // A black 200 x 150 mm sheet of D5 at pitch 10 is π·2.5²/100 = 19.635 % open; 2 mm of steel
    // at 7850 kg/m³ weighs 15.7 kg/m² whole, 15.7 × 0.80365 = 12.617 kg/m² punched, and
    // 12.617 × 0.03 m² = 0.37852 kg. Two such panels: 0.75704 kg.
    WriteBytes(picture, HalfBlackBmp(4, 3, 4));
    std::filesystem::create_directory(dir.Path() / "bin/materials");
    WriteBytes(dir.File("bin/materials/steel.ini"), "[MATERIAL]\nName=Steel\nDensity=7850\n");
    const std::vector<std::string> args = {picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--material-profile", "steel",
                                           "--report", "json"};
    // No thickness, no weight.
    EXPECT_FALSE(nlohmann::json::parse(Run(args).out).contains("weight"));
    std::vector<std::string> thick = args;
    thick.insert(thick.end(), {"--thickness", "2"});
    const Result r = Run(thick);
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json weight = nlohmann::json::parse(r.out).at("weight");
    EXPECT_NEAR(weight.at("kg").get<double>(), 0.37852, 1e-5);
    EXPECT_NEAR(weight.at("kg_per_m2").get<double>(), 12.6173, 1e-4);
    thick.insert(thick.end(), {"--panels", "2x1"});
    const nlohmann::json facade = nlohmann::json::parse(Run(thick).out);
    EXPECT_NEAR(facade.at("panels").at(0).at("report").at("weight").at("kg").get<double>(), 0.37852, 1e-5);
    EXPECT_NEAR(facade.at("weight").at("kg").get<double>(), 0.75704, 1e-5);
    EXPECT_NEAR(facade.at("weight").at("kg_per_m2").get<double>(), 12.6173, 1e-4);
    const Result text = Run({picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--material-profile", "steel",
                             "--thickness", "2", "--panels", "2x1", "--report"});
    EXPECT_THAT(text.out, HasSubstr("\nWeight: 0.38 kg (12.62 kg/m²)\n"));
    EXPECT_THAT(text.out, HasSubstr("\n\nFacade: 2 panels, 0.76 kg (12.62 kg/m²)\n"));
}

TEST_F(BatchFiguresTest, AFacadesPanelsEachWithTheirFigures) {
    WriteBytes(picture, HalfBlackBmp(4, 3, 2));
    const std::string png = dir.File("map.png");
    const Result r = Run({picture, "--width", "200", "--pitch", "10", "--die", "D5=T1", "--panels", "2x1", "--open-map", png,
                          "--report", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json panels = nlohmann::json::parse(r.out).at("panels");
    ASSERT_EQ(panels.size(), 2u);
    // The left panel is the black half of the façade's picture, the right the white.
    EXPECT_GT(panels[0].at("report").at("light").at("open_max").get<double>(), 0.15);
    EXPECT_EQ(panels[1].at("report").at("light").at("open_max"), 0);
    // The picture is the whole façade's: 400 x 150 mm in 4 x 2 cells.
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(4 * 60 + 110, 160));
}

}  // namespace
}  // namespace ombrelo
