// SPDX-License-Identifier: GPL-3.0-or-later
// The dies' drawing in DXF R2000: header, tables, blocks, the holes die by die, the objects.
#include "engine/write/dies_dxf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/die_shape.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/part.h"
#include "engine/order/die_walk.h"

namespace ombrelo {

namespace {

// Handles of the fixed objects; the layers after them, then the entities.
enum Handle : std::uint32_t {
    // The values are the drawing's actual handles, and a handle may occur only once in a file, so
    // a new fixed object needs a free value below FirstLayer.
    BlockRecordTable = 0x1,
    LayerTable = 0x2,
    StyleTable = 0x3,
    LineTypeTable = 0x5,
    ViewTable = 0x6,
    UcsTable = 0x7,
    ViewportTable = 0x8,
    AppIdTable = 0x9,
    DimStyleTable = 0xA,
    RootDictionary = 0xC,
    GroupDictionary = 0xD,
    LayerZero = 0x10,
    StandardStyle = 0x11,
    AcadAppId = 0x12,
    LayerStandardAppId = 0x13,
    ByBlock = 0x14,
    ByLayer = 0x15,
    Continuous = 0x16,
    Dashed = 0x17,
    PaperSpaceRecord = 0x1B,
    PaperSpaceBlock = 0x1C,
    PaperSpaceEnd = 0x1D,
    ModelSpaceRecord = 0x1F,
    ModelSpaceBlock = 0x20,
    ModelSpaceEnd = 0x21,
    StandardDimStyle = 0x27,
    ActiveViewport = 0x29,
    // Row i of the layer list gets handle FirstLayer + i and the entities go on from there: with
    // three layers these are 30, 31 and 32 in hexadecimal, and the sheet's outline is 33.
    FirstLayer = 0x30,
};

// ModelSpaceRecord's value 0x1F as text, because every entity names the model space as its owner
// in group 330; the two must be changed together.
constexpr std::string_view ModelSpaceOwner = "1F";

// Takes the digits from the lowest up and then writes them back in reverse, so 0x30 is found as
// "0", "3" and comes out as "30". It writes one to eight characters and no terminating zero, and
// returns the end of what it wrote.
char* WriteHex(char* out, std::uint32_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    // The test comes after the first digit, so that zero still gives "0" and not an empty text.
    do {
        digits[n++] = Digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

// The eight bytes hold the longest 32-bit value; the string is built from the buffer's start and
// the end WriteHex returns, so no terminator is needed.
std::string Hex(std::uint32_t value) {
    char buffer[8];
    return std::string(buffer, WriteHex(buffer, value));
}

// The groups of the fixed parts: code right-aligned in three characters, then its value.
class Groups {
public:
    // Keeps a reference and appends to the caller's string, which has to outlive it. Several
    // Groups on one string may take turns, since nothing is buffered here.
    explicit Groups(std::string& text) : text_(text) {}
    // Returns itself so that calls chain: code 0 with "TABLE" gives "  0", a line end, "TABLE" and
    // a line end. The value is written as it stands and must not contain a line end, or the code
    // and value lines would fall out of step.
    Groups& operator()(int code, std::string_view value) {
        const std::string digits = std::to_string(code);
        // The length test also guards the subtraction, which is unsigned: a four-digit code such
        // as 1001 would otherwise ask for a huge number of spaces.
        if (digits.size() < 3) text_.append(3 - digits.size(), ' ');
        text_ += digits;
        text_ += '\n';
        text_ += value;
        text_ += '\n';
        return *this;
    }
    Groups& Int(int code, long long value) { return (*this)(code, std::to_string(value)); }
    Groups& Real(int code, double value) { return (*this)(code, Decimal(value)); }
    Groups& Handle(int code, std::uint32_t handle) { return (*this)(code, Hex(handle)); }

private:
    std::string& text_;
};

// One row of the LAYER table besides layer "0". Its place in the vector decides its handle, so the
// rows must not be reordered once handles have been given out.
struct LayerRow {
    std::string name;         // code page 932 when it is a die's
    std::string description;  // the die's own text; empty for the sheet's and the clamps'
    int colour = 7;
    std::string_view lineType = "Continuous";
};

// A table's head: its type, handle, owner (none), subclass and number of entries.
void TableStart(Groups& g, std::string_view type, std::uint32_t handle, std::size_t entries) {
    // The callers pass the number of records they write before ENDTAB; whoever adds a record to a
    // table has to raise its count as well.
    g(0, "TABLE")(2, type).Handle(5, handle)(330, "0")(100, "AcDbSymbolTable").Int(70, static_cast<long long>(entries));
}

// Writes only what all these records have in common. The record's name and own groups must follow
// at once, as they belong to the subclass named last.
void RecordStart(Groups& g, std::string_view type, std::uint32_t handle, std::uint32_t table, std::string_view subclass) {
    g(0, type).Handle(5, handle).Handle(330, table)(100, "AcDbSymbolTableRecord")(100, subclass);
}

// XDATA strings take at most 255 bytes; a double-byte character is not cut in two.
std::string Clipped(const std::string& text) {
    // A text that fits is returned untouched; the scan below is only for longer ones.
    if (text.size() <= 255) return text;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Read as unsigned, because bytes from 0x80 up would be negative in a signed char and
        // never fall in the lead byte ranges of code page 932.
        const auto c = static_cast<unsigned char>(text[i]);
        // A double-byte character, or an escape of one (\U+XXXX), stays whole.
        const std::size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2
                                  : text.compare(i, 3, "\\U+") == 0                        ? 7
                                                                                          : 1;
        // `end` stays at the last whole character. With 254 ASCII bytes and then a double-byte
        // character, 254 + 2 exceeds 255, so the text is cut at 254 and the character is left out
        // entirely.
        if (i + width > 255) break;
        i += width;
        end = i;
    }
    return text.substr(0, end);
}

// The extents and limits are the sheet's rectangle at the place's origin: a 1000 x 500 sheet at
// (200, 100) runs from (200, 100) to (1200, 600).
void WriteHeader(std::string& text, const PunchConditions& conditions, const DrawingPlace& place, std::uint32_t handleSeed) {
    Groups g(text);
    const double left = place.originX, bottom = place.originY;
    const double right = left + conditions.Width, top = bottom + conditions.Height;
    g(0, "SECTION")(2, "HEADER");
    g(9, "$ACADVER")(1, "AC1015");
    g(9, "$DWGCODEPAGE")(3, "ANSI_932");
    g(9, "$INSBASE")(10, "0.0")(20, "0.0")(30, "0.0");
    g(9, "$EXTMIN").Real(10, left).Real(20, bottom)(30, "0.0");
    g(9, "$EXTMAX").Real(10, right).Real(20, top)(30, "0.0");
    g(9, "$LIMMIN").Real(10, left).Real(20, bottom);
    g(9, "$LIMMAX").Real(10, right).Real(20, top);
    g(9, "$INSUNITS").Int(70, 4);     // millimetres
    g(9, "$MEASUREMENT").Int(70, 1);  // metric
    // The seed is the first handle still free, from which a program editing the drawing continues.
    // It must lie above every handle in the file, yet it is written first, so LayOut counts the
    // entities beforehand.
    g(9, "$HANDSEED").Handle(5, handleSeed);
    g(0, "ENDSEC");
    g(0, "SECTION")(2, "CLASSES")(0, "ENDSEC");
}

void WriteTables(std::string& text, const PunchConditions& conditions, const std::vector<LayerRow>& layers, bool dashed) {
    Groups g(text);
    g(0, "SECTION")(2, "TABLES");

    // The view that opens on the whole sheet.
    TableStart(g, "VPORT", ViewportTable, 1);
    RecordStart(g, "VPORT", ActiveViewport, ViewportTable, "AcDbViewportTableRecord");
    // At least 1 mm each way, so that the quotient in group 41 never divides by zero and the view
    // has a height even for an empty sheet.
    const double width = std::max(conditions.Width, 1.0), height = std::max(conditions.Height, 1.0);
    g(2, "*ACTIVE").Int(70, 0)(10, "0.0")(20, "0.0")(11, "1.0")(21, "1.0");
    g.Real(12, conditions.Width / 2).Real(22, conditions.Height / 2);
    g(13, "0.0")(23, "0.0")(14, "10.0")(24, "10.0")(15, "10.0")(25, "10.0")(16, "0.0")(26, "0.0")(36, "1.0");
    // Group 40 is the view's height and 41 its width divided by its height, so the tenth added
    // shows on both axes: a 2000 x 1000 sheet gets a height of 1100 and a ratio of 2, thus a width
    // of 2200.
    g(17, "0.0")(27, "0.0")(37, "0.0").Real(40, height * 1.1).Real(41, width / height)(42, "50.0");
    g(43, "0.0")(44, "0.0")(50, "0.0")(51, "0.0").Int(71, 0).Int(72, 100).Int(73, 1).Int(74, 3).Int(75, 0).Int(76, 0);
    g.Int(77, 0).Int(78, 0);
    g(0, "ENDTAB");

    // The fourth line type is there only when a part is drawn, whose bend layer refers to
    // "DASHED"; a layer naming a line type missing from this table would make the drawing invalid.
    TableStart(g, "LTYPE", LineTypeTable, dashed ? 4 : 3);
    for (const auto& [handle, name] : {std::pair<std::uint32_t, std::string_view>{ByBlock, "ByBlock"},
                                       {ByLayer, "ByLayer"}, {Continuous, "Continuous"}}) {
        RecordStart(g, "LTYPE", handle, LineTypeTable, "AcDbLinetypeTableRecord");
        g(2, name).Int(70, 0)(3, name == "Continuous" ? "Solid line" : "").Int(72, 65).Int(73, 0)(40, "0.0");
    }
    if (dashed) {
        // 5 mm drawn, 2.5 mm left out.
        RecordStart(g, "LTYPE", Dashed, LineTypeTable, "AcDbLinetypeTableRecord");
        // Group 40 is the length of the whole pattern, 5.0 + 2.5 = 7.5, and 73 the number of its
        // elements. A negative element is a gap, so a changed dash needs all of these changed.
        g(2, "DASHED").Int(70, 0)(3, "Dashed __ __ __").Int(72, 65).Int(73, 2)(40, "7.5");
        g(49, "5.0").Int(74, 0)(49, "-2.5").Int(74, 0);
    }
    g(0, "ENDTAB");

    // One more than the rows, for layer "0", which a drawing must have and which is not in
    // `layers`.
    TableStart(g, "LAYER", LayerTable, layers.size() + 1);
    RecordStart(g, "LAYER", LayerZero, LayerTable, "AcDbLayerTableRecord");
    g(2, "0").Int(70, 0).Int(62, 7)(6, "Continuous");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const LayerRow& layer = layers[i];
        RecordStart(g, "LAYER", FirstLayer + static_cast<std::uint32_t>(i), LayerTable, "AcDbLayerTableRecord");
        g(2, layer.name).Int(70, 0).Int(62, layer.colour)(6, layer.lineType);
        // Extended data holding the description. The application name in group 1001 has to be
        // registered in the APPID table below.
        if (!layer.description.empty()) g(1001, "AcAecLayerStandard")(1000, "")(1000, Clipped(layer.description));
    }
    g(0, "ENDTAB");

    TableStart(g, "STYLE", StyleTable, 1);
    RecordStart(g, "STYLE", StandardStyle, StyleTable, "AcDbTextStyleTableRecord");
    g(2, "Standard").Int(70, 0)(40, "0.0")(41, "1.0")(50, "0.0").Int(71, 0)(42, "2.5")(3, "txt")(4, "");
    g(0, "ENDTAB");

    TableStart(g, "VIEW", ViewTable, 0);
    g(0, "ENDTAB");
    TableStart(g, "UCS", UcsTable, 0);
    g(0, "ENDTAB");

    TableStart(g, "APPID", AppIdTable, 2);
    RecordStart(g, "APPID", AcadAppId, AppIdTable, "AcDbRegAppTableRecord");
    g(2, "ACAD").Int(70, 0);
    // Registers the name under which the layers carry their descriptions; without it their
    // extended data would refer to an unknown application.
    RecordStart(g, "APPID", LayerStandardAppId, AppIdTable, "AcDbRegAppTableRecord");
    g(2, "AcAecLayerStandard").Int(70, 0);
    g(0, "ENDTAB");

    // The dimension styles' table has a subclass of its own, and its records their handle in 105.
    g(0, "TABLE")(2, "DIMSTYLE").Handle(5, DimStyleTable)(330, "0")(100, "AcDbSymbolTable").Int(70, 1)(100, "AcDbDimStyleTable");
    g(0, "DIMSTYLE").Handle(105, StandardDimStyle).Handle(330, DimStyleTable)(100, "AcDbSymbolTableRecord");
    g(100, "AcDbDimStyleTableRecord")(2, "Standard").Int(70, 0);
    g(0, "ENDTAB");

    TableStart(g, "BLOCK_RECORD", BlockRecordTable, 2);
    RecordStart(g, "BLOCK_RECORD", ModelSpaceRecord, BlockRecordTable, "AcDbBlockTableRecord");
    g(2, "*Model_Space");
    RecordStart(g, "BLOCK_RECORD", PaperSpaceRecord, BlockRecordTable, "AcDbBlockTableRecord");
    g(2, "*Paper_Space");
    g(0, "ENDTAB");
    g(0, "ENDSEC");

    g(0, "SECTION")(2, "BLOCKS");
    // Each space consists of a block record, a BLOCK and an ENDBLK, both of which name the record
    // as owner. The name in the BLOCK must be the same as in the BLOCK_RECORD table above.
    for (const auto& [record, block, end, name] :
         {std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::string_view>{ModelSpaceRecord, ModelSpaceBlock, ModelSpaceEnd, "*Model_Space"},
          {PaperSpaceRecord, PaperSpaceBlock, PaperSpaceEnd, "*Paper_Space"}}) {
        g(0, "BLOCK").Handle(5, block).Handle(330, record)(100, "AcDbEntity");
        // Group 67 set to 1 puts the object in paper space; left out, it means model space.
        if (record == PaperSpaceRecord) g.Int(67, 1);
        g(8, "0")(100, "AcDbBlockBegin")(2, name).Int(70, 0)(10, "0.0")(20, "0.0")(30, "0.0")(3, name)(1, "");
        g(0, "ENDBLK").Handle(5, end).Handle(330, record)(100, "AcDbEntity");
        if (record == PaperSpaceRecord) g.Int(67, 1);
        g(8, "0")(100, "AcDbBlockEnd");
    }
    g(0, "ENDSEC");
}

// The root dictionary has no owner and lists the group dictionary under ACAD_GROUP, which points
// back to it in 330. The group dictionary is empty, as the drawing has no groups.
void WriteObjects(std::string& text) {
    Groups g(text);
    g(0, "SECTION")(2, "OBJECTS");
    g(0, "DICTIONARY").Handle(5, RootDictionary)(330, "0")(100, "AcDbDictionary").Int(281, 1);
    g(3, "ACAD_GROUP").Handle(350, GroupDictionary);
    g(0, "DICTIONARY").Handle(5, GroupDictionary).Handle(330, RootDictionary)(100, "AcDbDictionary").Int(281, 1);
    g(0, "ENDSEC");
}

// A closed polyline of `points` (x, y, bulge to the next).
struct Vertex {
    // The bulge is the tangent of a quarter of the arc's angle: 0 is a straight side, 1 a half
    // circle (the tangent of 45 degrees), and a positive value turns counter-clockwise.
    double x, y, bulge;
};

// The entities of one die: the text before the handle, the text from the handle to the
// coordinates, and the room one entity takes at most.
class DieEntities {
public:
    // Prepares all text that is the same for every hole of the die, so that a hole costs only its
    // handle and its numbers. `numberLength` is the longest a formatted number can be;
    // `centreRoom`, the space for a centre's two words, counts only for circles and points.
    DieEntities(const DieShape& shape, const std::string& layer, std::size_t numberLength, std::size_t centreRoom)
        : shape_(shape) {
        const std::string owner = "\n330\n" + std::string(ModelSpaceOwner) + "\n100\nAcDbEntity\n  8\n" + layer + "\n";
        switch (shape.kind) {
            case DieShapeKind::Round:
                start_ = "  0\nCIRCLE\n  5\n";
                afterHandle_ = owner + "100\nAcDbCircle\n 10\n";
                radius_ = "\n 30\n0.0\n 40\n" + Decimal(shape.sizeX / 2) + "\n";
                // The first 8 is the longest handle in hexadecimal; the second covers the five
                // characters of the Y group's code between the two words.
                room_ = start_.size() + 8 + afterHandle_.size() + centreRoom + 8 + radius_.size();
                break;
            case DieShapeKind::Unknown:
                start_ = "  0\nPOINT\n  5\n";
                afterHandle_ = owner + "100\nAcDbPoint\n 10\n";
                radius_ = "\n 30\n0.0\n";
                room_ = start_.size() + 8 + afterHandle_.size() + centreRoom + 8 + radius_.size();
                break;
            default: {
                // The centre is of no matter here, as only the number of corners is wanted for
                // group 90: four, or two for an obround as long as it is wide.
                const std::size_t vertices = Vertices(0, 0, vertices_);
                start_ = "  0\nLWPOLYLINE\n  5\n";
                afterHandle_ = owner + "100\nAcDbPolyline\n 90\n" + std::to_string(vertices) + "\n 70\n1\n";
                // Per corner two numbers and 34 characters, of which at most 18 are used: 10 for
                // the codes and line ends and 8 for a bulge. With numbers of up to 7 characters,
                // four corners take 4 * (14 + 34) = 192.
                room_ = start_.size() + 8 + afterHandle_.size() + vertices * (2 * numberLength + 24 + 10);
                break;
            }
        }
        padded_ = {PaddedText(start_), PaddedText(afterHandle_), PaddedText(radius_)};
        // Taken before the padding is added: the bound is for the text that remains, the room for
        // everything a copy may touch on the way.
        bound_ = room_;
        room_ += 3 * 16 + 16;  // what the padded copies may write beyond their texts
    }

