// SPDX-License-Identifier: GPL-3.0-or-later
// Parts made by the batch command: the holes measured against the drawing's own bend lines and
// outline, the dies' drawing audited by ezdxf, the cutting program read back by LinuxCNC's rs274,
// the punch data's note, and the refusals.
#include <array>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include "batch/batch.h"
#include "engine/report/sheet_drawing.h"
#include "support/dxf_reader.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;

struct Pt {
    double x, y;
};

// The closed polyline as points, each arc (its bulge) walked in steps of a degree at most.
std::vector<Pt> Flattened(const test::DxfEntity& polyline) {
    std::vector<Pt> points;
    const std::size_t n = polyline.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = polyline.points[i];
        const auto [x1, y1] = polyline.points[(i + 1) % n];
        const double b = polyline.bulges[i];
        points.push_back({x0, y0});
        if (b == 0.0) continue;
        const double theta = 4 * std::atan(b);  // signed
        const double chord = std::hypot(x1 - x0, y1 - y0);
        const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
        // The centre: the chord's middle, then along its normal.
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        const double h = r * std::cos(std::fabs(theta) / 2);
        const double side = (std::fabs(theta) > std::numbers::pi) == (b > 0) ? -1.0 : 1.0;
        const double cx = mx - side * h * (y1 - y0) / chord, cy = my + side * h * (x1 - x0) / chord;
        const double a0 = std::atan2(y0 - cy, x0 - cx);
        const int steps = static_cast<int>(std::ceil(std::fabs(theta) * 180 / std::numbers::pi));
        for (int k = 1; k < steps; ++k) {
            const double a = a0 + theta * k / steps;
            points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    }
    return points;
}

double SegmentDistance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool Inside(Pt p, const std::vector<Pt>& polygon) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Pt a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

class PartOutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        QImage image(50, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) image.setPixel(x, y, qRgb(250 - 5 * x, 250 - 5 * x, 250 - 5 * x));
        ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
    }
    struct Result {
        int code = -1;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result result;
        args.insert(args.begin(), picture);
        result.code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    // A 1000 x 600 sheet at pitch 6 with two round dies, and the arguments given.
    std::vector<std::string> Cassette(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--width", "1000", "--height", "600", "--pitch", "6", "--die", "D4.0=T40",
                                         "--die", "D2.0=T20", "--part", "cassette", "--face", "1000x600", "--flange", "40",
                                         "--thickness", "2", "--bend-radius", "2", "--k-factor", "0.33"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    test::TempDir dir;
    const std::string picture = dir.File("ramp.bmp");
};

// Every hole of the drawing, perforation and fixing alike, measured against the drawing's own
// bend lines and outline: its edge at least the bend clearance from each bend's face-side tangent
// line (half the allowance beyond the bend line, worked out by hand), the margin from the outline,
// and inside it.
TEST_F(PartOutputsTest, NoHoleNearABendOrOutsideTheOutline) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        double clearFromBendLine;  // clearance + BA / 2
        double fromOutline;        // the least a hole's edge keeps from the outline
        double width, height;      // of the flat, by hand
        std::size_t bends;
    };
    const Case cases[] = {
        {"cassette, round reliefs, fixing holes",
         {"--relief", "round:6", "--fixing", "D5.0=T50", "--fixing-inset", "15"}, 5 + 2.089159, 0.0, 1072.356636, 672.356636, 4},
        {"cassette, square reliefs, a margin wider than the clearance",
         {"--relief", "rect:5", "--margin", "12"}, 12 + 2.089159, 0.0, 1072.356636, 672.356636, 4},
        {"top fold at 1.5 mm, R 1, K 0.4, a margin of 8",
         {"--part", "top-fold", "--flange", "25", "--thickness", "1.5", "--bend-radius", "1", "--k-factor", "0.4", "--margin", "8"},
         8 + 1.256637, 8.0, 1000.0, 622.513274, 1},
        {"side returns at 120 degrees, clearance 9",
         {"--part", "side-returns", "--flange", "30", "--thickness", "1", "--bend-radius", "1", "--bend-angle", "120",
          "--bend-clear", "9"},
         9 + 1.392773, 0.0, 1000 + 60 - 2 * 4.142658, 600.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drawing = dir.File("part.dxf");
        const Result r = Run(Cassette([&] {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-o", drawing});
            return args;
        }()));
        ASSERT_EQ(r.code, 0) << r.err;
        const test::DxfDrawing dxf = test::ReadDxf(ReadBytes(drawing));
        EXPECT_NEAR(test::DxfNumber(dxf.header.at("$EXTMAX")[0]), c.width, 1e-4);
        EXPECT_NEAR(test::DxfNumber(dxf.header.at("$EXTMAX")[1]), c.height, 1e-4);
        std::vector<std::pair<Pt, Pt>> bends;
        std::vector<Pt> outline;
        std::vector<const test::DxfEntity*> holes;
        for (const test::DxfEntity& e : dxf.entities) {
            if (e.layer == "BEND") bends.push_back({{e.points[0].first, e.points[0].second}, {e.points[1].first, e.points[1].second}});
            else if (e.layer == "OUTLINE") outline = Flattened(e);
            else if (e.type == "CIRCLE") holes.push_back(&e);
        }
        ASSERT_EQ(bends.size(), c.bends);
        ASSERT_FALSE(outline.empty());
        ASSERT_GT(holes.size(), 100u);
        for (const test::DxfEntity* hole : holes) {
            const Pt centre{hole->points[0].first, hole->points[0].second};
            ASSERT_TRUE(Inside(centre, outline)) << hole->layer << " at " << centre.x << ", " << centre.y;
            for (const auto& [a, b] : bends)
                ASSERT_GE(SegmentDistance(centre, a, b) - hole->radius, c.clearFromBendLine - 1e-4)
                    << hole->layer << " at " << centre.x << ", " << centre.y;
            for (std::size_t i = 0; i < outline.size(); ++i)
                ASSERT_GE(SegmentDistance(centre, outline[i], outline[(i + 1) % outline.size()]) - hole->radius, c.fromOutline - 1e-4)
                    << hole->layer << " at " << centre.x << ", " << centre.y;
        }
    }
}

