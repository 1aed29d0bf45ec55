// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs through the batch command: a run saved as a job and the job run again make the same files
// as the command line did, whatever changed in the local settings since, wherever the job and its
// picture went; what a newer or an unknown job holds is kept.
#include "batch/batch.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A 24-bit bottom-up BMP: a gradient with a dark disc, so that every die level gets holes.
std::string PictureBmp(int width, int height, int seed) {
    // Appends v as four bytes, lowest first, which is the byte order BMP uses: 54 becomes 36 00 00
    // 00.
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // BMP rows take a multiple of four bytes. A width of 60 needs 180 and stays so; a width of 61
    // needs 183 and is padded to 184.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    std::string s = "BM";
    // The file's whole size: for 60 x 40 it is 54 + 180 x 40 = 7254 bytes.
    put32(s, 54 + stride * static_cast<std::uint32_t>(height));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<std::uint32_t>(width));
    put32(s, static_cast<std::uint32_t>(height));
    // The length 4 is given because the literal holds zero bytes, at the first of which a plain C
    // string would end. The bytes are two 16-bit fields: one plane, 24 bits a pixel.
    s += std::string("\x01\x00\x18\x00", 4);
    // These 24 bytes end the header: 14 of the file header and 40 of the info header make the 54
    // given above as the start of the pixels.
    for (int i = 0; i < 6; ++i) put32(s, 0);
    for (int stored = 0; stored < height; ++stored) {
        // The first row stored is the lowest of the picture, so stored 0 is y = height - 1.
        const int y = height - 1 - stored;
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = y - height / 2;
            // At a height of 40 the disc takes dx² + dy² < 177, so 13 pixels from the middle is
            // inside and 14 is not. Outside it the gray rises from left to right, shifted by seed
            // and wrapping at 256: at a width of 60 with seed 90, x = 39 gives 255 and x = 40
            // gives 4. The seed thus changes the bytes but not the size of the file.
            const int gray = dx * dx + dy * dy < height * height / 9 ? 20 : (x * 255 / width + seed) % 256;
            for (int c = 0; c < 3; ++c) row[3 * static_cast<std::size_t>(x) + c] = static_cast<char>(gray);
        }
        s += row;
    }
    return s;
}

struct Result {
    int code = -1;
    std::string out, err;
};

// Gives each test its own folder: bin holds the settings, fragments and profiles that lie beside
// the executable's path, a and b take the outputs to be compared. Tests save a job with Run, may
// spoil the local files with ChangeLocalSettings, and run the job again.
class JobBatchTest : public ::testing::Test {
protected:
    // Must stay repeatable, since the first test calls it again for every case to undo
    // ChangeLocalSettings: existing folders are no error to create_directories, and the files are
    // written anew with the same bytes.
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "bin/machines");
        std::filesystem::create_directories(dir.Path() / "bin/posts");
        std::filesystem::create_directories(dir.Path() / "bin/materials");
        std::filesystem::create_directories(dir.Path() / "a");
        std::filesystem::create_directories(dir.Path() / "b");
        WriteBytes(dir.File("bin/start.nct"), "%\r\nO0100(START)\r\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\r\n%\r\n");
        // Holds keys of both kinds: the test of the job's contents expects Order and the keep-out
        // in the saved job, and the WINDOW section and Language not in it.
        WriteBytes(dir.File("bin/ombrelo.ini"),
                   "[WINDOW]\nTOP=5\n[OPTION]\nLanguage=en\nOrder=serpentine\nBrightness=10\n[DATA]\nPitch=9\nDelimiter=/\n"
                   "[KEEPOUT]\nrect 5 5 20 10\n");
        // The samples are copied because ChangeLocalSettings alters them; the originals are shared
        // with whatever else uses that folder.
        for (const char* file : {"machines/small.ini", "machines/large.ini", "posts/iso-punch.post", "materials/steel.ini"}) {
            WriteBytes(dir.File(std::string("bin/") + file), ReadBytes(std::string(OMBRELO_SAMPLES) + "/" + file));
        }
        WriteBytes(picture, PictureBmp(60, 40, 0));
    }

    // Calls the command in this process and collects its two streams. The executable is only a
    // path here: the fixture writes no file of that name, but the settings lie in its folder.
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result result;
        result.code = RunBatch(executable, args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // The local settings and profiles changed in every way the job must not mind.
    void ChangeLocalSettings() const {
        // Replaces the whole file, so the keep-out is gone too, and Order, Brightness, Pitch and
        // Delimiter all have other values than the ones SetUp wrote. A job that still read any of
        // them from here would make other files.
        WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nOrder=rows\nBrightness=-40\nTone=bands\n[DATA]\nPitch=3\nDelimiter=,\n[DIE]\nD9=T99\n");
        // Each profile keeps its text and gets one more key. ReadBytes is an argument, so the old
        // content is read before WriteBytes opens the file to replace it.
        for (const char* file : {"machines/small.ini", "machines/large.ini"}) {
            WriteBytes(dir.File(std::string("bin/") + file), ReadBytes(dir.File(std::string("bin/") + file)) + "ClampDeadZone=90\n");
        }
        WriteBytes(dir.File("bin/posts/iso-punch.post"), ReadBytes(dir.File("bin/posts/iso-punch.post")) + "# changed\n");
        WriteBytes(dir.File("bin/materials/steel.ini"), "[MATERIAL]\nName=OTHER\nThickness=9\n");
        WriteBytes(dir.File("bin/start.nct"), "%\r\nO0999(OTHER)\r\n");
    }

    // Has to be declared before executable and picture: members are initialised in the order of
    // their declaration, and both paths are made from dir.
    TempDir dir;
    const std::string executable = dir.File("bin/ombrelo-batch");
    const std::string picture = dir.File("photo.bmp");
};

