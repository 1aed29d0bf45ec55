// The DXF drawing: a fixed template, the sheet's outline and one circle per hole, in ASCII DXF.
#include "engine/dxf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/error.h"
#include "engine/grid_walk.h"
#include "engine/hole_grid.h"
#include "engine/number_format.h"
#include "engine/word_table.h"

namespace ombrelo {

namespace {

// Group code line: the code right-aligned in three characters.
void Code(std::string& text, int code) {
    char line[4] = {' ', ' ', ' ', '\n'};
    // Digits fill in from the right: code 70 becomes " 70" and code 5 becomes "  5". The `i == 2`
    // test lets code 0 still write its one digit. The code must not be negative, and only its last
    // three digits would fit.
    for (int i = 2; i >= 0 && (code > 0 || i == 2); --i, code /= 10) line[i] = static_cast<char>('0' + code % 10);
    text.append(line, sizeof line);
}

// Writes one group, the pair of lines DXF text is made of: the code, then its value. The value is
// copied as it stands, so it must hold no line break, which would shift the pairing of every line
// after it.
void Group(std::string& text, int code, std::string_view value) {
    Code(text, code);
    text += value;
    text += '\n';
}

// Integer value line: right-aligned in six characters.
void IntegerGroup(std::string& text, int code, int value) {
    Code(text, code);
    char line[7] = {' ', ' ', ' ', ' ', ' ', ' ', '\n'};
    // The same right-to-left fill as in Code, five wide plus one: 64 becomes four blanks and "64",
    // and 0 becomes five blanks and "0". A negative value would not come out as a number.
    for (int i = 5; i >= 0 && (value > 0 || i == 5); --i, value /= 10) line[i] = static_cast<char>('0' + value % 10);
    text.append(line, sizeof line);
}

void RealGroup(std::string& text, int code, double value) {
    Code(text, code);
    AppendOneDecimal(text, value);
    text += '\n';
}

// One entry of the line type table. The numbers are kept as ready text, so they reach the drawing
// exactly as written here. `total` is the length of one repeat of the pattern, the sum of the
// dashes without their signs: "2.0" and "-1.0" give "3.0". In `dashes` a positive length is a
// stroke, a negative one a gap and zero a dot.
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
    // The count comes from the list itself and must go before the lengths, since a reader takes
    // from it how many 49 groups follow. CONTINUOUS has no dashes, so it writes 0 here and no 49
    // group.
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
// These two pieces open with the line break that ends the number before them, because the words
// from the tables carry none. The layer in the piece above is "0", while DxfLine puts the outline
// on layer "1", so holes and outline can be told apart.
constexpr std::string_view CircleMiddle = "\n 20\n";
constexpr std::string_view CircleEnd = "\n 30\n0.0\n 40\n";

char* CopyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Lays the pieces down strictly from left to right, each copy handing on the position where the
// next one starts. The returned pointer is one past the closing line break, which is where the
// next circle begins. The indexes must lie within their tables.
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
    // The upper corner lies 10 beyond the sheet on both axes: a sheet of 1000 x 500 gives 1010 and
    // 510. The $LIMMAX group below uses the same sums, so a change to one belongs in the other.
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
    // Written by hand, so it has to be changed together with `lineTypes` when an entry is added or
    // taken out. The same holds for the 2 of the layer table and its two LayerEntry calls.
    IntegerGroup(text, 70, 9);  // entries
    for (const LineType& type : lineTypes) LineTypeEntry(text, type);
    Group(text, 0, "ENDTAB");
    Group(text, 0, "TABLE");
    Group(text, 2, "LAYER");
    IntegerGroup(text, 70, 2);  // entries
    LayerEntry(text, "0");
    LayerEntry(text, "1");
    Group(text, 0, "ENDTAB");
    Group(text, 0, "ENDSEC");
}

// An empty section: the drawing defines no blocks, and its lines and circles stand directly in
// ENTITIES.
void DxfBlocks(std::string& text) {
    Group(text, 0, "SECTION");
    Group(text, 2, "BLOCKS");
    Group(text, 0, "ENDSEC");
}

// The start point uses codes 10, 20 and 30, the end point the same codes plus one. Both z values
// are zero, as the drawing is flat.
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
    // One table holds all three numbers, and the indexes 0, 1 and 2 pick x, y and r from it. Going
    // through WriteCircle gives a single circle the same layout as the circles of a whole grid.
    const WordTable words({x, y, r});
    // Three of the four number lengths are for x, y and r. The fourth is the spare slot
    // WriteCircle asks for, and the closing line break falls within it too.
    char circle[CircleStart.size() + CircleMiddle.size() + CircleEnd.size() + 4 * OneDecimalMaxLength];
    const char* end = WriteCircle(circle, words, 0, words, 1, words, 2);
    text.append(circle, static_cast<std::size_t>(end - circle));
}

