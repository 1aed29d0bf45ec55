// SPDX-License-Identifier: GPL-3.0-or-later
// Panels, fixing holes and keep-out zones from the settings file and from a drawing; the façade
// cut into panels; the panels' files and their layout, written all together or not at all.
#include <gtest/gtest.h>

#include "engine/base/progress.h"

#include <atomic>
#include <random>

#include "core/sheet/facade_layout.h"
#include "core/profiles/keep_out_dxf.h"
#include "core/sheet/outputs.h"
#include "core/options/panel_options.h"
#include "core/sheet/sheet.h"
#include "engine/layout/blank_margin.h"
#include "engine/base/error.h"
#include "support/files.h"
#include "support/plain_clearance.h"
#include "support/straightforward.h"

namespace ombrelo {
namespace {

// A gray picture that depends on the seed alone: the C++ standard fixes the output of mt19937, and
// the raw numbers are used instead of a distribution, whose results may differ between libraries.
// Tests that call it twice with one seed rely on getting the same picture.
Raster NoisyRaster(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto gray = static_cast<std::uint8_t>(random() % 256);
            raster.SetPixel(x, y, gray, gray, gray);
        }
    return raster;
}

PunchConditions Panel(double width, double height, double pitch, bool honeycomb = false) {
    PunchConditions conditions;
    conditions.Width = width;
    conditions.Height = height;
    conditions.Pitch = pitch;
    conditions.Honeycomb = honeycomb;
    conditions.Dies = {"D2.0=T10", "D3.0=T11", "D4.0=T12"};
    return conditions;
}

// Both tables sit on the edges of the rules. 100x10 is exactly 1000 panels and passes; 101x1
// breaks the limit of one side, and 40x26 breaks the total with 1040 although each side fits. A
// polygon needs at least three corners and an even count of numbers, so four numbers and five are
// both refused.
TEST(PanelOptions, PanelsAndZonesAsWritten) {
    const struct {
        const char* text;
        bool good;
        int columns, rows;
    } panels[] = {{"3x2", true, 3, 2}, {" 1 X 1 ", true, 1, 1}, {"100x10", true, 100, 10}, {"101x1", false, 0, 0},
                  {"40x26", false, 0, 0}, {"0x2", false, 0, 0}, {"3", false, 0, 0}, {"3x", false, 0, 0}, {"3x2x1", false, 0, 0},
                  {"-1x2", false, 0, 0}, {"2.5x2", false, 0, 0}};
    for (const auto& row : panels) {
        const auto sides = ParsePanels(row.text);
        ASSERT_EQ(sides.has_value(), row.good) << row.text;
        if (sides) {
            EXPECT_EQ(*sides, (std::pair{row.columns, row.rows})) << row.text;
        }
    }
    const struct {
        const char* text;
        const char* back;  // as KeepOutZoneText writes it; nullptr: refused
    } zones[] = {{"rect 100 100 200 50", "rect 100 100 200 50"}, {"RECT\t1.5 -2  3 4", "rect 1.5 -2 3 4"},
                 {"circle 450 600 80", "circle 450 600 80"}, {"polygon 0 0 10 0 5 8", "polygon 0 0 10 0 5 8"},
                 {"rect 1 2 0 4", nullptr}, {"rect 1 2 3", nullptr}, {"circle 1 2 -3", nullptr}, {"circle 1 2 3 4", nullptr},
                 {"polygon 0 0 1 1", nullptr}, {"polygon 0 0 1 1 2", nullptr}, {"square 1 2 3", nullptr},
                 {"rect 1 2 3 4x", nullptr}, {"rect 1 2 3 nan", nullptr}, {"", nullptr}};
    for (const auto& row : zones) {
        const auto zone = ParseKeepOutZone(row.text);
        ASSERT_EQ(zone.has_value(), row.back != nullptr) << row.text;
        if (zone) {
            // Writing the zone back checks the reading of every number at once, and shows the
            // normal form: the name in lower case and single spaces, so a tab or a double space in
            // the text is not kept.
            EXPECT_EQ(KeepOutZoneText(*zone), row.back);
        }
    }
}

TEST(PanelOptions, TheSettingsFileAndItsRefusals) {
    test::TempDir folder;
    const std::string path = folder.File("ombrelo.ini");
    std::vector<std::string> warnings;
    // The file does not exist yet. Reading it gives the defaults, one undivided sheet, and that is
    // no reason for a warning.
    EXPECT_FALSE(ReadPanelOptions(ProfileFile(path), warnings).Panels());
    EXPECT_TRUE(warnings.empty());

    // Zones may be bare lines or carry a key, as "2=" does here; the key is dropped and the zones
    // keep the order of their lines. The blank line is neither a zone nor a fault, and the next
    // section ends the list.
    test::WriteBytes(path,
                     "[OPTION]\nPanels=4x6\nJoint=12.5\nFixing=D9.0=T20\nFixingInset=30\nFixingSpacing=250\n"
                     "FixingClear=8\nKeepOutClear=2\n[KEEPOUT]\nrect 100 100 200 50\n\ncircle 450 600 80\n"
                     "2=polygon 0 0 10 0 5 8\nsquare 1 2 3\n[DIE]\n1=D5.0=T50\n");
    PanelOptions options = ReadPanelOptions(ProfileFile(path), warnings);
    EXPECT_EQ(options.columns, 4);
    EXPECT_EQ(options.rows, 6);
    EXPECT_EQ(options.joint, 12.5);
    EXPECT_EQ(options.fixing, "D9.0=T20");
    EXPECT_EQ(options.fixingInset, 30.0);
    EXPECT_EQ(options.fixingSpacing, 250.0);
    EXPECT_EQ(options.fixingClear, 8.0);
    EXPECT_EQ(options.keepOutClear, 2.0);
    ASSERT_EQ(options.keepOuts.size(), 3u);
    EXPECT_EQ(KeepOutZoneText(options.keepOuts[2]), "polygon 0 0 10 0 5 8");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[KEEPOUT] square 1 2 3: not rect X Y W H or circle X Y R; the zone is left out");

    // Emptied so that the count and the indexes below speak of the second reading alone.
    warnings.clear();
    test::WriteBytes(path, "[OPTION]\nPanels=0x3\nJoint=-1\nFixing=BOLT=T20\nFixingSpacing=0\n");
    options = ReadPanelOptions(ProfileFile(path), warnings);
    EXPECT_FALSE(options.Panels());
    EXPECT_EQ(options.joint, 0.0);
    EXPECT_TRUE(options.fixing.empty());
    // A refused value falls back to the option's own default, which need not be zero: 300 for the
    // spacing, 0 for the joint.
    EXPECT_EQ(options.fixingSpacing, 300.0);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "[OPTION] Panels=0x3: not COLUMNSxROWS, each 1 to 100, at most 1000 panels; the default is used");
    // Only the first "=" parts key from value, so the value named in the warning is BOLT=T20 with
    // its own "=" inside.
    EXPECT_EQ(warnings[2], "[OPTION] Fixing=BOLT=T20: the die names no known shape and size (D9.0, SQ10, RE5x20, OB5x10); the default is used");
}

