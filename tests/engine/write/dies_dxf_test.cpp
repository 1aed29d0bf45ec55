// SPDX-License-Identifier: GPL-3.0-or-later
// The dies' DXF drawing read back: outlines and sizes, layers, the sheet, handles, ezdxf's audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include <unistd.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/cut_fixtures.h"
#include "engine/layout/blank_margin.h"
#include "engine/write/dies_dxf.h"
#include "tests/engine/engine_fixtures.h"
#include "support/dxf_reader.h"

namespace ombrelo {
namespace {

using test::DxfDrawing;
using test::DxfEntity;
using test::EveryShapeConditions;
using test::EveryShapeGrid;

// Takes the drawing the whole way round: the writer fills a string and the tests' DXF reader
// parses it, so the tests compare entities, layers and header values instead of raw text. Without
// a place the sheet's lower left corner lies at 0,0.
DxfDrawing Drawn(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place = {}) {
    std::string text;
    MakeDiesDxfText(text, grid, conditions, place);
    return test::ReadDxf(text);
}

// Starts inside out, left far above right, so that the first point taken sets all four limits at
// once. Without a point it stays inverted.
struct Extent {
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    void Take(double x, double y) {
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

// A closed polyline's extent, its half circles (bulge 1, counter-clockwise) included.
Extent OutlineExtent(const DxfEntity& e) {
    Extent extent;
    const std::size_t n = e.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = e.points[i];
        // The modulo pairs the last vertex with the first, so the closing side is looked at too,
        // and its bulge with it.
        const auto [x1, y1] = e.points[(i + 1) % n];
        extent.Take(x0, y0);
        // The far point of a half circle is the middle of its chord plus half the chord turned
        // clockwise. For OB8x3 about 0,0 the right end runs from (2.5, -1.5) up to (2.5, 1.5): the
        // middle (2.5, 0) plus 3/2 along X gives (4, 0), half the width of 8. One point is enough
        // because the chords are parallel to an axis. Any other bulge than 0 or 1 fails the test.
        if (e.bulges[i] == 1.0) extent.Take((x0 + x1) / 2 + (y1 - y0) / 2, (y0 + y1) / 2 - (x1 - x0) / 2);
        else EXPECT_EQ(e.bulges[i], 0.0);
    }
    return extent;
}

// Collects layer and centre of each hole twice, once from the grid and once from the drawing, and
// compares the two as multisets: the order of entities does not matter, but a hole left out, drawn
// twice or put on another die's layer does.
TEST(DiesDxf, EveryHoleAtItsDiesOutlineAndSize) {
    const HoleGrid grid = EveryShapeGrid();
    const PunchConditions conditions = EveryShapeConditions();
    const DxfDrawing drawing = Drawn(grid, conditions);
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    // In the order of the dies, so that level 1 has the name at index 0. Each name is the die's
    // tool first, then its text.
    const std::vector<std::string> layers = {"T50_D5.0", "T51_SQ4", "T52_RE3x6", "T53_OB8x3", "T54_OB3x8", "T55_KEY"};

    // Every hole of the grid, read back at its place: x from the left, y from the bottom.
    std::multiset<std::tuple<std::string, double, double>> expected, found;
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            // Level 0 is a place without a hole and expects nothing. Y is turned over, since the
            // grid counts down from the top of the 30 mm sheet and the drawing up from its bottom.
            const int level = grid.Point(r, c).Level;
            if (level) expected.emplace(layers[static_cast<std::size_t>(level) - 1], grid.X(r, c), 30 - grid.Y(r));
        }
    }
    std::size_t sheets = 0;
    for (const DxfEntity& e : drawing.entities) {
        if (e.layer == "SHEET") {
            ++sheets;
            EXPECT_EQ(e.type, "LWPOLYLINE");
            EXPECT_EQ(e.flags, 1);
            // The order counts as well as the corners: from the lower left, counter-clockwise,
            // without repeating the first point, as flag 1 closes the outline.
            EXPECT_EQ(e.points, (std::vector<std::pair<double, double>>{{0, 0}, {70, 0}, {70, 30}, {0, 30}}));
            continue;
        }
        const auto at = std::find(layers.begin(), layers.end(), e.layer);
        // Has to stop the test here: an unknown layer would give an index past the end of the
        // shapes below.
        ASSERT_NE(at, layers.end()) << e.layer;
        // The shapes are indexed by level, with entry 0 for no hole, hence the one added:
        // T52_RE3x6 is at index 2 of the layers and its shape at index 3.
        const DieShape& shape = shapes[static_cast<std::size_t>(at - layers.begin()) + 1];
        SCOPED_TRACE(e.layer);
        switch (shape.kind) {
            case DieShapeKind::Round:
                EXPECT_EQ(e.type, "CIRCLE");
                EXPECT_EQ(e.radius, shape.sizeX / 2);
                found.emplace(e.layer, e.points.at(0).first, e.points.at(0).second);
                break;
            // A die whose shape is not known has no outline to draw, but its hole must still show,
            // as a point at the centre.
            case DieShapeKind::Unknown:
                EXPECT_EQ(e.type, "POINT");
                found.emplace(e.layer, e.points.at(0).first, e.points.at(0).second);
                break;
            default: {
                EXPECT_EQ(e.type, "LWPOLYLINE");
                EXPECT_EQ(e.flags, 1);  // closed
                EXPECT_EQ(e.vertexCount, 4);
                // Four vertices do for an obround too: its two ends are single arcs, each the
                // bulge of one side. The loop over the sides below relies on this count.
                ASSERT_EQ(e.points.size(), 4u);
                const Extent extent = OutlineExtent(e);
                EXPECT_NEAR(extent.right - extent.left, shape.sizeX, 1e-9);
                EXPECT_NEAR(extent.top - extent.bottom, shape.sizeY, 1e-9);
                const int arcs = static_cast<int>(std::count(e.bulges.begin(), e.bulges.end(), 1.0));
                EXPECT_EQ(arcs, shape.kind == DieShapeKind::Obround ? 2 : 0);
                // Axis-parallel sides: every edge runs along X or along Y.
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto [x0, y0] = e.points[i];
                    const auto [x1, y1] = e.points[(i + 1) % 4];
                    EXPECT_TRUE(x0 == x1 || y0 == y1);
                }
                // The outline carries no centre of its own, so it is worked out from the extent.
                // The multisets compare doubles exactly, so this must come out equal to the grid's
                // position to the last bit.
                found.emplace(e.layer, (extent.left + extent.right) / 2, (extent.bottom + extent.top) / 2);
            }
        }
    }
    EXPECT_EQ(sheets, 1u);
    EXPECT_EQ(found, expected);
}