namespace {

// The drawing with the circles of every row; `levelsOfRow(r, levels)` fills row r's levels, one
// byte per column. Built apart and swapped in at the end, so a refusal leaves the caller's text
// as it was.
template <typename LevelsOfRow>
void WriteDrawing(std::string& text, const GridGeometry& geometry, const std::vector<double>& evenRowX,
                  const std::vector<double>& oddRowX, const std::vector<double>& rowY,
                  const PunchConditions& conditions, LevelsOfRow levelsOfRow) {
    const double width = conditions.Width;
    const double height = conditions.Height;

    // Radius of level k: (k / N) * (pitch in pixels * scale * 0.4), in exactly that order.
    const double largestRadius = geometry.pitchPx * geometry.scale * 0.4;
    // Indexed by level, so it has one element more than there are dies. Element 0 stays 0.0 and is
    // never drawn, as level 0 means no hole. With 4 dies, a pitch of 10 pixels and a scale of 0.5
    // the largest radius is 2, and levels 1 to 4 get 0.5, 1, 1.5 and 2.
    std::vector<double> radii(static_cast<std::size_t>(geometry.dieCount) + 1, 0.0);
    for (std::int32_t level = 1; level <= geometry.dieCount; ++level) {
        radii[static_cast<std::size_t>(level)] = static_cast<double>(level) / geometry.dieCount * largestRadius;
    }

    std::string drawing;
    DxfHeader(drawing, width, height);
    DxfTables(drawing);
    DxfBlocks(drawing);
    Group(drawing, 0, "SECTION");
    Group(drawing, 2, "ENTITIES");
    // The four edges run from the origin along the bottom, up the right side, back along the top
    // and down the left, each starting where the last one ended. They are written even when the
    // grid has no points.
    DxfLine(drawing, 0, 0, width, 0);
    DxfLine(drawing, width, 0, width, height);
    DxfLine(drawing, width, height, 0, height);
    DxfLine(drawing, 0, height, 0, 0);
    if (geometry.rows > 0 && geometry.columns > 0) {
        // The text grows a row at a time to the most that row can take, then back to what it took.
        try {
            const WordTable evenX(evenRowX), oddX(oddRowX), radius(radii);
            std::vector<double> heights(rowY.size());
            // The rows are measured downwards from the top edge, while y in the drawing grows
            // upwards from the bottom. On a sheet 500 high a row at 20 therefore lands at 480.
            for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = height - rowY[r];
            const WordTable y(heights);
            // An upper bound for one circle, taking the widest word of each table. The 1 is the
            // closing line break. The writes in the row loop go through a bare pointer, so this
            // sum must grow with any text added to WriteCircle.
            const std::size_t longestCircle = CircleStart.size() + CircleMiddle.size() + CircleEnd.size() + 1 +
                                              std::max(evenX.Width(), oddX.Width()) + y.Width() + radius.Width();
            // Room for a circle at every point, within reason: pages never written cost nothing.
            const std::size_t points = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.columns);
            // The 32 leaves room for the ENDSEC and EOF groups at the end, 19 characters together.
            // The first reservation stops at 1 GiB for the circles, and a larger drawing grows in
            // the loop.
            drawing.reserve(drawing.size() + 32 + std::min(points * longestCircle, std::size_t{1} << 30));
            std::vector<std::uint8_t> rowLevels(static_cast<std::size_t>(geometry.columns));
            for (std::int32_t r = 0; r < geometry.rows; ++r) {
                // The callback may fill the buffer or return a pointer to levels kept elsewhere,
                // so the row has to be read through `levels` and not through `rowLevels`, which
                // then only supplies the column count.
                const std::uint8_t* levels = levelsOfRow(r, rowLevels.data());
                const WordTable& x = IsShiftedRow(geometry, r) ? oddX : evenX;
                const std::size_t start = drawing.size();
                if (drawing.capacity() < start + rowLevels.size() * longestCircle) {
                    // Grow for the rows to come as well, so the text is not copied row after row.
                    drawing.reserve(std::max(drawing.capacity() * 2, start + rowLevels.size() * longestCircle));
                }
                drawing.resize(start + rowLevels.size() * longestCircle);
                // Taken afresh for each row and only after the resize, since growing the text may
                // move it and leave an older pointer dangling.
                char* out = drawing.data() + start;
                for (std::size_t c = 0; c < rowLevels.size(); ++c) {
                    // Points at level 0 write nothing, so `out` falls behind the bound worked out
                    // for the row. A level also indexes `radius` and must not exceed the number of
                    // dies.
                    if (levels[c] > 0) out = WriteCircle(out, x, c, y, static_cast<std::size_t>(r), radius, levels[c]);
                }
                // Cuts off the unused tail, so the next row starts right after the last circle.
                // Shrinking keeps the capacity, so the room is used again.
                drawing.resize(static_cast<std::size_t>(out - drawing.data()));
            }
        } catch (const std::bad_alloc&) {
            throw Error("Not enough memory for the DXF drawing.");
        }
    }
    Group(drawing, 0, "ENDSEC");
    Group(drawing, 0, "EOF");
    // Reached only when nothing has thrown. The caller's former text goes into the local string
    // and is freed with it.
    text.swap(drawing);
}

}  // namespace