// ezdxf reads the part's drawing, finds nothing to fix, and sees its layers, the bends dashed.
TEST_F(PartOutputsTest, TheDiesDrawingPassesEzdxfsAuditWithThePartsLayers) {
    const char* python = OMBRELO_PYTHON3;
    if (std::system((std::string(python) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "Python's ezdxf is not installed (" << python << "): the audit is skipped";
    const std::string drawing = dir.File("part.dxf");
    ASSERT_EQ(Run(Cassette({"--relief", "round:6", "--fixing", "D5.0=T50", "--fixing-inset", "15", "-o", drawing})).code, 0);
    std::ofstream(dir.File("audit.py")) << R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors: print("error:", e)
for f in auditor.fixes: print("fix:", f)
layers = {layer.dxf.name: layer.dxf.linetype for layer in doc.layers}
for name in ("OUTLINE", "BEND", "NOTCH", "MARK", "FIX_T50_D5.0", "T40_D4.0", "T20_D2.0"):
    if name not in layers: print("no layer", name)
if layers.get("BEND") != "DASHED" or "DASHED" not in doc.linetypes: print("the bends are not dashed")
kinds = sorted((e.dxftype(), e.dxf.layer) for e in doc.modelspace() if e.dxf.layer in ("OUTLINE", "BEND", "MARK"))
want = [("LINE", "BEND")] * 4 + [("LWPOLYLINE", "OUTLINE"), ("TEXT", "MARK")]
if kinds != want: print("entities:", kinds)
texts = [e.dxf.text for e in doc.modelspace().query("TEXT")]
if texts != ["P-001"]: print("mark:", texts)
sys.exit(1 if auditor.has_errors or auditor.has_fixes or len(sys.argv) < 2 else 0)
)";
    const std::string report = dir.File("audit.txt");
    const int status = std::system((std::string(python) + " " + dir.File("audit.py") + " " + drawing + " >" + report + " 2>&1").c_str());
    const std::string said = ReadBytes(report);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");
}

// The feed moves of a program as LinuxCNC's interpreter reads it: rs274's canonical calls.
struct Canon {
    std::vector<std::string> lines;
};

std::vector<double> Arguments(const std::string& line) {
    std::vector<double> values;
    const std::size_t open = line.find('('), close = line.rfind(')');
    std::stringstream in(line.substr(open + 1, close - open - 1));
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stod(item));
    return values;
}

// The outline's cut read back by rs274: every hole cut before it, its feed moves as long as the
// offset outline (by hand: the flat's perimeter, each of the eight outer corners rounded by a
// quarter circle of half the kerf, each of the four inner corners shortened by twice it) plus the
// lead-in less the tabs, and the cut started once and once again after each tab.
TEST_F(PartOutputsTest, TheCutReadBackByRs274CutsTheOutlineLastWithItsTabs) {
    const std::string rs274 = "/usr/bin/rs274";
    if (::access(rs274.c_str(), X_OK) != 0) GTEST_SKIP() << "LinuxCNC's rs274 (linuxcnc-uspace) is not installed";
    struct Case {
        int tabs;
        double tabWidth, kerf, leadIn;
    };
    for (const Case& c : {Case{4, 2.0, 0.2, 0.5}, Case{0, 2.0, 0.3, 1.0}, Case{7, 3.5, 0.2, 0.5}}) {
        SCOPED_TRACE(c.tabs);
        const std::string program = dir.File("part.ngc");
        const Result r = Run(Cassette({"--tabs", std::to_string(c.tabs), "--tab-width", std::to_string(c.tabWidth), "--kerf",
                                       std::to_string(c.kerf), "--lead-in", std::to_string(c.leadIn), "-o", program}));
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string canon = dir.File("part.canon");
        ASSERT_EQ(std::system((rs274 + " -g " + program + " " + canon + " </dev/null >/dev/null 2>&1").c_str()), 0);
        std::ifstream in(canon);
        std::string line;
        double x = 0, y = 0, length = 0;
        bool outline = false;
        int starts = 0, holesAfter = 0, comments = 0;
        while (std::getline(in, line)) {
            if (line.find("COMMENT(\"OUTLINE") != std::string::npos) outline = true, ++comments;
            if (!outline) continue;
            if (line.find("COMMENT(") != std::string::npos && line.find("OUTLINE") == std::string::npos) ++holesAfter;
            if (line.find("START_SPINDLE") != std::string::npos) ++starts;
            const bool feed = line.find("STRAIGHT_FEED(") != std::string::npos, arc = line.find("ARC_FEED(") != std::string::npos;
            const bool traverse = line.find("STRAIGHT_TRAVERSE(") != std::string::npos;
            if (!feed && !arc && !traverse) continue;
            const std::vector<double> v = Arguments(line);
            if (feed) length += std::hypot(v[0] - x, v[1] - y);
            if (arc) {
                // End, centre, turns (above 0 counter-clockwise).
                const double r0 = std::hypot(x - v[2], y - v[3]);
                double sweep = std::atan2(v[1] - v[3], v[0] - v[2]) - std::atan2(y - v[3], x - v[2]);
                if (v[4] > 0 && sweep <= 0) sweep += 2 * std::numbers::pi;
                if (v[4] < 0 && sweep >= 0) sweep -= 2 * std::numbers::pi;
                length += r0 * std::fabs(sweep);
            }
            x = v[0], y = v[1];
        }
        EXPECT_EQ(comments, 1);
        EXPECT_EQ(holesAfter, 0);
        EXPECT_EQ(starts, 1 + c.tabs);
        const double d = c.kerf / 2;
        const double perimeter = 2 * (1072.356636 + 672.356636);
        EXPECT_NEAR(length, perimeter + 8 * (std::numbers::pi / 2) * d - 4 * 2 * d + c.leadIn - c.tabs * c.tabWidth, 0.01);
    }
}

// The punch data only perforates, and says in its head that the outline is the shop's to cut.
TEST_F(PartOutputsTest, ThePunchDataSaysTheOutlineIsLeftToTheContourTools) {
    const std::string data = dir.File("part.nct");
    ASSERT_EQ(Run(Cassette({"-o", data})).code, 0);
    const std::string text = ReadBytes(data);
    const std::size_t head = text.find("(X1072.3566");
    ASSERT_NE(head, std::string::npos);
    const std::size_t note = text.find('\n', head) + 1;
    EXPECT_EQ(text.substr(note, text.find('\n', note) + 1 - note),
              "(P-001 CASSETTE FLAT 1072.3566X672.3566 PERFORATION ONLY, OUTLINE LEFT TO THE CONTOUR TOOLS)\n");
}

// Through a post the program says it too: in the classic head ({header}), which makes the
// classic file again, or as a line of its own ({note}), each panel of a façade with its own mark;
// a plain sheet's {note} is no line, and a post that has room for neither is told of.
TEST_F(PartOutputsTest, ThePunchDataThroughAPostSaysItToo) {
    const std::string classic = dir.File("classic.nct"), through = dir.File("through.nct");
    std::filesystem::create_directory(dir.Path() / "bin" / "posts");
    ASSERT_EQ(Run(Cassette({"-o", classic})).code, 0);
    test::WriteBytes(dir.File("bin/posts/wrapped.post"), "[start]\n{start.nct}\n{header}\n[end]\n{stop.nct}\n");
    Result r = Run(Cassette({"-o", through, "--post", "wrapped"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(ReadBytes(through) == ReadBytes(classic));

    test::WriteBytes(dir.File("bin/posts/noted.post"), "[start]\n%\nO{program}\n{note}\nG90\n[end]\nM30\n%\n");
    const std::string note = "(P-001 CASSETTE FLAT 1072.3566X672.3566 PERFORATION ONLY, OUTLINE LEFT TO THE CONTOUR TOOLS)\n";
    r = Run(Cassette({"-o", through, "--post", "noted"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(through).substr(0, 9 + note.size()), "%\nO1\n" + note + "G90\n");
    EXPECT_EQ(r.err.find("{note}"), std::string::npos);
    // A plain sheet: no line at all.
    r = Run({"--width", "1000", "--height", "600", "--pitch", "6", "--die", "D4.0=T40", "-o", through, "--post", "noted"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(through).substr(0, 10), "%\nO1\nG90\nX");
    // A façade: each panel its mark.
    r = Run(Cassette({"--panels", "2x1", "-o", through, "--post", "noted"}));
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* id : {"R1C1", "R1C2"}) {
        const std::string text = ReadBytes(dir.File(std::string("through-") + id + ".nct"));
        const std::string mark = std::string(id) == "R1C1" ? "(P-001 " : "(P-002 ";
        EXPECT_EQ(text.substr(text.find('\n', 2) + 1, mark.size()), mark) << id;
    }

    test::WriteBytes(dir.File("bin/posts/bare.post"), "[start]\n%\n[end]\n%\n");
    r = Run(Cassette({"-o", through, "--post", "bare"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the post bare writes neither {header} nor {note}"));
    EXPECT_EQ(ReadBytes(through).find("CONTOUR TOOLS"), std::string::npos);
}

// The preview of a façade of parts draws each panel's bend lines as the window does. Face 1000 x
// 600, flanges 40, t 2, R 2, K 0.33: the allowance pi/2 x 2.66 = 4.178318, the setback R + t = 4;
// each bend line lies half the allowance before the face-side tangent line, 4 - 2.089159 =
// 1.910841 mm in from its panel's edge. At 2 px per mm the second panel's left bend is the pixel
// column 2 x 1001.910841 = 2003, dashed down the panel; 4 mm beyond it no line.
TEST_F(PartOutputsTest, TheFacadesPreviewDrawsEachPanelsBends) {
    const std::string png = dir.File("facade.png");
    const Result r = Run(Cassette({"--panels", "2x1", "--preview", png, "--preview-size", "4000x1200"}));
    ASSERT_EQ(r.code, 0) << r.err;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 4000);
    ASSERT_EQ(image.height(), 1200);
    const QRgb bend = ColoursFor(Lighting::Front).margin;
    const auto count = [&](int x) {  // the pixels of the column in the bend's colour, smoothed edges too
        int n = 0;
        for (int y = 100; y < 1100; ++y) {
            const QRgb a = image.pixel(x, y);
            n += std::abs(qRed(a) - qRed(bend)) < 24 && std::abs(qGreen(a) - qGreen(bend)) < 24 && std::abs(qBlue(a) - qBlue(bend)) < 24;
        }
        return n;
    };
    for (const double at : {1.910841, 1000.0 - 1.910841, 1000.0 + 1.910841, 2000.0 - 1.910841}) {
        const int x = static_cast<int>(std::floor(at * 2.0));
        EXPECT_GT(count(x), 200) << at;
        EXPECT_LT(count(x), 900) << at;  // dashed, not solid
    }
    EXPECT_EQ(count(2 * 1006), 0);
}

// Faults of the part: exit 2, the value named, nothing written.
TEST_F(PartOutputsTest, RefusalsNameTheValueAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--bend-radius", "-1"}, "--bend-radius needs a number from 0 to 100: -1"},
        {{"--k-factor", "0.8"}, "--k-factor needs a number from 0 to 0.5: 0.8"},
        {{"--flange", "3"}, "The flange of 3 mm on the top is not longer than its bend's setback of 4 mm"},
        {{"--relief", "round:90"}, "The corner relief of 90 mm does not fit the flanges"},
        {{"--relief", "oval:4"}, "--relief needs none, rect:SIZE or round:SIZE"},
        {{"--face", "16x600"}, "leave no room to perforate on the face of 16 x 600 mm"},
        {{"--face", "7x600"}, "The bends' setbacks of 4 mm leave nothing of the face of 7 x 600 mm"},
        {{"--part", "box"}, "--part: not one of flat, top-fold, side-returns, cassette: box"},
        {{"--flanges", "40,40,40"}, "--flanges needs TOP,RIGHT,BOTTOM,LEFT"},
        {{"--part", "top-fold", "--flanges", "20,0,20,0"}, "A top-fold part has no flange on the bottom: 20 mm"},
        {{"--fixing", "D9.0=T90", "--fixing-inset", "33"}, "Fixing holes 33 mm in on the bottom flange come closer than 5 mm to its bend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> args = Cassette(c.args);
        args.insert(args.end(), {"-o", dir.File("part.nct")});
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr(c.said));
        EXPECT_FALSE(std::filesystem::exists(dir.File("part.nct")));
    }
    // A part's option without a part.
    const Result alone = Run({"--width", "100", "--flange", "20", "-o", dir.File("part.nct")});
    EXPECT_EQ(alone.code, 2);
    EXPECT_THAT(alone.err, HasSubstr("the part's options need --part FORM or --part-dxf FILE"));
}

// The [PART] section makes the part as the options do; its faults are warnings and defaults.
TEST_F(PartOutputsTest, TheSettingsSectionMakesThePart) {
    test::WriteBytes(dir.File("bin/ombrelo.ini"),
                     "[PART]\nForm=cassette\nFace=1000x600\nFlange=40\nThickness=2\nBendRadius=2\nKFactor=0.33\nTabs=two\n");
    const std::string fromSettings = dir.File("settings.nct"), fromOptions = dir.File("options.nct");
    const Result r = Run({"--width", "1000", "--height", "600", "--pitch", "6", "--die", "D4.0=T40", "-o", fromSettings});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("[PART] Tabs=two: not a number from 0 to 100; the default is used"));
    test::WriteBytes(dir.File("bin/ombrelo.ini"), "");
    ASSERT_EQ(Run({"--width", "1000", "--height", "600", "--pitch", "6", "--die", "D4.0=T40", "--part", "cassette", "--flange",
                   "40", "--thickness", "2", "--bend-radius", "2", "-o", fromOptions})
                  .code,
              0);
    EXPECT_TRUE(ReadBytes(fromSettings) == ReadBytes(fromOptions));
    EXPECT_NE(ReadBytes(fromOptions).find("(X1072.3566"), std::string::npos);
}

}  // namespace
}  // namespace ombrelo

namespace ombrelo {
namespace {

// A façade of cassettes: every panel a part with its mark, and the layout's schedule checked
// against the panels' own files (their hits counted by command) and against the weight and cut
// length worked out by hand: the flat less its four corner notches of 40.178318 mm and its holes,
// 2 mm of a material of 8000 kg/m³; the outline as long as the flat's perimeter.
TEST_F(PartOutputsTest, AFacadeOfPartsSchedulesEveryPanel) {
    const std::string material = dir.File("dense.ini");
    test::WriteBytes(material, "[MATERIAL]\nName=Dense\nDensity=8000\n");
    const std::string data = dir.File("wall.nct");
    const Result r = Run(Cassette({"--panels", "2x2", "--joint", "10", "--fixing", "D5.0=T50", "--fixing-inset", "15",
                                   "--material-profile", material, "-o", data}));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream csv(ReadBytes(dir.File("wall-layout.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "id,row,column,x,y,hits,open_area_percent,estimated_seconds,mark,face_width,face_height,flat_width,"
                    "flat_height,hits_T40,hits_T20,hits_fixing,weight_kg,cut_length_mm");
    const double w = 1072.356636, h = 672.356636, notch = 40.178318;
    int panels = 0;
    std::int64_t scheduled = 0, punched = 0;
    while (std::getline(csv, line)) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        ASSERT_EQ(f.size(), 18u) << line;
        ++panels;
        SCOPED_TRACE(f[0]);
        EXPECT_EQ(f[8], "P-00" + std::to_string(panels));
        EXPECT_EQ(f[9] + "x" + f[10], "1000x600");
        EXPECT_EQ(f[11] + "x" + f[12], "1072.3566x672.3566");
        // The panel's own file, its hits counted by the command in force.
        const std::string text = ReadBytes(dir.File("wall-" + f[0] + ".nct"));
        EXPECT_NE(text.find("(" + f[8] + " CASSETTE FLAT"), std::string::npos);
        std::map<std::string, std::int64_t> hits;
        std::string command;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            if (l.empty() || (l[0] != 'X' && l[0] != 'Y')) continue;
            const std::size_t t = l.find('T');
            if (t != std::string::npos) command = l.substr(t);
            ++hits[command];
        }
        EXPECT_EQ(std::stoll(f[13]), hits["T40"]);
        EXPECT_EQ(std::stoll(f[14]), hits["T20"]);
        EXPECT_EQ(std::stoll(f[15]), hits["T50"]);
        EXPECT_EQ(std::stoll(f[5]), hits["T40"] + hits["T20"] + hits["T50"]);
        scheduled += std::stoll(f[5]);
        punched += hits["T40"] + hits["T20"] + hits["T50"];
        const double holes = std::numbers::pi * (4.0 * std::stoll(f[13]) + 1.0 * std::stoll(f[14]) + 6.25 * std::stoll(f[15]));
        EXPECT_NEAR(std::stod(f[16]), (w * h - 4 * notch * notch - holes) * 2.0 * 8000 * 1e-9, 0.0006);
        EXPECT_NEAR(std::stod(f[17]), 2 * (w + h), 0.006);
    }
    EXPECT_EQ(panels, 4);
    EXPECT_EQ(scheduled, punched);
}

}  // namespace
}  // namespace ombrelo

namespace ombrelo {
namespace {

// A façade of cassettes from a schedule, each panel its own face: the layout's places worked out
// by hand from the columns' widths (1000, 800) and the rows' heights (600, 500), each row's faces,
// flat sizes (the face and 72.356636), weight and cut length by hand, its hits those of the
// panel's own file; the sums of the schedule the files' sums. The layout written reads back as
// the schedule and makes the same files. And the schedule's faults.
TEST_F(PartOutputsTest, AScheduleGivesEachPanelItsOwnFace) {
    const std::string material = dir.File("dense.ini");
    test::WriteBytes(material, "[MATERIAL]\nName=Dense\nDensity=8000\n");
    const std::string schedule = dir.File("faces.csv");
    test::WriteBytes(schedule, "row,column,face_width,face_height\n1,1,1000,600\n1,2,800,600\n2,1,1000,500\n2,2,700,400\n");
    const std::string data = dir.File("wall.nct");
    const std::vector<std::string> wall = {"--panels", "2x2", "--joint", "10", "--fixing", "D5.0=T50", "--fixing-inset", "15",
                                           "--material-profile", material, "-o", data};
    std::vector<std::string> args = Cassette(wall);
    args.insert(args.end(), {"--schedule", schedule});
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string layout = ReadBytes(dir.File("wall-layout.csv"));
    std::istringstream csv(layout);
    std::string line;
    std::getline(csv, line);
    const struct {
        const char* id;
        const char* x;
        const char* y;
        double w, h;
    } expected[] = {{"R1C1", "0", "510", 1000, 600}, {"R1C2", "1010", "510", 800, 600}, {"R2C1", "0", "0", 1000, 500},
                    {"R2C2", "1010", "0", 700, 400}};
    const double notch = 40.178318, grow = 72.356636;
    std::int64_t scheduledHits = 0, punchedHits = 0;
    double scheduledWeight = 0, weighed = 0;
    std::map<std::string, std::string> files;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        ASSERT_TRUE(std::getline(csv, line));
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        ASSERT_EQ(f.size(), 18u) << line;
        EXPECT_EQ(f[0], e.id);
        EXPECT_EQ(f[3] + "," + f[4], std::string(e.x) + "," + e.y);
        EXPECT_EQ(std::stod(f[9]), e.w);
        EXPECT_EQ(std::stod(f[10]), e.h);
        const double w = e.w + grow, h = e.h + grow;
        EXPECT_NEAR(std::stod(f[11]), w, 1e-4);
        EXPECT_NEAR(std::stod(f[12]), h, 1e-4);
        const std::string text = ReadBytes(dir.File(std::string("wall-") + e.id + ".nct"));
        files[e.id] = text;
        char flat[64];
        std::snprintf(flat, sizeof flat, " CASSETTE FLAT %.4fX%.4f ", w, h);
        EXPECT_NE(text.find("(" + f[8] + flat), std::string::npos) << flat;
        std::map<std::string, std::int64_t> hits;
        std::string command;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            if (l.empty() || (l[0] != 'X' && l[0] != 'Y')) continue;
            const std::size_t t = l.find('T');
            if (t != std::string::npos) command = l.substr(t);
            ++hits[command];
        }
        EXPECT_EQ(std::stoll(f[13]), hits["T40"]);
        EXPECT_EQ(std::stoll(f[14]), hits["T20"]);
        EXPECT_EQ(std::stoll(f[15]), hits["T50"]);
        EXPECT_GT(hits["T50"], 8);
        EXPECT_EQ(std::stoll(f[5]), hits["T40"] + hits["T20"] + hits["T50"]);
        const double holes = std::numbers::pi * (4.0 * hits["T40"] + 1.0 * hits["T20"] + 6.25 * hits["T50"]);
        const double weight = (w * h - 4 * notch * notch - holes) * 2.0 * 8000 * 1e-9;
        EXPECT_NEAR(std::stod(f[16]), weight, 0.0006);
        EXPECT_NEAR(std::stod(f[17]), 2 * (w + h), 0.006);
        scheduledHits += std::stoll(f[5]);
        punchedHits += hits["T40"] + hits["T20"] + hits["T50"];
        scheduledWeight += std::stod(f[16]);
        weighed += weight;
    }
    EXPECT_FALSE(std::getline(csv, line));
    EXPECT_EQ(scheduledHits, punchedHits);
    EXPECT_NEAR(scheduledWeight, weighed, 4 * 0.0006);

    // The layout as the schedule: the same panels.
    const std::string again = dir.File("again.csv");
    test::WriteBytes(again, layout);
    args = Cassette(wall);
    args.insert(args.end(), {"--schedule", again});
    ASSERT_EQ(Run(args).code, 0);
    for (const auto& [id, text] : files) EXPECT_TRUE(ReadBytes(dir.File("wall-" + id + ".nct")) == text) << id;

    // Faults: exit 2 for what the conditions ask, exit 1 for the file; nothing written.
    const std::string bad = dir.File("bad.csv");
    const struct {
        std::string text;
        std::vector<std::string> args;
        int code;
        std::string said;
    } faults[] = {
        {"row,column,face_width,face_height\n1,1,1000,600\n", {"--schedule", bad}, 2, "give the panels (--panels CxR)"},
        {"row,column,face_width,face_height\n1,1,1000,600\n1,2,800,600\n2,1,1000,500\n",
         {"--panels", "2x2", "--schedule", bad}, 1, bad + ": the panel R2C2 of the facade is not in the schedule"},
        {"row,column,face_width,face_height\n1,1,1000,600\n1,2,8OO,600\n", {"--panels", "2x1", "--schedule", bad}, 1,
         bad + ", line 3: face_width \"8OO\" is not a length from 0.01 to 100000 mm"},
        {"row,column,face_width,face_height\n1,1,1000,600\n1,2,7,600\n", {"--panels", "2x1", "--schedule", bad}, 2,
         bad + ", line 3: the panel R1C2: The bends' setbacks of 4 mm leave nothing of the face of 7 x 600 mm"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.said);
        test::WriteBytes(bad, fault.text);
        std::vector<std::string> given = Cassette(fault.args);
        given.insert(given.end(), {"-o", dir.File("refused.nct")});
        const Result refused = Run(given);
        EXPECT_EQ(refused.code, fault.code);
        EXPECT_THAT(refused.err, HasSubstr(fault.said));
        EXPECT_FALSE(std::filesystem::exists(dir.File("refused-R1C1.nct")));
    }
}

}  // namespace
}  // namespace ombrelo

namespace ombrelo {
namespace {

// A drawn part: a 600 x 400 outline with corners rounded to 20 mm (arcs as bulges), a round
// cut-out of 50 mm about (300, 200) on another layer, and two bend lines at x = 50 and 550.
// The outline is one closed polyline, or (`lines`) four lines and four arcs joined end to end.
std::string PartDrawing(const std::string& bendLayer = "BEND", bool closed = true, double bendY = 0.0, bool lines = false) {
    const double b = std::tan(std::numbers::pi / 8);  // a quarter circle
    std::ostringstream d;
    d << "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    if (lines) {
        const double sides[4][4] = {{20, 0, 580, 0}, {600, 20, 600, 380}, {580, 400, 20, 400}, {0, 380, 0, 20}};
        const double arcs[4][3] = {{580, 20, 270}, {580, 380, 0}, {20, 380, 90}, {20, 20, 180}};
        for (int k = 0; k < 4; ++k) {
            d << "  0\nLINE\n  8\nOUTLINE\n 10\n" << sides[k][0] << "\n 20\n" << sides[k][1] << "\n 11\n" << sides[k][2] << "\n 21\n"
              << sides[k][3] << "\n";
            d << "  0\nARC\n  8\nOUTLINE\n 10\n" << arcs[k][0] << "\n 20\n" << arcs[k][1] << "\n 40\n20\n 50\n" << arcs[k][2]
              << "\n 51\n" << arcs[k][2] + 90 << "\n";
        }
    } else {
        d << "  0\nLWPOLYLINE\n  8\nOUTLINE\n 90\n8\n 70\n" << (closed ? 1 : 0) << "\n";
        const double corners[8][3] = {{20, 0, 0}, {580, 0, b}, {600, 20, 0}, {600, 380, b},
                                      {580, 400, 0}, {20, 400, b}, {0, 380, 0}, {0, 20, b}};
        for (const auto& c : corners) {
            d << " 10\n" << c[0] << "\n 20\n" << c[1] << "\n";
            if (c[2] != 0) d << " 42\n" << c[2] << "\n";
        }
    }
    d << "  0\nCIRCLE\n  8\nHOLES\n 10\n300\n 20\n200\n 40\n50\n";
    for (double x : {50.0, 550.0}) d << "  0\nLINE\n  8\n" << bendLayer << "\n 10\n" << x << "\n 20\n" << bendY << "\n 11\n" << x << "\n 21\n400\n";
    d << "  0\nENDSEC\n  0\nEOF\n";
    return d.str();
}

// The holes of a drawn part measured by the test's own plain geometry against the part as drawn:
// inside the rounded outline by the margin, outside the cut-out by the margin, the bend
// clearance from both bend lines; the cut-out cut before the outline. The outline drawn as one
// polyline with bulges, and as lines and arcs.
TEST_F(PartOutputsTest, ADrawnPartWithArcsACutOutAndTwoBends) {
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "lines and arcs" : "a polyline");
        const std::string drawing = dir.File("drawn.dxf");
        test::WriteBytes(drawing, PartDrawing("BEND", true, 0.0, lines));
        const std::string out = dir.File("drawn-out.dxf");
        const Result r = Run({"--width", "600", "--pitch", "6", "--die", "D4.0=T40", "--die", "D2.0=T20", "--part-dxf", drawing,
                              "--margin", "7", "--bend-clear", "9", "-o", out});
        ASSERT_EQ(r.code, 0) << r.err;
        const test::DxfDrawing dxf = test::ReadDxf(ReadBytes(out));
        EXPECT_NEAR(test::DxfNumber(dxf.header.at("$EXTMAX")[0]), 600.0, 1e-9);
        EXPECT_NEAR(test::DxfNumber(dxf.header.at("$EXTMAX")[1]), 400.0, 1e-9);
        std::size_t holes = 0, contours = 0, bends = 0;
        for (const test::DxfEntity& e : dxf.entities) {
            if (e.layer == "OUTLINE") ++contours;
            if (e.layer == "BEND") ++bends;
            if (e.type != "CIRCLE") continue;
            ++holes;
            const double x = e.points[0].first, y = e.points[0].second, rad = e.radius;
            // The rounded rectangle: inside by 7 mm means inside the rectangle shrunk by 7 + r, its
            // corners the arcs' centres' circles shrunk alike.
            const double cx = std::clamp(x, 20.0, 580.0), cy = std::clamp(y, 20.0, 380.0);
            const bool inCorner = (x < 20 || x > 580) && (y < 20 || y > 380);
            const double fromEdge = inCorner ? 20.0 - std::hypot(x - cx, y - cy) : std::min({x, 600 - x, y, 400 - y});
            ASSERT_GE(fromEdge - rad, 7.0 - 1e-4) << x << ", " << y;
            ASSERT_GE(std::hypot(x - 300, y - 200) - 50 - rad, 7.0 - 1e-4) << x << ", " << y;
            ASSERT_GE(std::min(std::fabs(x - 50), std::fabs(x - 550)) - rad, 9.0 - 1e-4) << x << ", " << y;
        }
        EXPECT_GT(holes, 1000u);
        EXPECT_EQ(contours, 2u);  // the cut-out and the outline
        EXPECT_EQ(bends, 2u);

        // The cutting program: the cut-out's offset circle before the outline's.
        const std::string program = dir.File("drawn.ngc");
        ASSERT_EQ(Run({"--width", "600", "--pitch", "6", "--die", "D4.0=T40", "--part-dxf", drawing, "-o", program}).code, 0);
        const std::string text = ReadBytes(program);
        const std::size_t outline = text.find("(OUTLINE: 2 contours");
        ASSERT_NE(outline, std::string::npos);
        // Its first cut starts at the cut-out, within 51 mm of its centre.
        const std::size_t rapid = text.find("G0 X", outline);
        ASSERT_NE(rapid, std::string::npos);
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + rapid, "G0 X%lf Y%lf", &x, &y), 2);
        EXPECT_LT(std::hypot(x - 300, y - 200), 51.0);

        // With plasma: the part's contours are cut as the holes are, the torch's power on the line
        // that turns it on, down to its cut height after the pierce, up to its pierce height after.
        ASSERT_EQ(Run({"--width", "600", "--pitch", "6", "--die", "D4.0=T40", "--part-dxf", drawing, "-o", program, "--cut", "plasma",
                       "--power", "70", "--pierce-height", "3.8", "--cut-height", "1.5"})
                      .code,
                  0);
        const std::string plasma = ReadBytes(program);
        auto count = [](const std::string& text, const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        const std::string cut = plasma.substr(plasma.find("(OUTLINE: 2 contours"));
        EXPECT_EQ(count(cut, "\nM3"), 3u);  // the two contours' and M30
        EXPECT_EQ(count(cut, "\nM3 S70.0\nG4 P0.5\nG1 Z1.5\n"), 2u);
        EXPECT_EQ(count(cut, "\nM5"), 2u);
        EXPECT_EQ(count(cut, "\nM5\nG0 Z3.8\n"), 2u);
        // Every hole's the same.
        EXPECT_EQ(count(plasma, "\nM3 S70.0\nG4 P0.5\nG1 Z1.5\n"), count(plasma, "\nM3") - 1);
        EXPECT_EQ(count(plasma, "\nM5\nG0 Z3.8\n"), count(plasma, "\nM5"));
    }
}