TEST(KeepOutDxf, ClosedOutlinesAndCircles) {
    const std::string drawing =
        "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nBLOCKS\n  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n1\n  0\nENDSEC\n"  // a block's circle: no zone
        "  0\nSECTION\n  2\nENTITIES\n"
        "  0\nCIRCLE\n  8\nHOLES\n 10\n450.0\n 20\n600.0\n 30\n0.0\n 40\n80.0\n"
        "  0\nLWPOLYLINE\n 90\n4\n 70\n1\n 10\n100\n 20\n100\n 10\n300\n 20\n100\n 10\n300\n 20\n150\n 10\n100\n 20\n150\n"
        "  0\nLWPOLYLINE\n 90\n3\n 70\n0\n 10\n0\n 20\n0\n 10\n5\n 20\n0\n 10\n5\n 20\n5\n"  // open: no zone
        "  0\nPOLYLINE\n 66\n1\n 70\n0\n"
        "  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n9\n 20\n0\n  0\nVERTEX\n 10\n9\n 20\n9\n  0\nVERTEX\n 10\n0\n 20\n0\n"
        "  0\nSEQEND\n"  // closed by its last corner
        "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
        "  0\nENDSEC\n  0\nEOF\n";
    const std::vector<KeepOutZone> zones = ParseKeepOutDxf(drawing, "zones.dxf");
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(KeepOutZoneText(zones[0]), "circle 450 600 80");
    EXPECT_EQ(KeepOutZoneText(zones[1]), "polygon 100 100 300 100 300 150 100 150");
    EXPECT_EQ(KeepOutZoneText(zones[2]), "polygon 0 0 9 0 9 9");

    // CR LF line ends read alike.
    std::string crlf;
    for (char ch : drawing) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(ParseKeepOutDxf(crlf, "zones.dxf"), zones);

    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\nx\n", "zones.dxf: not a DXF drawing that can be read (line 8: a number that does not read)"},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\n", "zones.dxf: not a DXF drawing that can be read (line 7: a group without its value)"},
        {"SECTION\n", "zones.dxf: not a DXF drawing that can be read (line 1: no group code)"},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\n1\n  0\nEOF\n",
         "zones.dxf: not a DXF drawing that can be read (line 5: a CIRCLE without its centre or radius)"},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 23), "zones.dxf: a binary DXF file; save the drawing as ASCII DXF"},
    };
    for (const auto& row : refused) {
        try {
            ParseKeepOutDxf(row.text, "zones.dxf");
            ADD_FAILURE() << row.text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
    test::TempDir folder;
    std::vector<std::string> warnings;
    EXPECT_THROW(ReadKeepOutDxf(folder.File("none.dxf"), warnings), Error);
}

// The zones of a drawing leave the sheet solid where they lie.
TEST(KeepOutDxf, ZonesOfADrawingAreEmptyOfHoles) {
    const std::string drawing =
        "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\n60\n 20\n40\n 40\n15\n"
        "  0\nLWPOLYLINE\n 70\n1\n 10\n100\n 20\n10\n 10\n140\n 20\n10\n 10\n120\n 20\n60\n  0\nENDSEC\n  0\nEOF\n";
    SheetOptions options;
    options.panels.keepOuts = ParseKeepOutDxf(drawing, "zones.dxf");
    options.panels.keepOutClear = 1.0;
    const PunchConditions conditions = Panel(160.0, 80.0, 4.0);
    const HoleGrid grid = BuildSheetGrid(NoisyRaster(80, 40, 5), conditions, options);
    const HoleGrid classic = BuildSheetGrid(NoisyRaster(80, 40, 5), conditions, SheetOptions{});
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    int inZones = 0;
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const HolePoint point = classic.Point(r, c);
            if (point.Level == 0) continue;
            const plain::Outline hole = plain::HoleOutline(shapes[static_cast<std::size_t>(point.Level)], point.X, point.Y);
            bool near = false;
            for (const KeepOutZone& zone : options.panels.keepOuts) near = near || plain::HoleToZone(hole, zone, 80.0) < 1.0 - 1e-6;
            EXPECT_EQ(grid.Point(r, c).Level, near ? 0 : point.Level) << r << ", " << c;
            inZones += near;
        }
    EXPECT_GT(inZones, 50);
}

