// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG drawing read back with Qt's XML reader and drawn by Qt's SVG renderer.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/layout/blank_margin.h"
#include "engine/write/svg.h"
#include "tests/engine/cut_fixtures.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

// A hole as the file places it, in sheet millimetres with Y up.
struct ReadHole {
    std::string group;
    std::string element;
    double x, y, width, height, rx;
    // One tuple serves both operators, so the multiset's order and its equality agree. The doubles
    // are compared exactly, which is why Read() rounds the centres before it stores a hole.
    auto Key() const { return std::make_tuple(group, element, x, y, width, height, rx); }
    bool operator<(const ReadHole& other) const { return Key() < other.Key(); }
    bool operator==(const ReadHole& other) const { return Key() == other.Key(); }
};

struct ReadSvg {
    QString width, height, viewBox;
    std::vector<std::string> groups;   // ids, in order
    std::vector<std::string> labels;   // inkscape:label of each
    std::multiset<ReadHole> holes;     // centres and sizes
    int flips = 0;                     // transforms that turn Y
    std::vector<std::string> nestedLayers;  // layer groups inside a group that is no layer
    std::vector<double> sheet;         // x, y, width, height of the SHEET rectangle
};

// Reads the elements our writer makes; the transforms it uses are a flip of Y and a translate.
ReadSvg Read(const std::string& text) {
    ReadSvg svg;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    struct Frame {
        double flipAt = 0;  // y' = flipAt - y when flipped
        bool flipped = false;
        double dx = 0, dy = 0;
        std::string group;
    };
    std::vector<Frame> stack = {{}};
    // A flip, then (applied first) a move: "matrix(1 0 0 -1 0 H)", "matrix(...) translate(DX DY)".
    const QRegularExpression matrix(R"(^matrix\(1 0 0 -1 0 ([-0-9.]+)\)(?: translate\(([-0-9.]+) ([-0-9.]+)\))?$)"),
        translate(R"(^translate\(([-0-9.]+) ([-0-9.]+)\)$)");
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"g") stack.pop_back();
        if (!xml.isStartElement()) continue;
        const auto attributes = xml.attributes();
        auto number = [&](const char* name) { return attributes.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == u"svg") {
            svg.width = attributes.value("width").toString();
            svg.height = attributes.value("height").toString();
            svg.viewBox = attributes.value("viewBox").toString();
        } else if (xml.name() == u"g") {
            Frame frame = stack.back();
            const QString transform = attributes.value("transform").toString();
            if (const auto m = matrix.match(transform); m.hasMatch()) {
                frame.flipped = true, frame.flipAt = m.captured(1).toDouble(), ++svg.flips;
                if (m.hasCaptured(2)) frame.dx += m.captured(2).toDouble(), frame.dy += m.captured(3).toDouble();
            } else if (const auto t = translate.match(transform); t.hasMatch()) {
                frame.dx += t.captured(1).toDouble(), frame.dy += t.captured(2).toDouble();
            } else {
                EXPECT_TRUE(transform.isEmpty()) << transform.toStdString();
            }
            // Inkscape lists as layers the layer groups at the top of the drawing (or in a layer).
            if (attributes.value("http://www.inkscape.org/namespaces/inkscape", "groupmode") == u"layer" && stack.size() != 1)
                svg.nestedLayers.push_back(attributes.value("id").toString().toStdString());
            if (attributes.hasAttribute("id")) {
                frame.group = attributes.value("id").toString().toStdString();
                svg.groups.push_back(frame.group);
                svg.labels.push_back(attributes.value("http://www.inkscape.org/namespaces/inkscape", "label").toString().toStdString());
            }
            stack.push_back(frame);
        } else if (xml.name() == u"circle" || xml.name() == u"rect") {
            const Frame& f = stack.back();
            EXPECT_TRUE(f.flipped);
            ReadHole hole{f.group, xml.name().toString().toStdString(), 0, 0, 0, 0, 0};
            if (xml.name() == u"circle") {
                hole.x = number("cx"), hole.y = number("cy"), hole.width = hole.height = 2 * number("r");
            } else {
                hole.width = number("width"), hole.height = number("height"), hole.rx = number("rx");
                EXPECT_EQ(number("ry"), hole.rx);
                // The centre, with the group's move back by half the size.
                hole.x = number("x") + f.dx + hole.width / 2, hole.y = number("y") + f.dy + hole.height / 2;
            }
            hole.x = std::round(hole.x * 1e6) / 1e6, hole.y = std::round(hole.y * 1e6) / 1e6;
            if (f.group == "SHEET") svg.sheet = {number("x"), number("y"), hole.width, hole.height};
            else svg.holes.insert(hole);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return svg;
}