    std::size_t Room() const { return room_; }
    std::size_t Bound() const { return bound_; }  // of the text written

    // Needs Room() bytes at `out` and returns the end of the text. The pieces must be written
    // front to back, because each padded copy may spill beyond its end and the next piece
    // overwrites the spill.
    char* Write(char* out, std::uint32_t handle, const HoleCentres& centres, std::int32_t r, std::int32_t c) {
        out = padded_[0].CopyTo(out);
        out = WriteHex(out, handle);
        out = padded_[1].CopyTo(out);
        if (shape_.kind == DieShapeKind::Round || shape_.kind == DieShapeKind::Unknown) {
            // The X words depend on the row, since shifted rows have their own set, while the Y
            // words are indexed by row alone.
            out = centres.XWords(r).CopyTo(out, static_cast<std::size_t>(c));
            out = CopyText(out, "\n 20\n");
            out = centres.YWords().CopyTo(out, static_cast<std::size_t>(r));
            return padded_[2].CopyTo(out);
        }
        return WriteVertices(out, centres.X(r, c), centres.Y(r));
    }

    // A hole anywhere, its centre's words formatted here: for the few fixing holes.
    char* WriteAt(char* out, std::uint32_t handle, double x, double y) {
        out = padded_[0].CopyTo(out);
        out = WriteHex(out, handle);
        out = padded_[1].CopyTo(out);
        if (shape_.kind == DieShapeKind::Round || shape_.kind == DieShapeKind::Unknown) {
            out = WriteDecimal(out, x);
            out = CopyText(out, "\n 20\n");
            out = WriteDecimal(out, y);
            return padded_[2].CopyTo(out);
        }
        return WriteVertices(out, x, y);
    }

private:
    // A polyline's corners round a centre, with the bulges of an obround's ends.
    char* WriteVertices(char* out, double x, double y) {
        // The corners go into the member `vertices_`, which is overwritten at each hole; so one
        // object cannot write two holes at the same time.
        const std::size_t n = Vertices(x, y, vertices_);
        for (std::size_t i = 0; i < n; ++i) {
            out = CopyText(out, " 10\n");
            out = WriteDecimal(out, vertices_[i].x);
            out = CopyText(out, "\n 20\n");
            out = WriteDecimal(out, vertices_[i].y);
            *out++ = '\n';
            // A straight side has no group 42, which then counts as 0. The text can be fixed
            // because Vertices gives no bulge other than 0 and 1.
            if (vertices_[i].bulge != 0.0) out = CopyText(out, " 42\n1.0\n");
        }
        return out;
    }

