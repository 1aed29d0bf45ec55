// SPDX-License-Identifier: GPL-3.0-or-later
// The picture adjustments of [OPTION]: read with their defaults and warnings, stated as lines
// and as JSON.
#include "core/options/adjustment_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/files.h"

namespace ombrelo {
namespace {

// Turns small profile texts into PictureAdjustments and PictureFit, and checks the resulting
// struct together with the warnings left in the caller's vector. Each table row is written to its
// own scratch file and loaded through ProfileFile, so a refused value must both leave the default
// in its member and be reported. The last test goes the other way, from a struct to the report
// lines and the JSON text, and needs no file. In this helper the scratch folder lives just as long
// as the call, which is enough because the options come back by value.
PictureAdjustments Read(const std::string& section, std::vector<std::string>& warnings) {
    test::TempDir folder;
    const std::string path = folder.File("ombrelo.ini");
    // The unnamed stream is destroyed at the semicolon, which flushes and closes the file. With a
    // named stream the text could still sit in the buffer when ProfileFile opens the path.
    std::ofstream(path) << section;
    return ReadAdjustmentOptions(ProfileFile(path), warnings);
}

// Section and key names match in either case, but values do not: tone=area under [option] is read,
// while Tone=Bands is refused. Blanks around a value are dropped, an empty value gives the default
// without a warning, and the range ends -100, 100, 0.1 and 10 are accepted.
TEST(ReadAdjustmentOptions, EveryKey) {
    const struct {
        const char* section;
        PictureAdjustments expected;
        std::vector<std::string> warnings;
    } cases[] = {
        {"", {}, {}},
        {"[OPTION]\nInvert=\nBrightness=\nTone=\n", {}, {}},
        {"[OPTION]\nInvert=0\nBrightness=0\nContrast=0\nGamma=1\nSampling=point\nDiffusion=0\nTone=bands\n", {}, {}},
        {"[option]\ninvert=1\nbrightness=-100\ncontrast=100\ngamma=0.1\nsampling=area\ndiffusion=1\ntone=area\n",
         {true, -100, 100, 0.1, Sampling::Area, true, ToneRule::Area}, {}},
        {"[OPTION]\nBrightness= 12.5 \nGamma=10\n", {false, 12.5, 0, 10, Sampling::Point, false, ToneRule::Bands}, {}},
        // 1 is the classic weights as it always was; a method's name turns diffusion on with it.
        {"[OPTION]\nDiffusion=1\n", {false, 0, 0, 1, Sampling::Point, true, ToneRule::Bands, DiffusionMethod::Classic}, {}},
        {"[OPTION]\nDiffusion= ostromoukhov \n", {false, 0, 0, 1, Sampling::Point, true, ToneRule::Bands, DiffusionMethod::Ostromoukhov}, {}},
        {"[OPTION]\nDiffusion=bluenoise\n", {false, 0, 0, 1, Sampling::Point, true, ToneRule::Bands, DiffusionMethod::BlueNoise}, {}},
        {"[OPTION]\nDiffusion=BlueNoise\n", {},
         {"[OPTION] Diffusion=BlueNoise: not one of 0, 1, ostromoukhov, bluenoise; the default is used"}},
        {"[OPTION]\nInvert=on\nBrightness=101\nContrast=-1e3\nGamma=0\nSampling=mean\nDiffusion=2\nTone=Bands\n",
         {},
         {"[OPTION] Invert=on: not 0 or 1; the default is used",
          "[OPTION] Brightness=101: not a number from -100 to 100; the default is used",
          "[OPTION] Contrast=-1e3: not a number from -100 to 100; the default is used",
          "[OPTION] Gamma=0: not a number from 0.1 to 10; the default is used",
          "[OPTION] Sampling=mean: not one of point, area; the default is used",
          "[OPTION] Diffusion=2: not one of 0, 1, ostromoukhov, bluenoise; the default is used",
          "[OPTION] Tone=Bands: not one of bands, area; the default is used"}},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so that messages from one row cannot be counted in the next.
        std::vector<std::string> warnings;
        EXPECT_EQ(Read(c.section, warnings), c.expected) << c.section;
        // Has to follow the call to Read, which fills the vector. The comparison also fixes the
        // order of the messages: in the last row they run from Invert to Tone.
        EXPECT_EQ(warnings, c.warnings) << c.section;
    }
}

// CropX and CropY are written as percentages and held as fractions, so 25 becomes 0.25 and 100
// becomes 1.0; a missing or refused key leaves 0.5. Values are judged one by one: in the last row
// CropX=half is refused, yet the crop mode beside it stays.
TEST(ReadFitOptions, TheFitAndTheCropsPlace) {
    const struct {
        const char* section;
        PictureFit expected;
        // Just the number of messages is compared here: zoom, 101 and -1 are refused separately
        // and make 3.
        std::size_t warnings;
    } cases[] = {
        {"", {}, 0},
        {"[OPTION]\nFit=\nCropX=\n", {}, 0},
        {"[OPTION]\nFit=classic\n", {}, 0},
        {"[OPTION]\nFit=crop\nCropX=25\nCropY=100\n", {FitMode::Crop, 0.25, 1.0}, 0},
        {"[OPTION]\nFit=fit\n", {FitMode::Fit, 0.5, 0.5}, 0},
        {"[OPTION]\nFit= stretch \nCropY=0\n", {FitMode::Stretch, 0.5, 0.0}, 0},
        {"[OPTION]\nFit=Crop\n", {}, 1},                                      // exact, lower case
        {"[OPTION]\nFit=zoom\nCropX=101\nCropY=-1\n", {}, 3},
        {"[OPTION]\nFit=crop\nCropX=half\n", {FitMode::Crop, 0.5, 0.5}, 1},
    };
    for (const auto& c : cases) {
        test::TempDir folder;
        const std::string path = folder.File("ombrelo.ini");
        std::ofstream(path) << c.section;
        std::vector<std::string> warnings;
        const PictureFit fit = ReadFitOptions(ProfileFile(path), warnings);
        EXPECT_EQ(fit, c.expected) << c.section;
        EXPECT_EQ(warnings.size(), c.warnings) << c.section;
    }
}

TEST(AdjustmentLines, StateWhatIsInForce) {
    EXPECT_EQ(AdjustmentLines({}), (std::vector<std::string>{"invert: off", "brightness: 0", "contrast: 0", "gamma: 1",
                                                             "sampling: point", "diffusion: off", "tone: bands"}));
    EXPECT_EQ(AdjustmentJson({}),
              "{\"invert\": false, \"brightness\": 0, \"contrast\": 0, \"gamma\": 1, \"sampling\": \"point\", "
              "\"diffusion\": false, \"tone\": \"bands\"}");
    // The contrast is a negative zero, which has to be printed as a plain 0 without its sign, in
    // the lines as well as in the JSON.
    const PictureAdjustments set{true, -12.5, -0.0, 1.7, Sampling::Area, true, ToneRule::Area};
    EXPECT_EQ(AdjustmentLines(set), (std::vector<std::string>{"invert: on", "brightness: -12.5", "contrast: 0",
                                                              "gamma: 1.7", "sampling: area", "diffusion: on",
                                                              "tone: area"}));
    EXPECT_EQ(AdjustmentJson(set),
              "{\"invert\": true, \"brightness\": -12.5, \"contrast\": 0, \"gamma\": 1.7, \"sampling\": \"area\", "
              "\"diffusion\": true, \"tone\": \"area\"}");
    // Another method is named where "on" stood, and in JSON beside the boolean.
    const struct {
        DiffusionMethod method;
        const char* name;
    } methods[] = {{DiffusionMethod::Ostromoukhov, "ostromoukhov"}, {DiffusionMethod::BlueNoise, "bluenoise"}};
    for (const auto& m : methods) {
        PictureAdjustments other;
        other.diffusion = true;
        other.method = m.method;
        // Index 5 is the diffusion line, after invert, brightness, contrast, gamma and sampling; a
        // line added before it would shift the index.
        EXPECT_EQ(AdjustmentLines(other)[5], std::string("diffusion: ") + m.name);
        EXPECT_EQ(AdjustmentJson(other), std::string("{\"invert\": false, \"brightness\": 0, \"contrast\": 0, \"gamma\": 1, "
                                                     "\"sampling\": \"point\", \"diffusion\": true, \"diffusion_method\": \"") +
                                             m.name + "\", \"tone\": \"bands\"}");
        // Without diffusion a method stored beside it says nothing.
        other.diffusion = false;
        EXPECT_EQ(AdjustmentLines(other)[5], "diffusion: off");
        EXPECT_EQ(AdjustmentJson(other), AdjustmentJson({}));
    }
}

}  // namespace
}  // namespace ombrelo