// One row of the table: a command line and the files it must leave. The names in files are
// relative to the output folder, so the same list serves for a and for b.
struct OutputCase {
    const char* name;
    std::vector<std::string> args;  // besides the picture and -o
    std::string output;              // -o
    std::vector<std::string> files;  // what it writes
};

// Built once, on the first call, and shared from then on. It therefore cannot hold paths of a
// test's own folder; MACHINE_PATH stands in for one until WithPaths replaces it.
const std::vector<OutputCase>& OutputCases() {
    static const std::vector<OutputCase> cases = {
        {"punch data, every kind of option", {"--width", "240", "--pitch", "7.5", "--honeycomb", "--die", "D5=T1", "--die", "SQ4=T2",
                                               "--order", "shortest", "--margin", "6", "--invert", "--gamma", "1.4", "--sampling", "area",
                                               "--diffusion", "--delimiter", ";"}, "out.nct", {"out.nct"}},
        // 1000 wide, so that both clamps of the press grip it.
        {"through a post, with a press", {"--width", "1000", "--pitch", "8", "--post", "iso-punch", "--thickness", "1.5", "--material",
                                          "SPCC", "--program", "42", "--machine", "small"}, "out.nct", {"out.nct"}},
        {"through a post, with a material profile", {"--width", "300", "--pitch", "8", "--post", "iso-punch", "--thickness", "2", "--material-profile",
                                                     "steel"}, "out.nct", {"out.nct"}},
        {"levels drawing", {"--height", "200", "--contrast", "20", "--tone", "area", "--die", "D4=T1", "--die", "D7=T2"}, "out.dxf", {"out.dxf"}},
        // 1100 wide: two clamps of the large press (at 400 and 1000) grip it.
        {"dies drawing on a press given by its path", {"--width", "1100", "--dxf-holes", "dies", "--die", "RE3x8=T5", "--die", "D6=T1",
                                                        "--machine", "MACHINE_PATH"}, "out.dxf", {"out.dxf"}},
        {"SVG with keep-outs", {"--width", "300", "--keepout", "circle 60 50 25", "--keepout-clear", "4", "--die-order", "turret",
                                "--die", "D5=T20", "--die", "D8=T10"}, "out.svg", {"out.svg"}},
        {"cutting program", {"--width", "200", "--cut", "router", "--kerf", "0.3", "--feed", "1800", "--order", "nearest"}, "out.gcode", {"out.gcode"}},
        {"facade of panels", {"--width", "200", "--panels", "2x1", "--joint", "5", "--fixing", "D5=T9", "--fixing-inset", "12",
                              "--fixing-spacing", "90"},
         "out.nct", {"out-R1C1.nct", "out-R1C2.nct", "out-layout.json", "out-layout.csv"}},
    };
    return cases;
}

