// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing: a fixed template, the sheet's outline and one circle per hole, in ASCII DXF.
#include "engine/write/dxf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/grid/grid_walk.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/word_table.h"

namespace ombrelo {

namespace {

// Group code line: the code right-aligned in three characters.
void Code(std::string& text, int code) {
    char line[4] = {' ', ' ', ' ', '\n'};
    // Digits fill the line from the right, so code 0 gives two blanks and "0", and 62 gives one
    // blank and "62". The test i == 2 writes the single digit of a zero code. Codes must lie from
    // 0 to 999, as a fourth digit would have no place.
    for (int i = 2; i >= 0 && (code > 0 || i == 2); --i, code /= 10) line[i] = static_cast<char>('0' + code % 10);
    text.append(line, sizeof line);
}

// A DXF reader takes lines in pairs, code then value, so the value must not hold a line break: one
// would shift every pair after it.
void Group(std::string& text, int code, std::string_view value) {
    Code(text, code);
    text += value;
    text += '\n';
}

// Integer value line: right-aligned in six characters.
void IntegerGroup(std::string& text, int code, int value) {
    Code(text, code);
    char line[7] = {' ', ' ', ' ', ' ', ' ', ' ', '\n'};
    // Filled like the code line: 64 gives four blanks and "64", and 0 still gets its one digit.
    // Values must lie from 0 to 999999.
    for (int i = 5; i >= 0 && (value > 0 || i == 5); --i, value /= 10) line[i] = static_cast<char>('0' + value % 10);
    text.append(line, sizeof line);
}

void RealGroup(std::string& text, int code, double value) {
    Code(text, code);
    AppendOneDecimal(text, value);
    text += '\n';
}

// Lengths are kept as text and written as they stand. A positive dash is a stroke, a negative one
// a gap and 0.0 a dot; total is the sum of their sizes without the sign, as in CENTER: 5 + 1 + 1 +
// 1 = 8.
struct LineType {
    std::string_view name;
    std::string_view description;
    std::string_view total;
    std::vector<std::string_view> dashes;
};

void LineTypeEntry(std::string& text, const LineType& type) {
    Group(text, 0, "LTYPE");
    Group(text, 2, type.name);
    IntegerGroup(text, 70, 64);
    Group(text, 3, type.description);
    IntegerGroup(text, 72, 65);  // alignment 'A'
    // The count has to announce exactly the 49 groups that follow, so both come from the same
    // vector. CONTINUOUS announces 0 and writes none.
    IntegerGroup(text, 73, static_cast<int>(type.dashes.size()));
    Group(text, 40, type.total);
    for (std::string_view dash : type.dashes) Group(text, 49, dash);
}

void LayerEntry(std::string& text, std::string_view name) {
    Group(text, 0, "LAYER");
    Group(text, 2, name);
    IntegerGroup(text, 70, 64);
    IntegerGroup(text, 62, 7);  // colour number
    Group(text, 6, "CONTINUOUS");
}

// One CIRCLE whose three numbers are already written: the centre's words come from tables made
// once per column and row, the radius once per level. `out` has room for the circle and for a
// word slot more.
constexpr std::string_view CircleStart = "  0\nCIRCLE\n  8\n0\n  6\nCONTINUOUS\n 10\n";
constexpr std::string_view CircleMiddle = "\n 20\n";
constexpr std::string_view CircleEnd = "\n 30\n0.0\n 40\n";

// Copies without a terminating zero and without checking the room, which the caller must have
// made. The returned position is where the next piece goes.
char* CopyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The three tables are indexed apart, by column, row and level, so nothing is formatted here. Only
// the returned pointer tells where the circle ends; bytes beyond it carry no meaning.
char* WriteCircle(char* out, const WordTable& x, std::size_t column, const WordTable& y, std::size_t row,
                  const WordTable& radius, std::size_t level) {
    out = CopyText(out, CircleStart);
    out = x.CopyTo(out, column);
    out = CopyText(out, CircleMiddle);
    out = y.CopyTo(out, row);
    out = CopyText(out, CircleEnd);
    out = radius.CopyTo(out, level);
    *out++ = '\n';
    return out;
}

}  // namespace

void DxfHeader(std::string& text, double width, double height) {
    Group(text, 0, "SECTION");
    Group(text, 2, "HEADER");
    Group(text, 9, "$INSBASE");
    Group(text, 10, "0.0");
    Group(text, 20, "0.0");
    Group(text, 30, "0.0");
    Group(text, 9, "$EXTMIN");
    Group(text, 10, "0.0");
    Group(text, 20, "0.0");
    Group(text, 30, "0.0");
    Group(text, 9, "$EXTMAX");
    // The upper corner lies 10 beyond the sheet on both axes while the lower one stays at the
    // origin: a sheet of 1000 x 500 gets 1010 and 510. The limits below repeat the same corner.
    RealGroup(text, 10, width + 10);
    RealGroup(text, 20, height + 10);
    Group(text, 30, "0.05");
    Group(text, 9, "$LIMMIN");
    Group(text, 10, "0.0");
    Group(text, 20, "0.0");
    Group(text, 9, "$LIMMAX");
    RealGroup(text, 10, width + 10);
    RealGroup(text, 20, height + 10);
    Group(text, 0, "ENDSEC");
}

void DxfTables(std::string& text) {
    // Made at the first call and kept for later ones, since no entry depends on the drawing.
    static const LineType lineTypes[] = {
        {"CONTINUOUS", "SOLID", "0.0", {}},
        {"DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __", "3.0", {"2.0", "-1.0"}},
        {"HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "1.5", {"1.0", "-0.5"}},
        {"CENTER", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____", "8.0", {"5.0", "-1.0", "1.0", "-1.0"}},
        {"PHANTOM", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____", "10.0",
         {"5.0", "-1.0", "1.0", "-1.0", "1.0", "-1.0"}},
        {"DOT", "...............................................", "1.0", {"0.0", "-1.0"}},
        {"DOTDASH", "__ . __ . __ . __ . __ . __ . __ . __ . __ . __", "4.0", {"2.0", "-1.0", "0.0", "-1.0"}},
        {"BORDER", "__ __ . __ __ . __ __ . __ __ . __ __ . __ __", "7.0",
         {"2.0", "-1.0", "2.0", "-1.0", "0.0", "-1.0"}},
        {"DIVIDE", "__ . . __ . . __ . . __ . . __ . . __ . . __", "5.0",
         {"2.0", "-1.0", "0.0", "-1.0", "0.0", "-1.0"}},
    };
    Group(text, 0, "SECTION");
    Group(text, 2, "TABLES");
    Group(text, 0, "TABLE");
    Group(text, 2, "LTYPE");
    // Must equal the number of rows in lineTypes, nine now; a line type added there needs this
    // count raised too.
    IntegerGroup(text, 70, 9);  // entries
    for (const LineType& type : lineTypes) LineTypeEntry(text, type);
    Group(text, 0, "ENDTAB");
    Group(text, 0, "TABLE");
    Group(text, 2, "LAYER");
    // Layer 0 carries the circles and layer 1 the sheet's outline. Another LayerEntry below needs
    // a higher count here.
    IntegerGroup(text, 70, 2);  // entries
    LayerEntry(text, "0");
    LayerEntry(text, "1");
    Group(text, 0, "ENDTAB");
    Group(text, 0, "ENDSEC");
}

void DxfBlocks(std::string& text) {
    // Nothing in the drawing refers to a block, so the section is opened and closed empty.
    Group(text, 0, "SECTION");
    Group(text, 2, "BLOCKS");
    Group(text, 0, "ENDSEC");
}

void DxfLine(std::string& text, double x1, double y1, double x2, double y2) {
    Group(text, 0, "LINE");
    Group(text, 8, "1");  // layer
    Group(text, 6, "CONTINUOUS");
    RealGroup(text, 10, x1);
    RealGroup(text, 20, y1);
    Group(text, 30, "0.0");
    RealGroup(text, 11, x2);
    RealGroup(text, 21, y2);
    Group(text, 31, "0.0");
}

void DxfCircle(std::string& text, double x, double y, double r) {
    // One table serves all three roles here: index 0 is the centre's X, 1 its Y and 2 the radius.
    // Going through WriteCircle keeps a single circle in the same form as those of the grid.
    const WordTable words({x, y, r});
    // Room for three words and one more slot, which also takes in the closing line break.
    char circle[CircleStart.size() + CircleMiddle.size() + CircleEnd.size() + 4 * OneDecimalMaxLength];
    const char* end = WriteCircle(circle, words, 0, words, 1, words, 2);
    text.append(circle, static_cast<std::size_t>(end - circle));
}

namespace {

// A fixing hole is drawn at its die's real size: the circle round its outline.
double FixingRadius(const DieShape& shape) { return std::max(shape.sizeX, shape.sizeY) / 2.0; }

// The drawing with the circles of every row; `levelsOfRow(r, levels)` gives row r's levels, one
// byte per column. The text goes to the sink in blocks of about a megabyte; a row's circles are
// written straight into the block, which has room for the longest row beyond the block size.
template <typename LevelsOfRow>
void WriteDrawing(TextSink& sink, const GridGeometry& geometry, const std::vector<double>& evenRowX,
                  const std::vector<double>& oddRowX, const std::vector<double>& rowY,
                  const PunchConditions& conditions, const FixingHoles& fixings, LevelsOfRow levelsOfRow) {
    const double width = conditions.Width;
    const double height = conditions.Height;

    // Radius of level k: (k / N) * (pitch in pixels * scale * 0.4), in exactly that order.
    const double largestRadius = geometry.pitchPx * geometry.scale * 0.4;
    // One entry more than there are dies, so that a hole's level is the index itself. Entry 0
    // stays 0.0 and is not drawn, because level 0 means no hole.
    std::vector<double> radii(static_cast<std::size_t>(geometry.dieCount) + 1, 0.0);
    for (std::int32_t level = 1; level <= geometry.dieCount; ++level) {
        // With four dies and a largest radius of 2.0, levels 1 to 4 get 0.5, 1.0, 1.5 and 2.0. The
        // cast comes first, else the integer division would give 0 below the top level.
        radii[static_cast<std::size_t>(level)] = static_cast<double>(level) / geometry.dieCount * largestRadius;
    }

    std::string block;
    DxfHeader(block, width, height);
    DxfTables(block);
    DxfBlocks(block);
    Group(block, 0, "SECTION");
    Group(block, 2, "ENTITIES");
    // Four lines run round the sheet from the origin, each starting where the one before ended.
    DxfLine(block, 0, 0, width, 0);
    DxfLine(block, width, 0, width, height);
    DxfLine(block, width, height, 0, height);
    DxfLine(block, 0, height, 0, 0);
    // Without rows or columns no table is made and the drawing goes straight on to the fixing
    // holes and its end.
    if (geometry.rows > 0 && geometry.columns > 0) {
        try {
            const WordTable evenX(evenRowX), oddX(oddRowX), radius(radii);
            std::vector<double> heights(rowY.size());
            // Rows are measured down from the top edge while the drawing's Y runs upwards: on a
            // sheet 500 high, a row at 20 is drawn at 480.
            for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = height - rowY[r];
            const WordTable y(heights);
            // The odd 1 is the line break after the radius. A row takes its X words from either
            // table, so the wider of the two counts.
            const std::size_t longestCircle = CircleStart.size() + CircleMiddle.size() + CircleEnd.size() + 1 +
                                              std::max(evenX.Width(), oddX.Width()) + y.Width() + radius.Width();
            // Room for a circle at every point: the drawing takes no more.
            sink.Expect(block.size() + 32 + static_cast<std::size_t>(geometry.rows) *
                                                static_cast<std::size_t>(geometry.columns) * longestCircle);
            // A row is written a stretch of columns at a time, so that even a sheet of a single
            // enormous row needs no more than a block and one stretch.
            constexpr std::size_t Stretch = 4096;
            // A block that reaches BlockSize is handed over before the next stretch begins, so one
            // stretch on top is the most it has to hold, and the resizes below stay within this
            // reserve.
            block.reserve(TextSink::BlockSize + Stretch * longestCircle);
            std::vector<std::uint8_t> rowLevels(static_cast<std::size_t>(geometry.columns));
            for (std::int32_t r = 0; r < geometry.rows; ++r) {
                // The callback may fill the buffer it is given or ignore it and return a pointer
                // into its own data, so the levels must be read through the returned pointer and
                // not from rowLevels.
                const std::uint8_t* levels = levelsOfRow(r, rowLevels.data());
                const WordTable& x = IsShiftedRow(geometry, r) ? oddX : evenX;
                for (std::size_t from = 0; from < rowLevels.size(); from += Stretch) {
                    const std::size_t to = std::min(rowLevels.size(), from + Stretch);
                    const std::size_t start = block.size();
                    // Grown to the case of a hole in every column, so that circles can be written
                    // through a bare pointer. The resize after the loop cuts off what the empty
                    // columns did not use.
                    block.resize(start + (to - from) * longestCircle);
                    char* out = block.data() + start;
                    for (std::size_t c = from; c < to; ++c) {
                        if (levels[c] > 0) out = WriteCircle(out, x, c, y, static_cast<std::size_t>(r), radius, levels[c]);
                    }
                    block.resize(static_cast<std::size_t>(out - block.data()));
                    // Tested after every stretch and not just at a row's end, otherwise a very
                    // wide row would pile up whole.
                    if (block.size() >= TextSink::BlockSize) {
                        sink.Write(block);
                        block.clear();
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            throw Error(Message::Tr("Not enough memory for the DXF drawing."));
        }
    }
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        // Fixing holes are turned over in Y like the rows. They stand outside the test for rows
        // and columns, so a sheet with nothing else still gets them.
        DxfCircle(block, fixings.x[i], height - fixings.y[i], FixingRadius(fixings.shape));
    }
    Group(block, 0, "ENDSEC");
    Group(block, 0, "EOF");
    sink.Write(block);
}

}  // namespace

void MakeDxfText(TextSink& sink, const Picture& picture, const PunchConditions& conditions) {
    // Each row's circles are written as soon as the row is sampled; no grid is kept.
    const GridGeometry geometry = ComputeGridGeometry(picture, conditions);
    if (geometry.rows <= 0 || geometry.columns <= 0) {
        // An empty grid still yields a complete drawing with the sheet's outline. The callback is
        // there for the signature: with no rows it is not called.
        WriteDrawing(sink, geometry, {}, {}, {}, conditions, FixingHoles{},
                     [](std::int32_t, std::uint8_t* levels) { return levels; });
        return;
    }
    // Optionals let both objects be made inside the try block and still live on for WriteDrawing,
    // whose callback reads them at every row.
    std::optional<GridLayout> layout;
    std::optional<LevelTable> levelOf;
    try {
        layout.emplace(geometry, picture);
        levelOf.emplace(geometry);
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the DXF drawing."));
    }
    WriteDrawing(sink, geometry, layout->X(false), layout->X(true), layout->Y(), conditions, FixingHoles{},
                 [&](std::int32_t r, std::uint8_t* levels) {
                     // Overwrites the same buffer for each row, which is enough because
                     // WriteDrawing finishes a row before it asks for the next.
                     SampleRow(geometry, *layout, picture, *levelOf, r, levels);
                     return static_cast<const std::uint8_t*>(levels);
                 });
}

void MakeDxfText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
    WriteDrawing(sink, grid.geometry, grid.evenRowX, grid.oddRowX, grid.rowY, conditions, grid.fixings,
                 [&](std::int32_t r, std::uint8_t*) {
                     // Levels lie row after row: with 100 columns, row 3 starts at 300. Both
                     // factors are widened before the product, which could pass the 32-bit range
                     // on a large grid.
                     return grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
                 });
}

// Built apart and swapped in at the end, so a refusal leaves the caller's text as it was.
void MakeDxfText(std::string& text, const Picture& picture, const PunchConditions& conditions) {
    std::string drawing;
    StringSink sink(drawing);
    MakeDxfText(sink, picture, conditions);
    text.swap(drawing);
}

void MakeDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions) {
    std::string drawing;
    StringSink sink(drawing);
    MakeDxfText(sink, grid, conditions);
    text.swap(drawing);
}

std::size_t DxfSizeBound(const HoleGrid& grid, const PunchConditions& conditions) {
    // The fixed parts as they are written, then every hole at the longest circle's length.
    std::string fixed;
    DxfHeader(fixed, conditions.Width, conditions.Height);
    DxfTables(fixed);
    DxfBlocks(fixed);
    // One side is written to measure it; the sum added below has to cover the other three sides
    // and the lines that open and close the entities.
    DxfLine(fixed, 0, 0, conditions.Width, conditions.Height);
    std::size_t bound = fixed.size() + 4 * 64 + 64;
    for (std::size_t i = 0; i < grid.fixings.size(); ++i) {
        std::string circle;
        // Each fixing circle is really written and counted, with the same flipped Y and radius as
        // in WriteDrawing, so this share is exact.
        DxfCircle(circle, grid.fixings.x[i], conditions.Height - grid.fixings.y[i], FixingRadius(grid.fixings.shape));
        bound += circle.size();
    }
    std::size_t holes = 0;
    for (std::int32_t count : grid.counts) holes += static_cast<std::size_t>(count);
    // Without holes the tables would add nothing, so the bound ends with the fixed parts and the
    // fixing holes.
    if (holes == 0) return bound;
    // Takes the longest word that occurs, where WriteDrawing reckons with the slot width, and so
    // keeps the bound close. An empty list counts as 0 and makes no table.
    const auto longest = [](const std::vector<double>& values) { return values.empty() ? 0 : WordTable(values).Longest(); };
    std::vector<double> heights(grid.rowY.size());
    for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = conditions.Height - grid.rowY[r];
    const GridGeometry& geometry = grid.geometry;
    const double largestRadius = geometry.pitchPx * geometry.scale * 0.4;
    // Starts at level 1 with no entry for level 0, since only the longest word matters here and
    // nothing looks a radius up.
    std::vector<double> radii;
    for (std::int32_t level = 1; level <= geometry.dieCount; ++level)
        radii.push_back(static_cast<double>(level) / geometry.dieCount * largestRadius);
    const std::size_t circle = CircleStart.size() + CircleMiddle.size() + CircleEnd.size() + 1 +
                               std::max(longest(grid.evenRowX), longest(grid.oddRowX)) + longest(heights) + longest(radii);
    return bound + holes * circle;
}

void MakeDxfData(std::string& text, const Picture& picture, ConditionsDialog& dialog) {
    const std::optional<PunchConditions> conditions = AskPunchConditions(dialog, picture.Width(), picture.Height());
    // A cancelled dialog empties the text, unlike an Error from MakeDxfText, which leaves the old
    // text in place.
    if (!conditions) {
        text.clear();
        return;
    }
    MakeDxfText(text, picture, *conditions);
}

}  // namespace ombrelo