// The holes a keep-out zone takes are counted with the panel they were on, as one sheet's are: a
// zone over the joint of two panels counts on both.
TEST(Facade, TheHolesTheKeepOutZonesTakeAreCountedOnTheirPanels) {
    SheetOptions open;
    open.panels.columns = 3;
    open.panels.rows = 2;
    open.panels.joint = 6.0;
    SheetOptions zoned = open;
    zoned.panels.keepOuts = {*ParseKeepOutZone("circle 67 24 14"), *ParseKeepOutZone("rect 150 60 20 20")};
    const Raster picture = NoisyRaster(60, 40, 11);
    const auto hits = [](const PanelSheet& panel) {
        std::int64_t n = 0;
        for (std::int32_t count : panel.grid.counts) n += count;
        return n;
    };
    for (const bool honeycomb : {false, true}) {
        SCOPED_TRACE(honeycomb);
        const Facade without = BuildFacade(picture, Panel(64.0, 48.0, 3.0, honeycomb), open, 2);
        const Facade with = BuildFacade(picture, Panel(64.0, 48.0, 3.0, honeycomb), zoned, 2);
        ASSERT_EQ(with.panels.size(), 6u);
        int touched = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(with.panels[i].leftOut.keepout, hits(without.panels[i]) - hits(with.panels[i])) << i;
            EXPECT_EQ(without.panels[i].leftOut.keepout, 0) << i;
            touched += with.panels[i].leftOut.keepout > 0;
        }
        EXPECT_GE(touched, 3);  // the circle on both sides of the first joint, the square further on
    }
}