// Takes args by value, so that the shared table keeps its MACHINE_PATH and only the copy gets the
// real path. Arguments are compared whole: one that merely contains the word stays as it is.
std::vector<std::string> WithPaths(std::vector<std::string> args, const std::string& machinePath) {
    for (std::string& arg : args) {
        if (arg == "MACHINE_PATH") arg = machinePath;
    }
    return args;
}

// For each case the command line writes to a and saves the job, the local files are then changed,
// and the job alone writes to b. The files of both folders must agree byte for byte.
TEST_F(JobBatchTest, AJobMakesTheSameFilesAsTheCommandLineThatSavedIt) {
    for (const OutputCase& c : OutputCases()) {
        SCOPED_TRACE(c.name);
        // Clears the outputs of the case before, so that a file left from it cannot pass for one
        // that this case failed to write.
        std::filesystem::remove_all(dir.Path() / "a");
        std::filesystem::remove_all(dir.Path() / "b");
        std::filesystem::create_directories(dir.Path() / "a");
        std::filesystem::create_directories(dir.Path() / "b");
        // Puts back the settings that ChangeLocalSettings changed in the case before; without it
        // only the first case would be saved from the intended ones.
        SetUp();
        const std::string job = dir.File("saved.ombrelo");
        std::vector<std::string> args = WithPaths(c.args, dir.File("bin/machines/large.ini"));
        args.insert(args.begin(), picture);
        args.insert(args.end(), {"-o", dir.File("a/" + c.output), "--save-job", job});
        const Result saved = Run(args);
        ASSERT_EQ(saved.code, 0) << saved.err;
        ASSERT_TRUE(std::filesystem::exists(job));

        ChangeLocalSettings();
        // Nothing but the job and the output is given, so every other value has to come from the
        // job. The output keeps its name, as the format goes by its ending and the panels' names
        // are built from it.
        const Result again = Run({job, "-o", dir.File("b/" + c.output)});
        ASSERT_EQ(again.code, 0) << again.err;
        // One -o can make several files: the facade case writes two panels and two layout files,
        // and each is compared.
        for (const std::string& file : c.files) {
            EXPECT_EQ(ReadBytes(dir.File("b/" + file)), ReadBytes(dir.File("a/" + file))) << file;
        }
        // The local files that differ from the job's copies are named; the copies are what counts.
        EXPECT_THAT(again.err, HasSubstr("start.nct is used: the local file differs"));
    }
}