TEST(DiesDxf, HeaderTablesAndHandles) {
    const DxfDrawing drawing = Drawn(EveryShapeGrid(), EveryShapeConditions());
    // AC1015 is the format of AutoCAD 2000, and unit 4 below is the millimetre.
    EXPECT_EQ(drawing.header.at("$ACADVER"), std::vector<std::string>{"AC1015"});
    EXPECT_EQ(drawing.header.at("$INSUNITS"), std::vector<std::string>{"4"});
    EXPECT_EQ(drawing.header.at("$EXTMAX"), (std::vector<std::string>{"70.0", "30.0", "0.0"}));
    EXPECT_EQ(drawing.sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));

    // One layer per die besides 0 and SHEET, each in a colour of its own.
    ASSERT_EQ(drawing.layers.size(), 8u);
    std::set<int> colours;
    for (const auto& layer : drawing.layers) {
        if (layer.name != "0") colours.insert(layer.colour);
    }
    EXPECT_EQ(colours.size(), 7u);
    EXPECT_EQ(drawing.Layer("T52_RE3x6")->description, "T52_RE3x6");

    // Handles are unique and below the seed.
    std::set<unsigned long> handles;
    // Handles are hexadecimal. They are compared as numbers, so that two spellings of one value
    // count as the same handle.
    for (const std::string& h : drawing.handles) handles.insert(std::stoul(h, nullptr, 16));
    EXPECT_EQ(handles.size(), drawing.handles.size());
    // The set is ordered, so its last element is the largest handle. The seed is the next handle a
    // program would give out, and must not be taken already.
    EXPECT_LT(*handles.rbegin(), std::stoul(drawing.header.at("$HANDSEED").at(0), nullptr, 16));
}