TEST(Facade, PanelsAtTheirPlacesMakeTheFacadeOfThePreview) {
    SheetOptions options;
    options.panels.columns = 3;
    options.panels.rows = 2;
    options.panels.joint = 6.0;
    options.panels.fixing = "D6=T20";
    options.panels.fixingInset = 8.0;
    options.panels.fixingSpacing = 30.0;
    options.panels.fixingClear = 3.0;
    options.panels.keepOuts = {*ParseKeepOutZone("circle 100 70 6")};  // the fixing holes kept clear of it, moved along their edges where need be
    options.analysis.margin = 2.0;
    const Raster picture = NoisyRaster(60, 40, 11);
    for (const bool honeycomb : {false, true}) {
        const Facade facade = BuildFacade(picture, Panel(64.0, 48.0, 3.0, honeycomb), options, 4);
        ASSERT_EQ(facade.panels.size(), 6u);
        std::int64_t hits = 0, fixings = 0;
        for (const PanelSheet& panel : facade.panels) {
            for (std::int32_t count : panel.grid.counts) hits += count;
            fixings += static_cast<std::int64_t>(panel.grid.fixings.size());
            EXPECT_EQ(panel.report.hits, [&] {
                std::int64_t n = static_cast<std::int64_t>(panel.grid.fixings.size());
                for (std::int32_t count : panel.grid.counts) n += count;
                return n;
            }());
            // The margin is each panel's.
            int near = 0;
            ForEachHitNearEdge(panel.grid, 64.0, 48.0, ReadSheetDies(panel.conditions.Dies).shapes, 2.0, [&](std::uint8_t, std::size_t) { ++near; });
            EXPECT_EQ(near, 0);
            // No hole within the clearance of a fixing hole.
            for (std::size_t f = 0; f < panel.grid.fixings.size(); ++f) {
                const plain::Outline fixing = plain::HoleOutline(panel.grid.fixings.shape, panel.grid.fixings.x[f], panel.grid.fixings.y[f]);
                for (std::int32_t r = 0; r < panel.grid.rows; ++r)
                    for (std::int32_t c = 0; c < panel.grid.columns; ++c) {
                        const HolePoint point = panel.grid.Point(r, c);
                        if (point.Level == 0) continue;
                        const DieShape shape = ReadSheetDies(panel.conditions.Dies).shapes[static_cast<std::size_t>(point.Level)];
                        EXPECT_GE(plain::BoxGap(plain::HoleOutline(shape, point.X, point.Y), fixing), 3.0 - 1e-6);
                    }
            }
        }
        const HoleGrid punched = PunchedFacade(facade);
        std::int64_t facadeHits = 0;
        for (std::int32_t count : punched.counts) facadeHits += count;
        EXPECT_EQ(facadeHits, hits);
        EXPECT_EQ(static_cast<std::int64_t>(punched.fixings.size()), fixings);
        EXPECT_EQ(fixings, 6 * 8);  // 48 mm across and 32 mm up between the insets: two steps each
        // Built on one thread, every panel is the same.
        const Facade alone = BuildFacade(picture, Panel(64.0, 48.0, 3.0, honeycomb), options, 1);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(alone.panels[i].grid.levels, facade.panels[i].grid.levels);
            EXPECT_EQ(alone.panels[i].grid.evenRowX, facade.panels[i].grid.evenRowX);
        }
    }
}