// Runs the job with one option more and compares with a plain run that spells out the expected
// result. If the die list were added to instead of replaced, D3=T7 would join D5 and D8 and the
// files would differ.
TEST_F(JobBatchTest, AnOptionOnTheLineReplacesTheJobsValueWhole) {
    const std::string job = dir.File("saved.ombrelo");
    // No -o is given: saving the job is enough for a run to succeed.
    ASSERT_EQ(Run({picture, "--width", "240", "--pitch", "8", "--die", "D5=T1", "--die", "D8=T2", "--order", "nearest",
                   "--save-job", job}).code, 0);
    struct Case {
        const char* name;
        std::vector<std::string> overrides;  // given to the job
        std::vector<std::string> plain;      // the same run without a job
    };
    const std::vector<Case> cases = {
        {"the die list", {"--die", "D3=T7"}, {"--width", "240", "--pitch", "8", "--die", "D3=T7", "--order", "nearest"}},
        {"the order", {"--order", "rows"}, {"--width", "240", "--pitch", "8", "--die", "D5=T1", "--die", "D8=T2", "--order", "rows"}},
        {"the pitch", {"--pitch", "11"}, {"--width", "240", "--pitch", "11", "--die", "D5=T1", "--die", "D8=T2", "--order", "nearest"}},
        {"the width, the height coupled to it", {"--width", "120"},
         {"--width", "120", "--pitch", "8", "--die", "D5=T1", "--die", "D8=T2", "--order", "nearest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> withJob = {job, "-o", dir.File("a/out.nct")};
        withJob.insert(withJob.end(), c.overrides.begin(), c.overrides.end());
        std::vector<std::string> plain = {picture, "-o", dir.File("b/out.nct")};
        plain.insert(plain.end(), c.plain.begin(), c.plain.end());
        // Both runs have to succeed before the comparison, because the two files are written over
        // case by case and a failed run could leave the previous one in place.
        ASSERT_EQ(Run(withJob).code, 0);
        ASSERT_EQ(Run(plain).code, 0);
        EXPECT_EQ(ReadBytes(dir.File("a/out.nct")), ReadBytes(dir.File("b/out.nct")));
    }
}

// The centre fields have no option of the dialog's outputs, only the job keeps them: given, kept
// when the job is saved again, replaced by the option given with the job.
TEST_F(JobBatchTest, TheCentreFieldsAreKeptInTheJob) {
    // Reads both fields as strings, and get would throw on a number. The job keeps the text as it
    // was typed, which is why the tests expect -3 and not -3.0.
    auto centre = [&](const std::string& job) {
        const nlohmann::json document = nlohmann::json::parse(ReadBytes(job));
        return document["conditions"]["centerX"].get<std::string>() + " " + document["conditions"]["centerY"].get<std::string>();
    };
    const std::string first = dir.File("first.ombrelo"), second = dir.File("second.ombrelo"), third = dir.File("third.ombrelo");
    ASSERT_EQ(Run({picture, "--width", "240", "--save-job", dir.File("plain.ombrelo")}).code, 0);
    EXPECT_EQ(centre(dir.File("plain.ombrelo")), "0.0 0.0");
    ASSERT_EQ(Run({picture, "--width", "240", "--centre-x", "12.5", "--centre-y", "-3", "--save-job", first}).code, 0);
    EXPECT_EQ(centre(first), "12.5 -3");
    // A job saved from a job, with no centre option on the line: the values must pass through
    // unchanged.
    ASSERT_EQ(Run({first, "--save-job", second}).code, 0);
    EXPECT_EQ(centre(second), "12.5 -3");
    // Only Y is given, so X must still be the job's 12.5: the two fields are replaced one by one.
    ASSERT_EQ(Run({first, "--centre-y", "40", "--save-job", third}).code, 0);
    EXPECT_EQ(centre(third), "12.5 40");
    // The punch data does not depend on them.
    ASSERT_EQ(Run({picture, "--width", "240", "-o", dir.File("a/out.nct")}).code, 0);
    ASSERT_EQ(Run({first, "-o", dir.File("b/out.nct")}).code, 0);
    EXPECT_EQ(ReadBytes(dir.File("a/out.nct")), ReadBytes(dir.File("b/out.nct")));
}

// Three stages build on each other: the job and picture moved, the picture then replaced, and last
// an embedded one. The file a/out.nct of the first run is the reference for the whole test.
TEST_F(JobBatchTest, APictureMovedWithItsJobIsFoundByItsHashAndAChangedOneIsRefused) {
    const std::string job = dir.File("saved.ombrelo");
    ASSERT_EQ(Run({picture, "--width", "240", "-o", dir.File("a/out.nct"), "--save-job", job}).code, 0);
    // Moved together, the picture renamed: found by its bytes.
    std::filesystem::create_directories(dir.Path() / "elsewhere");
    // After both renames nothing lies at the old paths, and neither file has its old name, so the
    // picture's name and path are of no use in finding it.
    std::filesystem::rename(job, dir.Path() / "elsewhere/moved.ombrelo");
    std::filesystem::rename(picture, dir.Path() / "elsewhere/renamed.bmp");
    const Result moved = Run({dir.File("elsewhere/moved.ombrelo"), "-o", dir.File("b/out.nct")});
    ASSERT_EQ(moved.code, 0) << moved.err;
    EXPECT_EQ(ReadBytes(dir.File("b/out.nct")), ReadBytes(dir.File("a/out.nct")));
    // Another picture under the old name: refused, naming the hash the job holds.
    WriteBytes(dir.File("elsewhere/renamed.bmp"), PictureBmp(60, 40, 90));
    // The expected hash is taken from the job itself, so the test holds no digest of its own that
    // would have to follow a change of PictureBmp.
    const nlohmann::json saved = nlohmann::json::parse(ReadBytes(dir.File("elsewhere/moved.ombrelo")));
    const Result changed = Run({dir.File("elsewhere/moved.ombrelo"), "-o", dir.File("b/other.nct")});
    EXPECT_EQ(changed.code, 1);
    EXPECT_THAT(changed.err, HasSubstr(saved["picture"]["sha256"].get<std::string>()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("b/other.nct")));
    // Embedded, the job needs no picture beside it at all.
    WriteBytes(dir.File("again.bmp"), PictureBmp(60, 40, 0));
    const std::string embedded = dir.File("embedded.ombrelo");
    ASSERT_EQ(Run({dir.File("again.bmp"), "--width", "240", "--save-job", embedded, "--embed-picture"}).code, 0);
    // With the file gone, only the copy in the job can supply the picture. It was made with the
    // same size and seed as the first, so the output must again equal a/out.nct.
    std::filesystem::remove(dir.File("again.bmp"));
    ASSERT_EQ(Run({embedded, "-o", dir.File("b/embedded.nct")}).code, 0);
    EXPECT_EQ(ReadBytes(dir.File("b/embedded.nct")), ReadBytes(dir.File("a/out.nct")));
}

TEST_F(JobBatchTest, WhatTheJobHoldsBeyondThisVersionIsKeptAndANewerJobIsNotWrittenOver) {
    const std::string job = dir.File("saved.ombrelo");
    ASSERT_EQ(Run({picture, "--width", "240", "--save-job", job}).code, 0);
    // The ordered kind keeps the members in the order of the file, where the plain json would sort
    // them by name when written back.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(ReadBytes(job));
    // What the job holds is the settings' sections without the window's keys.
    EXPECT_FALSE(document["settings"].contains("WINDOW"));
    EXPECT_FALSE(document["settings"]["OPTION"].contains("Language"));
    EXPECT_EQ(document["settings"]["OPTION"]["Order"], "serpentine");
    // This section is a list of lines, while OPTION is an object of keys and values.
    EXPECT_EQ(document["settings"]["KEEPOUT"], nlohmann::ordered_json::array({"rect 5 5 20 10"}));
    // Something unknown is put in at three depths: a member of the document, a key in conditions
    // and a section in settings. Each must come through the next save.
    document["later"] = {{"what", "a member of a later version"}};
    document["conditions"]["angle"] = 15;
    document["settings"]["PART"] = {{"Name", "facade-7"}};
    WriteBytes(job, document.dump(2));
    const std::string resaved = dir.File("resaved.ombrelo");
    // The margin makes this save a real change, so that keeping the unknown members is tested
    // together with writing a new value.
    ASSERT_EQ(Run({job, "--margin", "4", "--save-job", resaved}).code, 0);
    const nlohmann::ordered_json kept = nlohmann::ordered_json::parse(ReadBytes(resaved));
    EXPECT_EQ(kept["later"]["what"], "a member of a later version");
    EXPECT_EQ(kept["conditions"]["angle"], 15);
    EXPECT_EQ(kept["settings"]["PART"]["Name"], "facade-7");
    EXPECT_EQ(kept["settings"]["OPTION"]["Margin"], "4");

    // A job of a higher schema may still be run, with a warning and code 0, but saving over it is
    // refused with code 2.
    document["schema"] = 7;
    WriteBytes(job, document.dump(2));
    const std::string before = ReadBytes(job);
    const Result newer = Run({job, "-o", dir.File("a/out.nct")});
    EXPECT_EQ(newer.code, 0);
    EXPECT_THAT(newer.err, HasSubstr("newer version (schema 7)"));
    const Result over = Run({job, "--save-job", job});
    EXPECT_EQ(over.code, 2);
    // Compares the bytes and not the parsed content, so that even a rewrite with the same meaning
    // would fail.
    EXPECT_EQ(ReadBytes(job), before);
}

TEST_F(JobBatchTest, AFileThatIsNoJobStopsTheRun) {
    // Each text has one defect, in rising depth: broken syntax, the wrong format, a missing
    // schema, a file name that climbs out of its folder, and a number where a die belongs.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{\"format\": "},
        {"another format", "{\"format\": \"other\", \"schema\": 1}"},
        {"no schema", "{\"format\": \"ombrelo-job\"}"},
        {"a file out of the folder", "{\"format\": \"ombrelo-job\", \"schema\": 1, \"files\": {\"../start.nct\": \"x\"}}"},
        {"a die of the wrong kind", "{\"format\": \"ombrelo-job\", \"schema\": 1, \"conditions\": {\"dies\": [5]}}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(dir.File("bad.ombrelo"), text);
        const Result r = Run({dir.File("bad.ombrelo"), "-o", dir.File("a/out.nct")});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr("bad.ombrelo"));
        // No case may write this file, so it needs no removal between them; the first to write it
        // would fail here.
        EXPECT_FALSE(std::filesystem::exists(dir.File("a/out.nct")));
    }
}

}  // namespace
}  // namespace ombrelo