TEST(DieLayerNames, ReplaceWhatNamesDoNotTakeAndStayUnique) {
    struct Case {
        std::vector<DieEntry> dies;
        std::vector<std::string> names;
    };
    // A character that a name cannot take becomes one underscore, a double-byte one as a whole.
    // Names differing only in case count as equal, so d5=t50 after two D5=T50 gets _3 but keeps
    // its small letters. The literals are split after the bytes because a hex escape would
    // otherwise take in the digit 5.
    const Case cases[] = {
        {{"D5.0=T50", "SQ 4=T51"}, {"T50_D5.0", "T51_SQ_4"}},
        // 丸5 (two double-byte characters' worth of trail bytes that look like letters) and φ5.
        {{"\x8A\xDB" "5=T50", "\x83\xD3" "5=T60"}, {"T50__5", "T60__5"}},
        {{"D5=T50", "D5=T50", "d5=t50"}, {"T50_D5", "T50_D5_2", "t50_d5_3"}},
        {{"a/b<c>:d=T1;2"}, {"T1_2_a_b_c__d"}},
        {{"D5=SHEET"}, {"SHEET_D5"}},
    };
    for (const Case& c : cases) {
        PunchConditions conditions;
        conditions.Dies = c.dies;
        EXPECT_EQ(DieLayerNames(conditions, {"0", "SHEET"}), c.names) << c.dies[0];
    }
    PunchConditions reserved;
    // A die without text gives "SHEET_", which meets the reserved "Sheet_" despite the case and so
    // gets "_2" added.
    reserved.Dies = {"=SHEET"};
    EXPECT_EQ(DieLayerNames(reserved, {"0", "Sheet_"}), std::vector<std::string>{"SHEET__2"});
    PunchConditions longName;
    // Names end at 255 bytes. The second one is cut to 253 first, so that its "_2" still fits;
    // cutting after adding it would make both names equal again.
    longName.Dies = {std::string(300, 'D') + "=T1", std::string(300, 'D') + "=T1"};
    const auto names = DieLayerNames(longName, {});
    EXPECT_EQ(names[0].size(), 255u);
    EXPECT_EQ(names[1].size(), 255u);
    EXPECT_EQ(names[1].substr(253), "_2");
}

// The layer's name replaces the double-byte character, while the description keeps its bytes as
// they are. They can be read only with the code page the header names, ANSI_932 for Japanese.
TEST(DiesDxf, TheDiesOwnTextIsTheLayersDescription) {
    PunchConditions conditions = EveryShapeConditions();
    conditions.Dies = {"\x8A\xDB" "5=T50"};  // 丸5
    const DxfDrawing drawing = Drawn(test::HandGrid({{1}}, 10, conditions.Dies), conditions);
    ASSERT_NE(drawing.Layer("T50__5"), nullptr);
    EXPECT_EQ(drawing.Layer("T50__5")->description, "T50_\x8A\xDB" "5");
    EXPECT_EQ(drawing.header.at("$DWGCODEPAGE"), std::vector<std::string>{"ANSI_932"});
    // The radius of 2.5 shows that the die's text was read as a round hole of 5 mm, not as an
    // unknown shape. The sheet comes first, so the last entity is the hole.
    EXPECT_EQ(drawing.entities.back().radius, 2.5);
}