// How far a point lies inside the drawing's rounded 600 x 400 outline (below 0 outside it).
double InsideRounded(double x, double y) {
    const double cx = std::clamp(x, 20.0, 580.0), cy = std::clamp(y, 20.0, 380.0);
    const bool inCorner = (x < 20 || x > 580) && (y < 20 || y > 380);
    return inCorner ? 20.0 - std::hypot(x - cx, y - cy) : std::min({x, 600 - x, y, 400 - y});
}

// A drawn part's fixing holes, measured in its dies' drawing by the test's own geometry: along its
// two flanges' edges (beyond the bends at 50 and 550), 15 mm in, their edges the bend clearance
// from the bends, no perforation hole touching one. A façade of the drawn part: every panel the
// part with its mark, every hit of its punch data inside the outline and clear of the bends.
TEST_F(PartOutputsTest, ADrawnPartsFixingHolesAndAFacadeOfIt) {
    const std::string drawing = dir.File("drawn.dxf");
    test::WriteBytes(drawing, PartDrawing());
    const std::string out = dir.File("fixed.dxf");
    Result r = Run({"--width", "600", "--pitch", "6", "--die", "D4.0=T40", "--part-dxf", drawing, "--bend-clear", "9", "--fixing",
                    "D5.0=T50", "--fixing-inset", "15", "--fixing-spacing", "100", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<Pt> fixing, perforation;
    for (const test::DxfEntity& e : test::ReadDxf(ReadBytes(out)).entities) {
        if (e.type != "CIRCLE") continue;
        const bool fixes = e.layer.rfind("FIX_", 0) == 0;
        (fixes ? fixing : perforation).push_back({e.points[0].first, e.points[0].second});
        if (fixes) {
            EXPECT_NEAR(e.radius, 2.5, 1e-9);
        }
    }
    ASSERT_EQ(fixing.size(), 10u);
    for (const Pt& f : fixing) {
        EXPECT_TRUE(std::fabs(f.x - 15) < 1e-4 || std::fabs(f.x - 585) < 1e-4) << f.x << ", " << f.y;
        EXPECT_GE(InsideRounded(f.x, f.y), 15.0 - 1e-4) << f.x << ", " << f.y;
        EXPECT_GE(std::min(std::fabs(f.x - 50), std::fabs(f.x - 550)) - 2.5, 9.0 - 1e-4);
        for (const Pt& p : perforation) ASSERT_GE(std::hypot(p.x - f.x, p.y - f.y), 2.0 + 2.5) << p.x << ", " << p.y;
    }
    EXPECT_GT(perforation.size(), 1000u);

    const std::string wall = dir.File("wall.nct");
    r = Run({"--width", "600", "--pitch", "6", "--die", "D4.0=T40", "--part-dxf", drawing, "--margin", "7", "--bend-clear", "9",
             "--panels", "2x1", "--joint", "20", "-o", wall});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream csv(ReadBytes(dir.File("wall-layout.csv")));
    std::string line;
    std::getline(csv, line);
    int panels = 0;
    std::int64_t total = 0;
    while (std::getline(csv, line)) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        ASSERT_GE(f.size(), 13u) << line;
        ++panels;
        SCOPED_TRACE(f[0]);
        EXPECT_EQ(f[4], "0");
        EXPECT_EQ(f[3], panels == 1 ? "0" : "620");
        EXPECT_EQ(f[8], "P-00" + std::to_string(panels));
        EXPECT_EQ(f[9] + "x" + f[10] + " " + f[11] + "x" + f[12], "600x400 600.0000x400.0000");
        const std::string text = ReadBytes(dir.File("wall-" + f[0] + ".nct"));
        EXPECT_NE(text.find("(" + f[8] + " DRAWN FLAT 600.0X400.0 PERFORATION ONLY"), std::string::npos);
        std::istringstream lines(text);
        std::int64_t hits = 0;
        double x = 0, y = 0;
        for (std::string l; std::getline(lines, l);) {
            if (l.empty() || (l[0] != 'X' && l[0] != 'Y')) continue;
            if (const std::size_t at = l.find('X'); at != std::string::npos) x = std::stod(l.substr(at + 1));
            if (const std::size_t at = l.find('Y'); at != std::string::npos) y = std::stod(l.substr(at + 1));
            ++hits;
            // Written to a tenth: 0.05 mm each way.
            ASSERT_GE(InsideRounded(x, y) - 2.0, 7.0 - 0.08) << l;
            ASSERT_GE(std::hypot(x - 300, y - 200) - 50 - 2.0, 7.0 - 0.08) << l;
            ASSERT_GE(std::min(std::fabs(x - 50), std::fabs(x - 550)) - 2.0, 9.0 - 0.06) << l;
        }
        EXPECT_EQ(std::to_string(hits), f[5]);
        total += hits;
    }
    EXPECT_EQ(panels, 2);
    EXPECT_GT(total, 1000);
}

// Drawings that make no part: exit 1, the fault named, nothing written.
TEST_F(PartOutputsTest, ADrawingWithoutAnOutlineOrWithABendOutsideIsRefused) {
    struct Case {
        std::string drawing;
        const char* said;
    };
    const Case cases[] = {
        {PartDrawing("BEND", false).substr(0, PartDrawing("BEND", false).find("  0\nCIRCLE")) + "  0\nENDSEC\n  0\nEOF\n",
         "no closed outline"},
        {PartDrawing("BEND", true, -30.0), "the bend line at line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string drawing = dir.File("bad.dxf");
        test::WriteBytes(drawing, c.drawing);
        const Result r = Run({"--width", "600", "--pitch", "6", "--part-dxf", drawing, "-o", dir.File("bad.nct")});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.said));
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.nct")));
    }
}

}  // namespace
}  // namespace ombrelo