void MakeDxfText(std::string& text, const Picture& picture, const PunchConditions& conditions) {
    // Each row's circles are written as soon as the row is sampled; no grid is kept.
    const GridGeometry geometry = ComputeGridGeometry(picture, conditions);
    if (geometry.rows <= 0 || geometry.columns <= 0) {
        // With no rows or columns neither the layout nor the level table is built. The callback is
        // there only to satisfy the template: the row loop is skipped, so it is not called, and
        // the drawing holds just the outline.
        WriteDrawing(text, geometry, {}, {}, {}, conditions, [](std::int32_t, std::uint8_t* levels) { return levels; });
        return;
    }
    // Held as optionals so that they can be built inside the try block and still be alive for
    // WriteDrawing after it.
    std::optional<GridLayout> layout;
    std::optional<LevelTable> levelOf;
    try {
        layout.emplace(geometry, picture);
        levelOf.emplace(geometry);
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory for the DXF drawing.");
    }
    WriteDrawing(text, geometry, layout->X(false), layout->X(true), layout->Y(), conditions,
                 [&](std::int32_t r, std::uint8_t* levels) {
                     // Runs once per row from inside WriteDrawing, so running out of memory here
                     // ends in the same Error as there.
                     SampleRow(geometry, *layout, picture, *levelOf, r, levels);
                     return static_cast<const std::uint8_t*>(levels);
                 });
}

void MakeDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions) {
    WriteDrawing(text, grid.geometry, grid.evenRowX, grid.oddRowX, grid.rowY, conditions,
                 [&](std::int32_t r, std::uint8_t*) {
                     // The levels lie row after row in one block, so with 100 columns row 3 starts
                     // at 300. WriteDrawing takes its column count from `grid.geometry`, which
                     // must agree with `grid.columns` for the rows to line up.
                     return grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
                 });
}

void MakeDxfData(std::string& text, const Picture& picture, ConditionsDialog& dialog) {
    const std::optional<PunchConditions> conditions = AskPunchConditions(dialog, picture.Width(), picture.Height());
    if (!conditions) {
        text.clear();
        return;
    }
    MakeDxfText(text, picture, *conditions);
}

}  // namespace ombrelo