TEST(Svg, ReadBackToTheSameHolesInOneGroupPerDie) {
    const HoleGrid grid = test::EveryShapeGrid();
    const PunchConditions conditions = test::EveryShapeConditions();
    std::string text;
    MakeSvgText(text, grid, conditions, {}, {"T50 D5.0", "T51 SQ4", "T52 RE3x6", "T53 OB8x3", "T54 OB3x8", "T55 \xE4\xB8\xB8 & <key>"});
    const ReadSvg svg = Read(text);
    EXPECT_EQ(svg.width, "70.0mm");
    EXPECT_EQ(svg.height, "30.0mm");
    EXPECT_EQ(svg.viewBox, "0.0 0.0 70.0 30.0");
    EXPECT_EQ(svg.flips, 7);  // Y turned once per layer, not per hole
    EXPECT_TRUE(svg.nestedLayers.empty());  // every layer at the top, where Inkscape lists it
    EXPECT_EQ(svg.groups, (std::vector<std::string>{"SHEET", "T50", "T51", "T52", "T53", "T54", "T55"}));
    EXPECT_EQ(svg.labels.back(), "T55 \xE4\xB8\xB8 & <key>");
    EXPECT_EQ(svg.sheet, (std::vector<double>{0, 0, 70, 30}));

    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    std::multiset<ReadHole> expected;
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const int level = grid.Point(r, c).Level;
            if (!level) continue;
            const DieShape& s = shapes[static_cast<std::size_t>(level)];
            const bool round = s.kind == DieShapeKind::Round || s.kind == DieShapeKind::Unknown;
            const double rx = s.kind == DieShapeKind::Obround ? std::min(s.sizeX, s.sizeY) / 2 : 0;
            expected.insert({"T5" + std::to_string(level - 1), round ? "circle" : "rect", grid.X(r, c), 30 - grid.Y(r),
                             s.sizeX, s.sizeY, rx});
        }
    }
    EXPECT_EQ(svg.holes, expected);
}

// Qt's renderer draws the file: dark at every hole's centre, light on the sheet between them.
TEST(Svg, QtsRendererDrawsTheHolesDark) {
    PunchConditions conditions = test::EveryShapeConditions();
    conditions.Dies[5] = "D2=T55";
    const HoleGrid grid = test::EveryShapeGrid(conditions.Dies);
    DrawingPlace place;
    place.originX = 100, place.originY = 20;
    std::string text;
    MakeSvgText(text, grid, conditions, place);
    QSvgRenderer renderer(QByteArray::fromStdString(text));
    ASSERT_TRUE(renderer.isValid());
    constexpr int PerMm = 10;
    QImage image(70 * PerMm, 30 * PerMm, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    auto gray = [&](double x, double yFromTop) { return qGray(image.pixel(int(x * PerMm), int(yFromTop * PerMm))); };
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const bool hole = grid.Point(r, c).Level > 0;
            EXPECT_EQ(gray(grid.X(r, c), grid.Y(r)) < 64, hole) << r << ", " << c;
        }
    }
    EXPECT_GT(gray(5, 5 + 5), 192);   // between the holes of the first column
    EXPECT_GT(gray(10, 5), 192);      // between the first two holes
}

TEST(Svg, SizeBoundHoldsAndTheGroupIdsAreNames) {
    // A fixed seed gives the same number sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 random(26);
    for (int round = 0; round < 30; ++round) {
        test::SeededSheet sheet = test::MakeSeededSheet(random);
        const char* shapes[] = {"D", "SQ", "RE2x", "OB3x", "OB0.5x", "X"};
        // The shapes take turns over the dies: the first is "D1.25=T0", the third "RE2x3.25=T2",
        // the seventh "D7.25=T6". The grid is built only after this, from the replaced dies.
        for (std::size_t k = 0; k < sheet.conditions.Dies.size(); ++k)
            sheet.conditions.Dies[k] = std::string(shapes[k % 6]) + std::to_string(k + 1) + ".25=T" + std::to_string(k);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        std::string text;
        MakeSvgText(text, grid, sheet.conditions);
        EXPECT_LE(text.size(), SvgSizeBound(grid, sheet.conditions));
        // The result is dropped; the call is made for the expectations inside Read(): well-formed
        // XML, known transforms, equal rx and ry.
        Read(text);
    }
    PunchConditions conditions;
    conditions.Dies = {"D1=T1", "D2=T1", "D3=1T", "D4=T$1", "D5=\x8A\xDB", "D6=SHEET", "D7="};
    // A repeated id gets a number, a leading digit gets an underscore before it, and "$" becomes
    // one. The two bytes \x8A\xDB give a single underscore, so the empty name, also "_", ends as
    // "__2". SHEET is taken by the sheet's own group, so a die of that name becomes SHEET_2.
    EXPECT_EQ(SvgGroupIds(conditions), (std::vector<std::string>{"T1", "T1_2", "_1T", "T_1", "_", "SHEET_2", "__2"}));
}

}  // namespace
}  // namespace ombrelo