// Everything moves with the origin. The sheet's upper right corner is 1000 + 600, -50 + 300; the
// hole, 5 mm from the left and the top, is at 1005, 250 - 5; the second clamp's lower left corner
// is 1000 + 400, -50 - 10.
TEST(DiesDxf, AtAnOriginWithClamps) {
    DrawingPlace place;
    place.originX = 1000;
    place.originY = -50;
    place.clamps = {{100, -10, 180, 20}, {400, -10, 480, 20}};
    const PunchConditions conditions = test::Conditions(600, 300, 10, false);
    const DxfDrawing drawing = Drawn(test::HandGrid({{1}}, 10, conditions.Dies), conditions, place);
    std::vector<std::vector<std::pair<double, double>>> clamps;
    for (const DxfEntity& e : drawing.entities) {
        if (e.layer == "CLAMPS") clamps.push_back(e.points);
        if (e.layer == "SHEET") {
            EXPECT_EQ(e.points.at(2), (std::pair<double, double>{1600, 250}));
        }
        if (e.type == "CIRCLE") {
            EXPECT_EQ(e.points.at(0), (std::pair<double, double>{1005, 245}));
        }
    }
    ASSERT_EQ(clamps.size(), 2u);
    EXPECT_EQ(clamps[1].at(0), (std::pair<double, double>{1400, -60}));
    EXPECT_EQ(clamps[1].at(2), (std::pair<double, double>{1480, -30}));
    ASSERT_NE(drawing.Layer("CLAMPS"), nullptr);
    // The extents are those of the sheet: the clamps reach down to -60, yet the lower limit stays
    // at -50.
    EXPECT_EQ(drawing.header.at("$EXTMIN"), (std::vector<std::string>{"1000.0", "-50.0", "0.0"}));
}

// The centres are the punch data's: 0.75 is written 0.8, as the X word of the hole.
TEST(DiesDxf, CentresAreThePunchDatasWords) {
    // Half the pitch, 0.75, is exact in binary and lies between two tenths, so rounding shows:
    // with unrounded centres the corner below would be at 0.5, 0.625.
    PunchConditions conditions = test::Conditions(3, 1.5, 1.5, false, {"RE0.5x0.25=T1"});
    const HoleGrid grid = test::HandGrid({{1, 1}}, 1.5, conditions.Dies);
    const DxfDrawing drawing = Drawn(grid, conditions);
    // Entity 0 is the sheet's outline, so the first hole is entity 1.
    const DxfEntity& first = drawing.entities.at(1);
    EXPECT_EQ(first.points.at(0), (std::pair<double, double>{0.55, 0.675}));  // 0.8 - 0.25, 0.8 - 0.125
}

// The bound must hold for whatever sheet comes up, so sizes, pictures and shapes vary by round.
// The fixed seed makes a failure come back on the next run.
TEST(DiesDxf, SizeBoundHoldsAndBlocksMakeTheSameText) {
    std::mt19937 random(25);
    for (int round = 0; round < 40; ++round) {
        test::SeededSheet sheet = test::MakeSeededSheet(random);
        const char* shapes[] = {"D", "SQ", "RE2x", "OB3x", "OB0.5x", "X"};
        // The dies are renamed before the grid is built, so that grid and drawing work from the
        // same list. The shapes take turns: k = 2 gives RE2x3.25=T2, k = 5 gives X6.25=T5.
        for (std::size_t k = 0; k < sheet.conditions.Dies.size(); ++k) {
            sheet.conditions.Dies[k] = std::string(shapes[k % 6]) + std::to_string(k + 1) + ".25=T" + std::to_string(k);
        }
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        std::string text;
        MakeDiesDxfText(text, grid, sheet.conditions);
        EXPECT_LE(text.size(), DiesDxfSizeBound(grid, sheet.conditions));
        EXPECT_NO_THROW(test::ReadDxf(text));
        // The same writer also takes a receiver of blocks. The blocks put together must equal the
        // single string, so no text may be lost or doubled where one block ends.
        test::BlockRecorder blocks;
        MakeDiesDxfText(blocks, grid, sheet.conditions);
        EXPECT_EQ(blocks.text, text);
    }
}