// The part goes in before the last dot of the file name, and an empty extension keeps the one that
// was there. A dot in a folder's name, as in dir.x/out, starts no extension, and neither does the
// dot that opens the name .nct.
TEST(PanelFiles, PartNames) {
    const struct {
        const char* output;
        const char* part;
        const char* extension;
        const char* path;
    } rows[] = {{"out.nct", "R1C1", "", "out-R1C1.nct"}, {"/a.b/panel.DXF", "R2C10", "", "/a.b/panel-R2C10.DXF"},
                {"dir/out.nct", "layout", ".json", "dir/out-layout.json"}, {"dir.x/out", "R1C1", "", "dir.x/out-R1C1"},
                {".nct", "R1C1", "", ".nct-R1C1"}};
    for (const auto& row : rows) EXPECT_EQ(PartFilePath(row.output, row.part, row.extension), row.path);
}

// Six panels and an empty folder for each test: GoogleTest builds a new fixture every time, so
// files of one test never meet those of another. The constructor builds the façade, and Layout
// makes the two layout files to be written along with the panels.
class PanelFilesTest : public ::testing::Test {
protected:
    PanelFilesTest() {
        SheetOptions options;
        options.panels.columns = 3;
        options.panels.rows = 2;
        options.panels.joint = 5.0;
        facade = BuildFacade(NoisyRaster(50, 30, 2), Panel(100.0, 80.0, 4.0, true), options, 4);
    }
    std::vector<ReadyFile> Layout() const {
        return {{PartFilePath(output, "layout", ".json"), FacadeLayoutJson(facade, {"photo.jpg", 50, 30})},
                {PartFilePath(output, "layout", ".csv"), FacadeLayoutCsv(facade)}};
    }
    test::TempDir folder;
    // Has to stay below folder: members are initialised in the order of their declaration, and
    // this one calls folder.
    const std::string output = folder.File("out.nct");
    Facade facade;
};

TEST_F(PanelFilesTest, OneThreadOrManyWriteTheSameBytes) {
    const OutputWriter writer = PunchFileWriter("%\n", PunchDataOptions{}, folder.File("no-stop.nct"));
    WritePanelFiles(output, writer, facade.panels, Layout(), 1);
    std::map<std::string, std::string> serial;
    for (const std::string& name : folder.Names()) serial[name] = test::ReadBytes(folder.File(name));
    // Six panels and the two layout files. A temporary file left behind would raise the count.
    EXPECT_EQ(serial.size(), 8u);
    EXPECT_EQ(serial.count("out-R2C3.nct"), 1u);
    // Written over the files of the first run, so this also covers replacing files that exist.
    // Comparing the maps compares names and bytes together.
    WritePanelFiles(output, writer, facade.panels, Layout(), 8);
    std::map<std::string, std::string> parallel;
    for (const std::string& name : folder.Names()) parallel[name] = test::ReadBytes(folder.File(name));
    EXPECT_EQ(parallel, serial);
    // A panel's file is the one sheet's output of its grid.
    std::string alone = "%\n";
    // Panels are stored row by row: index 4 is 1 x 3 + 1, the second row and second column, hence
    // R2C2.
    MakePunchBody(alone, facade.panels[4].grid, facade.panels[4].conditions, PunchDataOptions{});
    EXPECT_EQ(serial["out-R2C2.nct"].substr(0, alone.size()), alone);
}

// A façade's run told step by step: every panel built, then every file made, each count once and
// in order on one thread.
TEST_F(PanelFilesTest, TheStepsOfTheRunAreReported) {
    std::vector<std::string> steps;
    InstallProgressReporter([&](ProgressStage stage, std::size_t done, std::size_t total) {
        steps.push_back((stage == ProgressStage::Building ? "built " : "wrote ") + std::to_string(done) + "/" + std::to_string(total));
    });
    SheetOptions options;
    options.panels.columns = 2;
    options.panels.rows = 1;
    const Facade two = BuildFacade(NoisyRaster(50, 30, 2), Panel(100.0, 80.0, 4.0, false), options, 1);
    WritePanelFiles(output, DrawingFileWriter(), two.panels, Layout(), 1);
    InstallProgressReporter({});
    EXPECT_EQ(steps, (std::vector<std::string>{"built 1/2", "built 2/2", "wrote 1/4", "wrote 2/4", "wrote 3/4", "wrote 4/4"}));
    WritePanelFiles(output, DrawingFileWriter(), two.panels, Layout(), 1);
    EXPECT_EQ(steps.size(), 6u);  // none once the reporter is gone
}