    // Counter-clockwise from the bottom-left corner; an obround's half circles as bulges of 1.
    std::size_t Vertices(double x, double y, std::array<Vertex, 4>& v) const {
        const double hx = shape_.sizeX / 2, hy = shape_.sizeY / 2;
        // Every kind that is not an obround and reaches this point is drawn as its sizeX by sizeY
        // rectangle.
        if (shape_.kind != DieShapeKind::Obround) {
            v = {{{x - hx, y - hy, 0}, {x + hx, y - hy, 0}, {x + hx, y + hy, 0}, {x - hx, y + hy, 0}}};
            return 4;
        }
        if (hx > hy) {  // straight sides along X, round ends left and right
            // Half the length of the straight sides. For 20 x 10, hx is 10, hy is 5 and a is 5: a
            // side runs from (-5, -5) to (5, -5), and a half circle from there to (5, 5) reaches x
            // = 10.
            const double a = hx - hy;
            v = {{{x - a, y - hy, 0}, {x + a, y - hy, 1}, {x + a, y + hy, 0}, {x - a, y + hy, 1}}};
            return 4;
        }
        if (hy > hx) {  // straight sides along Y, round ends at the bottom and the top
            // The same turned upright: for 10 x 20 the right side runs from (5, -5) to (5, 5), and
            // the half circle over the top to (-5, 5) reaches y = 10.
            const double a = hy - hx;
            v = {{{x + hx, y - a, 0}, {x + hx, y + a, 1}, {x - hx, y + a, 0}, {x - hx, y - a, 1}}};
            return 4;
        }
        // Equal sides would make the straight parts zero long and leave corners on top of each
        // other, so two corners are enough.
        v[0] = {x + hx, y, 1};  // as long as it is wide: a circle of two half circles
        v[1] = {x - hx, y, 1};
        return 2;
    }