// ezdxf, where Python has it, reads the drawing and its audit finds nothing to fix.
TEST(DiesDxf, EzdxfAuditsItClean) {
    const char* python = OMBRELO_PYTHON3;
    // A failed import gives a status other than 0, and so does a missing interpreter; either way
    // the test is skipped, not failed.
    if (std::system((std::string(python) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "Python's ezdxf is not installed (" << python << "): the audit is skipped";
    // The process number keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("ombrelo-ezdxf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PunchConditions conditions = EveryShapeConditions();
    conditions.Dies[0] = "\x8A\xDB" "5=T50";  // 丸5, a layer whose name and description differ
    DrawingPlace place;
    place.clamps = {{5, -5, 15, 5}};
    std::string text;
    MakeDiesDxfText(text, EveryShapeGrid(), conditions, place);
    // Binary, so that the bytes arrive as written. The temporary stream closes at the end of the
    // statement, so the file is complete before Python opens it.
    std::ofstream(folder / "dies.dxf", std::ios::binary) << text;
    // The script ends with 0 only if the audit has neither errors nor fixes: a file that ezdxf had
    // to repair silently counts as a failure too. The printed lines are what the test looks for
    // afterwards.
    std::ofstream(folder / "audit.py") << R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors: print("error:", e)
for f in auditor.fixes: print("fix:", f)
msp = doc.modelspace()
print("units", doc.units, doc.dxfversion)
print("entities", len(msp), sorted(set(e.dxftype() for e in msp)))
print("layer", doc.layers.get("T50__5").description)
sys.exit(1 if auditor.has_errors or auditor.has_fixes else 0)
)";
    const std::string output = (folder / "out.txt").string();
    const int status = std::system((std::string(python) + " " + (folder / "audit.py").string() + " " +
                                    (folder / "dies.dxf").string() + " >" + output + " 2>&1").c_str());
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The output is already in memory, and the folder goes before the first check, so a failing
    // check leaves no files behind.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("units 4 AC1015"), std::string::npos) << said;
    // The 17 entities are the sheet's outline, one clamp and 15 holes.
    EXPECT_NE(said.find("entities 17 ['CIRCLE', 'LWPOLYLINE', 'POINT']"), std::string::npos) << said;
    // The file holds the character as the two bytes 8A DB; ezdxf decodes them by the code page and
    // the script prints them as UTF-8, hence three other bytes here.
    EXPECT_NE(said.find("layer T50_\xE4\xB8\xB8" "5"), std::string::npos) << said;
}

// Text beyond ASCII as DXF's \U+ escapes, worked out by hand from the code points.
TEST(DiesDxf, UnicodeEscapesOfTheTexts) {
    struct Case {
        std::string utf8, written;
    } cases[] = {
        {"T50_D5", "T50_D5"},
        {"T50_\xE4\xB8\xB8" "5", "T50_\\U+4E385"},            // 丸 U+4E38, then "5"
        {"\xEF\xBD\xB1", "\\U+FF71"},                          // half-width katakana a
        {"\xC2\xB1" "0.1", "\\U+00B10.1"},                      // ±
        {"\xE2\x91\xA0\xE2\x91\xA1", "\\U+2460\\U+2461"},       // ① ②
        {"\xF0\x9F\x98\x80", "\\U+1F600"},                     // beyond the 16 bits: all its digits
        {"a\xE4\xB8", "a\\U+FFFD\\U+FFFD"},                     // a sequence cut short
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DxfUnicodeText(c.utf8), c.written) << c.utf8;
}

// With the dies' texts escaped, the file is ASCII alone ($DWGCODEPAGE as it was), so that a
// reader that takes it for UTF-8 reads it; a description too long for the group keeps its escapes
// whole; a die without a hole has no layer.
TEST(DiesDxf, EscapedTextsAndNoLayerForADieWithoutHoles) {
    PunchConditions conditions = EveryShapeConditions();
    HoleGrid grid = EveryShapeGrid();
    ASSERT_GT(grid.counts[1], 0);
    // Takes all holes of the second die away. The grid keeps the levels and the count per die
    // separately, the count at level - 1, so both have to change together.
    std::replace(grid.levels.begin(), grid.levels.end(), std::uint8_t{2}, std::uint8_t{0});
    grid.counts[1] = 0;
    DrawingPlace place;
    // One text per die, in the order of the dies. The list is filled completely first, so that the
    // two replaced below sit at the right index.
    for (const DieEntry& die : conditions.Dies) place.dieTexts.push_back(DieLayerText(die));
    place.dieTexts[0] = "T50_\\U+4E385";
    // Grows to 4 + 36 * 7 = 256 characters, one more than the 255 allowed. A plain cut would leave
    // the last escape without its final digit, so the whole escape has to go, leaving 249.
    std::string longText = "T51_";
    while (longText.size() < 250) longText += "\\U+4E38";
    place.dieTexts[2] = longText;
    std::string text;
    MakeDiesDxfText(text, grid, conditions, place);
    // The cast matters: where char is signed, bytes from 0x80 up are negative and would pass the
    // comparison.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    const DxfDrawing drawing = test::ReadDxf(text);
    EXPECT_EQ(drawing.header.at("$DWGCODEPAGE"), (std::vector<std::string>{"ANSI_932"}));
    // The names are worked out for all dies, the one without holes included, so that the indexes
    // still match the dies. The reserved names have to be the ones the drawing itself keeps free.
    const std::vector<std::string> names = DieLayerNames(conditions, {"0", "SHEET", "DEFPOINTS"});
    ASSERT_NE(drawing.Layer(names[0]), nullptr);
    EXPECT_EQ(drawing.Layer(names[0])->description, "T50_\\U+4E385");
    EXPECT_EQ(drawing.Layer(names[1]), nullptr);  // the die without a hole
    ASSERT_NE(drawing.Layer(names[2]), nullptr);
    const std::string& clipped = drawing.Layer(names[2])->description;
    EXPECT_LE(clipped.size(), 255u);
    EXPECT_EQ((clipped.size() - 4) % 7, 0u);  // whole escapes only
    EXPECT_EQ(clipped, longText.substr(0, clipped.size()));
    for (const DxfEntity& e : drawing.entities) EXPECT_NE(e.layer, names[1]);
}

// ezdxf reads the escapes back to the die's own text.
TEST(DiesDxf, EzdxfReadsTheEscapesBackToTheText) {
    const char* python = OMBRELO_PYTHON3;
    if (std::system((std::string(python) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "Python's ezdxf is not installed (" << python << "): the check is skipped";
    // The prefix differs from the audit test's, since both tests have the same process number when
    // they run in one process.
    const auto folder = std::filesystem::temp_directory_path() / ("ombrelo-ezdxf-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PunchConditions conditions = EveryShapeConditions();
    DrawingPlace place;
    for (const DieEntry& die : conditions.Dies) place.dieTexts.push_back(DieLayerText(die));
    // Gives T50_\U+4E385\U+FF71. The reader must take exactly four digits after the plus and leave
    // the 5 as text.
    place.dieTexts[0] = DxfUnicodeText("T50_\xE4\xB8\xB8" "5\xEF\xBD\xB1");  // 丸5ｱ
    std::string text;
    MakeDiesDxfText(text, EveryShapeGrid(), conditions, place);
    std::ofstream(folder / "dies.dxf", std::ios::binary) << text;
    // Decoding the bytes as UTF-8 raises an exception if any byte does not fit, which ends the
    // script with a status other than 0. Unlike the audit test, only errors count here, not fixes.
    std::ofstream(folder / "read.py") << R"(
import sys, ezdxf
from ezdxf import recover
open(sys.argv[1], 'rb').read().decode('utf-8')  # a reader that takes the file for UTF-8
doc, auditor = recover.readfile(sys.argv[1])
print("codepage", doc.header.get("$DWGCODEPAGE"))
for layer in doc.layers:
    if layer.dxf.name.startswith("T50"): print("layer", layer.description)
sys.exit(1 if auditor.has_errors else 0)
)";
    const std::string output = (folder / "out.txt").string();
    const int status = std::system((std::string(python) + " " + (folder / "read.py").string() + " " +
                                    (folder / "dies.dxf").string() + " >" + output + " 2>&1").c_str());
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("codepage ANSI_932"), std::string::npos) << said;
    // The line break at the end belongs to the check: nothing may follow the last character of the
    // description.
    EXPECT_NE(said.find("layer T50_\xE4\xB8\xB8" "5\xEF\xBD\xB1\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace ombrelo