TEST_F(PanelFilesTest, AFailingFileLeavesNoFileOfTheRun) {
    // Old files of an earlier run, and a folder where one panel's file would go.
    test::WriteBytes(folder.File("out-R1C1.nct"), "old R1C1\n");
    test::WriteBytes(folder.File("out-layout.csv"), "old layout\n");
    // A folder of that name cannot be replaced by a file, which makes one panel in the middle of
    // the run fail.
    std::filesystem::create_directory(folder.File("out-R2C2.dxf"));
    const std::set<std::string> before = folder.Names();
    EXPECT_THROW(WritePanelFiles(folder.File("out.dxf"), DrawingFileWriter(), facade.panels, {}, 4), Error);
    EXPECT_EQ(folder.Names(), before);

    // The last file cannot be put in place: every one renamed before it goes back.
    std::filesystem::create_directory(folder.File("out-layout.json"));
    // The output is out.nct here, so the folder out-R2C2.dxf is no longer in the way and the
    // layout's JSON is the only obstacle.
    EXPECT_THROW(WritePanelFiles(output, DrawingFileWriter(), facade.panels, Layout(), 4), Error);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"out-R1C1.nct", "out-layout.csv", "out-R2C2.dxf", "out-layout.json"}));
    // The names alone would not show it: the old contents have to be back too, not the new ones
    // under old names.
    EXPECT_EQ(test::ReadBytes(folder.File("out-R1C1.nct")), "old R1C1\n");
    EXPECT_EQ(test::ReadBytes(folder.File("out-layout.csv")), "old layout\n");

    std::atomic<bool> cancel{true};
    // The obstacle goes, so that the flag, already raised before the call, is the only thing that
    // can stop this run.
    std::filesystem::remove(folder.File("out-layout.json"));
    EXPECT_THROW(WritePanelFiles(output, DrawingFileWriter(), facade.panels, Layout(), 4, &cancel), Cancelled);
    EXPECT_EQ(test::ReadBytes(folder.File("out-R1C1.nct")), "old R1C1\n");
}

// The window's cancel, raised while a panel's file is under way: the writer stops at its next
// block, and the run leaves nothing. A run to its end counts every file it made.
TEST_F(PanelFilesTest, ACancelRaisedWhileAPanelIsWrittenStopsTheRun) {
    test::WriteBytes(folder.File("out-R1C1.nct"), "old R1C1\n");
    const std::set<std::string> before = folder.Names();
    std::atomic<bool> cancel{false};
    std::atomic<int> blocksAfterCancel{0};  // writers that got past the cancel
    OutputWriter writer = PunchFileWriter("%\n", PunchDataOptions{}, folder.File("no-stop.nct"));
    // A copy taken before the member is replaced. If the lambda called writer.write itself, it
    // would call itself without end.
    const auto write = writer.write;
    // Runs on several threads at once, which is why the flag and the counters it touches are
    // atomic. The first block still passes; after the flag is raised the inner writer must throw
    // at its next block, so the count after it is never reached.
    writer.write = [&](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
        sink.Write("first block\n");
        cancel = true;
        write(sink, grid, conditions);
        ++blocksAfterCancel;
    };
    std::atomic<std::size_t> written{0};
    EXPECT_THROW(WritePanelFiles(output, writer, facade.panels, Layout(), 4, &cancel, &written), Cancelled);
    EXPECT_EQ(blocksAfterCancel.load(), 0);
    // A stopped run reports no file as written, even if some had been begun.
    EXPECT_EQ(written.load(), 0u);
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(test::ReadBytes(folder.File("out-R1C1.nct")), "old R1C1\n");

    cancel = false;
    // A fresh writer, since the wrapped one would raise the flag again. The flag and the counter
    // are the ones of the stopped run.
    WritePanelFiles(output, PunchFileWriter("%\n", PunchDataOptions{}, folder.File("no-stop.nct")), facade.panels, Layout(),
                    4, &cancel, &written);
    EXPECT_EQ(written.load(), 8u);
    EXPECT_EQ(folder.Names().size(), 8u);
}