    // A copy, so the object does not depend on the list the shape came from.
    DieShape shape_;
    std::string start_, afterHandle_, radius_;
    std::array<PaddedText, 3> padded_;
    std::size_t room_ = 0, bound_ = 0;
    std::array<Vertex, 4> vertices_{};
};

// The layers; with fixing holes, theirs after the dies' in the next colour.
// A die without a hole on the sheet gets no layer.
std::vector<LayerRow> LayersOf(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place,
                               std::vector<std::string>& dieNames, std::string& fixingName) {
    const FixingHoles& fixings = grid.fixings;
    const auto text = [&](std::size_t i, const DieEntry& entry) {
        // An index beyond dieTexts falls back on the die's own text; the fixing die asks with the
        // index just after the last die's.
        return i < place.dieTexts.size() ? place.dieTexts[i] : DieLayerText(entry);
    };
    // Names the dies may not take. Each optional layer is reserved under the same condition as it
    // is added below, so that no die can end up on the clamps' or the part's layer.
    std::vector<std::string_view> reserved = {"0", SheetLayer, "DEFPOINTS"};
    if (!place.clamps.empty()) reserved.push_back(ClampsLayer);
    if (place.part) reserved.insert(reserved.end(), {OutlineLayer, BendLayer, NotchLayer, MarkLayer});
    dieNames = DieLayerNames(conditions, reserved);
    std::vector<LayerRow> layers;
    layers.push_back({std::string(SheetLayer), "", 7});
    if (!place.clamps.empty()) layers.push_back({std::string(ClampsLayer), "", 8});
    if (place.part) {
        layers.push_back({std::string(OutlineLayer), "", 7});
        layers.push_back({std::string(BendLayer), "", 3, "DASHED"});
        layers.push_back({std::string(NotchLayer), "", 8});
        layers.push_back({std::string(MarkLayer), "", 2});
    }
    for (std::size_t i = 0; i < dieNames.size(); ++i) {
        // `dieNames` keeps the name of a skipped die, since it is indexed by die and not by layer
        // row. The colour goes by die as well, so a die keeps its colour when another one has no
        // holes.
        if (i < grid.counts.size() && grid.counts[i] <= 0) continue;
        layers.push_back({dieNames[i], text(i, conditions.Dies[i]), DieLayerColour(i)});
    }
    if (!fixings.empty()) {
        fixingName = FixingLayerName(fixings.die, dieNames, reserved);
        layers.push_back({fixingName, text(dieNames.size(), fixings.die), DieLayerColour(dieNames.size())});
    }
    return layers;
}

// Goes into the handle seed, so it has to match the number of hole entities MakeDiesDxfText
// writes.
std::size_t HoleCount(const HoleGrid& grid) {
    std::size_t holes = grid.fixings.size();
    for (std::int32_t count : grid.counts) holes += static_cast<std::size_t>(count);
    return holes;
}

// The sheet's outline and the clamps as closed polylines on their layers.
void WriteRectangle(std::string& text, std::uint32_t handle, std::string_view layer, const SheetRectangle& r) {
    Groups g(text);
    g(0, "LWPOLYLINE").Handle(5, handle)(330, ModelSpaceOwner)(100, "AcDbEntity")(8, layer)(100, "AcDbPolyline");
    // Four corners and the closed flag; the first corner is not repeated at the end.
    g.Int(90, 4).Int(70, 1);
    g.Real(10, r.left).Real(20, r.bottom).Real(10, r.right).Real(20, r.bottom);
    g.Real(10, r.right).Real(20, r.top).Real(10, r.left).Real(20, r.top);
}

// The part's entities after the holes, and how many there are.
std::size_t PartEntityCount(const DrawingPlace& place) {
    if (!place.part) return 0;
    const FlatPattern& p = *place.part;
    // The 2 stands for the outline and the mark's text. This must agree with the handles
    // PartEntities uses: 3 cut-outs, 4 bends and 2 notches make 11.
    return 2 + p.cutOuts.size() + p.bends.size() + p.notches.size();
}

void WriteContour(std::string& text, std::uint32_t handle, std::string_view layer, const Contour& contour, double x, double y) {
    Groups g(text);
    g(0, "LWPOLYLINE").Handle(5, handle)(330, ModelSpaceOwner)(100, "AcDbEntity")(8, layer)(100, "AcDbPolyline");
    g.Int(90, static_cast<long long>(contour.size())).Int(70, 1);
    for (const PathVertex& v : contour) {
        g.Real(10, x + v.x).Real(20, y + v.y);
        // The bulge belongs to the corner just written and shapes the side to the next one, so it
        // has to come before the next group 10.
        if (v.bulge != 0.0) g(42, Decimal(v.bulge));
    }
}

// Uses one handle per entity, counting up from `handle`, and gives an empty text when there is no
// part. The part's coordinates are relative to the sheet, so the origin is added to each.
std::string PartEntities(const DrawingPlace& place, std::uint32_t handle) {
    std::string text;
    if (!place.part) return text;
    const FlatPattern& p = *place.part;
    const double x = place.originX, y = place.originY;
    for (const Contour& cutOut : p.cutOuts) WriteContour(text, handle++, OutlineLayer, cutOut, x, y);
    WriteContour(text, handle++, OutlineLayer, p.outline, x, y);
    Groups g(text);
    for (const BendLine& bend : p.bends) {
        g(0, "LINE").Handle(5, handle++)(330, ModelSpaceOwner)(100, "AcDbEntity")(8, BendLayer)(100, "AcDbLine");
        g.Real(10, x + bend.x0).Real(20, y + bend.y0)(30, "0.0").Real(11, x + bend.x1).Real(21, y + bend.y1)(31, "0.0");
    }
    for (const Contour& notch : p.notches) WriteContour(text, handle++, NotchLayer, notch, x, y);
    g(0, "TEXT").Handle(5, handle++)(330, ModelSpaceOwner)(100, "AcDbEntity")(8, MarkLayer)(100, "AcDbText");
    // The subclass marker appears a second time at the end because DXF divides a TEXT entity's
    // groups into two sections of the same name.
    g.Real(10, x + p.markX).Real(20, y + p.markY)(30, "0.0").Real(40, p.markHeight)(1, p.mark)(100, "AcDbText");
    return text;
}

// What has to be settled before the first hole can be written; both the drawing and its size bound
// start from it.
struct Layout {
    std::vector<std::string> dieNames;
    std::string fixingName;
    std::vector<LayerRow> layers;
    std::uint32_t firstEntity = 0, handleSeed = 0;
    std::string head;  // everything before the holes
};

Layout LayOut(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    Layout layout;
    // Comes first, as the entities' handles start after the layers'; the call also fills in the
    // dies' names and the fixing layer's name.
    layout.layers = LayersOf(grid, conditions, place, layout.dieNames, layout.fixingName);
    layout.firstEntity = FirstLayer + static_cast<std::uint32_t>(layout.layers.size());
    // The 1 is the sheet's outline. With 3 layers, 2 clamps, 100 holes and no part, firstEntity is
    // 51, the holes take 54 to 153 and the seed is 154.
    layout.handleSeed =
        layout.firstEntity + 1 + static_cast<std::uint32_t>(place.clamps.size() + HoleCount(grid) + PartEntityCount(place));
    WriteHeader(layout.head, conditions, place, layout.handleSeed);
    WriteTables(layout.head, conditions, layout.layers, place.part != nullptr);
    Groups g(layout.head);
    g(0, "SECTION")(2, "ENTITIES");
    std::uint32_t handle = layout.firstEntity;
    const double x = place.originX, y = place.originY;
    // The outline takes firstEntity and the clamps the handles after it; MakeDiesDxfText starts
    // the holes' handles by the same count.
    WriteRectangle(layout.head, handle++, SheetLayer, {x, y, x + conditions.Width, y + conditions.Height});
    for (const SheetRectangle& clamp : place.clamps) {
        WriteRectangle(layout.head, handle++, ClampsLayer, {x + clamp.left, y + clamp.bottom, x + clamp.right, y + clamp.top});
    }
    return layout;
}

// Closes the ENTITIES section that LayOut opened at the end of the head, so nothing may be drawn
// after it.
std::string Tail() {
    std::string tail;
    Groups g(tail);
    g(0, "ENDSEC");
    WriteObjects(tail);
    g(0, "EOF");
    return tail;
}

}  // namespace

const char* DxfHolesName(DxfHoles holes) { return holes == DxfHoles::Dies ? "dies" : "levels"; }

// The inverse of DxfHolesName; the match is exact, letter case included, and any other name gives
// no value.
std::optional<DxfHoles> DxfHolesNamed(std::string_view name) {
    if (name == "levels") return DxfHoles::Levels;
    if (name == "dies") return DxfHoles::Dies;
    return std::nullopt;
}

// The list has 6 + 240 + 7 = 253 colours and leaves out 7 and 8, which the sheet and the clamps
// use. Index 6 gives 10, index 30 gives 12, and index 253 starts again at 1.
int DieLayerColour(std::size_t index) {
    static const std::vector<int> colours = [] {
        std::vector<int> list = {1, 2, 3, 4, 5, 6};
        for (int step : {0, 2, 4, 6, 8, 1, 3, 5, 7, 9}) {
            for (int hue = 10; hue < 250; hue += 10) list.push_back(hue + step);
        }
        for (int gray : {9, 250, 251, 252, 253, 254, 255}) list.push_back(gray);
        return list;
    }();
    return colours[index % colours.size()];
}

void MakeDiesDxfText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    try {
        Layout layout = LayOut(grid, conditions, place);
        const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
        const std::size_t numberLength = DecimalLength(LargestCoordinate(grid, conditions, place));
        std::optional<HoleCentres> centres;
        // Without a grid position there are no centres to prepare; the callbacks below that use
        // `centres` rely on being called only for holes of the grid.
        if (grid.size() > 0) centres.emplace(grid, conditions.Height, place);
        sink.Expect(DiesDxfSizeBound(grid, conditions, place));
        BlockWriter blocks(sink);
        blocks.Append(layout.head);
        // Runs on through the perforation, the fixing holes and the part, so their order here
        // decides the handles.
        std::uint32_t handle = layout.firstEntity + 1 + static_cast<std::uint32_t>(place.clamps.size());
        std::optional<DieEntities> die;
        std::size_t room = 0;
        VisitDieByDie(
            grid, PunchPlan(PunchOrder::Rows),
            [&](std::int32_t level) {
                // Levels count the dies from 1: the shapes are indexed by level, the names by
                // level - 1. Room() is passed because whole slots are copied, which are wider than
                // the words in them.
                die.emplace(shapes[static_cast<std::size_t>(level)], layout.dieNames[static_cast<std::size_t>(level) - 1],
                            numberLength, centres->Room());
                room = die->Room();
            },
            [&](std::int32_t, std::int32_t r, std::int32_t c) {
                // Asked for anew at every hole, as the buffer may move when it grows and starts
                // over after a flush.
                char* out = blocks.Room(room);
                blocks.Written(die->Write(out, handle++, *centres, r, c));
            },
            [](std::int32_t) {});
        // The fixing holes after the perforation, on their own layer.
        if (!grid.fixings.empty()) {
            DieEntities fixing(grid.fixings.shape, layout.fixingName, numberLength, 2 * numberLength);
            const FixingCentres at = FixingCentresOf(grid.fixings, conditions.Height, place);
            for (std::size_t i = 0; i < at.x.size(); ++i) {
                char* out = blocks.Room(fixing.Room());
                blocks.Written(fixing.WriteAt(out, handle++, at.x[i], at.y[i]));
            }
        }
        blocks.Append(PartEntities(place, handle));
        blocks.Append(Tail());
        // Hands over the last block, which is usually too short for Written to have passed it on.
        blocks.Flush();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the DXF drawing."));
    }
}

void MakeDiesDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    // Built apart and swapped in at the end, so `text` keeps its old content if the drawing fails.
    std::string drawing;
    StringSink sink(drawing);
    MakeDiesDxfText(sink, grid, conditions, place);
    text.swap(drawing);
}

std::size_t DiesDxfSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    const Layout layout = LayOut(grid, conditions, place);
    // The seed is larger than any handle the part will get, so its entities come out at least as
    // long here as in the drawing.
    std::size_t bound = layout.head.size() + Tail().size() + PartEntities(place, layout.handleSeed).size();
    const std::size_t numberLength = DecimalLength(LargestCoordinate(grid, conditions, place));
    if (!grid.fixings.empty()) {
        const DieEntities fixing(grid.fixings.shape, layout.fixingName, numberLength, 2 * numberLength);
        bound += grid.fixings.size() * fixing.Bound();
    }
    if (grid.size() == 0) return bound;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    const HoleCentres centres(grid, conditions.Height, place);
    for (std::size_t level = 1; level < shapes.size(); ++level) {
        // Skipped before the cast to an unsigned type; these dies add no text.
        if (grid.counts[level - 1] <= 0) continue;
        // Longest() and not Room(): the bound counts the characters that stay in the text, not the
        // slots' padding.
        const DieEntities die(shapes[level], layout.dieNames[level - 1], numberLength, centres.Longest());
        bound += static_cast<std::size_t>(grid.counts[level - 1]) * die.Bound();
    }
    return bound;
}

}  // namespace ombrelo