// Compared byte for byte with stored files. The sizes, pitch, seed and picture name in the fixture
// all shape these texts, so a change there needs new stored files.
TEST_F(PanelFilesTest, TheLayoutAsJsonAndCsv) {
    WritePanelFiles(output, DrawingFileWriter(), facade.panels, Layout(), 4);
    EXPECT_EQ(test::ReadBytes(folder.File("out-layout.json")), test::ReadBytes(OMBRELO_TEST_DATA "/panels/layout.json"));
    EXPECT_EQ(test::ReadBytes(folder.File("out-layout.csv")), test::ReadBytes(OMBRELO_TEST_DATA "/panels/layout.csv"));
}


// A picture of 2:1 over a façade of 3 x 2 panels of its own shape: the façade is 3:1, and the
// classic rule lays the picture over its width, so that its lower third falls below the façade.
// The picture is white but for its lowest tenth, black: unset, nothing of it is punched, as
// today; fitted, it is there along the façade's bottom edge.
TEST(FacadeFit, TheClassicRuleByTheFacadesWidthAndTheWholePictureFitted) {
    Raster picture(80, 40);
    for (int y = 36; y < 40; ++y)
        for (int x = 0; x < 80; ++x) picture.SetPixel(x, y, 0, 0, 0);
    for (int x = 0; x < 80; x += 4) picture.SetPixel(x, 5, 0, 0, 0);  // a dotted line near the top
    PunchConditions panel = Panel(400, 200, 10);
    panel.Dies = {"D5.0=T50"};
    SheetOptions options;
    options.panels.columns = 3;
    options.panels.rows = 2;

    // Unset: the lattice's holes are the plain classic grid's over the façade, 1200 x 400.
    const Facade classic = BuildFacade(picture, panel, options, 2);
    const HoleGrid punched = PunchedFacade(classic);
    PunchConditions whole = panel;
    whole.Width = 1200;
    whole.Height = 400;
    const plain::PlainGrid reference = plain::BuildPlainGrid(picture, whole);
    ASSERT_EQ(punched.size(), reference.points.size());
    std::size_t hits = 0;
    for (std::size_t i = 0; i < reference.points.size(); ++i) {
        ASSERT_EQ(punched.levels[i], reference.points[i].Level) << i;
        if (punched.levels[i] == 0) continue;
        ++hits;
        // The dotted line alone, 75 to 90 mm down: the black foot lies 540 mm down, off the façade.
        EXPECT_TRUE(reference.points[i].Y > 75 && reference.points[i].Y < 90) << reference.points[i].Y;
    }
    EXPECT_GT(hits, 0u);
    const std::optional<std::string> warning = PictureOverhangWarning(80, 40, panel, options);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("facade"), std::string::npos) << *warning;
    EXPECT_NE(warning->find("200.0 mm"), std::string::npos) << *warning;
    EXPECT_NE(warning->find("33.3 %"), std::string::npos) << *warning;

    // Fitted: 10 mm a pixel (400 / 40), 800 mm wide, 200 mm either side. The foot's rows are
    // punched at the bottom of the façade, and nothing beside the picture.
    options.fit.mode = FitMode::Fit;
    EXPECT_FALSE(PictureOverhangWarning(80, 40, panel, options));
    const Facade fitted = BuildFacade(picture, panel, options, 2);
    const HoleGrid laid = PunchedFacade(fitted);
    std::size_t foot = 0;
    for (std::int32_t r = 0; r < laid.rows; ++r)
        for (std::int32_t c = 0; c < laid.columns; ++c) {
            const HolePoint p = laid.Point(r, c);
            if (p.Level == 0) continue;
            EXPECT_TRUE(p.X > 200 && p.X < 1000) << p.X;
            const double py = p.Y / 10.0, px = (p.X - 200) / 10.0;  // the picture's pixel under it
            EXPECT_EQ(picture.Pixel(static_cast<long long>(px), static_cast<long long>(py)) & 0xFFu, 0u) << p.X << ", " << p.Y;
            foot += p.Y > 360;
        }
    EXPECT_EQ(foot, 80u * 4u);  // 4 rows of 80 holes, pitch 10 at 10 mm a pixel
}

}  // namespace
}  // namespace ombrelo
