// SPDX-License-Identifier: GPL-3.0-or-later
// The dies' drawing in SVG: the sheet, then each die's holes in a group of its own.
#include "engine/write/svg.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/part.h"
#include "engine/order/die_walk.h"

namespace ombrelo {

namespace {

// Writes the drawing as SVG text in a fixed order: head with sheet and clamps, one group per die,
// the fixing holes, the part's groups, the closing tag. The sink form of MakeSvgText does the work
// and the string form wraps it. GroupsOf settles ids and labels, and DieElements holds the text
// that stays the same for each hole of a die, so that a hole costs a few copies. SvgSizeBound
// builds the same pieces to count their bytes, so a change to what the writer emits has to be made
// there too.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// y' = 2 * originY + height - y: the bottom edge (originY) at the viewBox's bottom.
std::string FlipTransform(const PunchConditions& conditions, const DrawingPlace& place) {
    // With originY 10 and a height of 1000 the last term is 1020: the bottom edge at y = 10 lands
    // on 1010, the lower end of the viewBox, and the top edge at 1010 lands on 10.
    return "matrix(1 0 0 -1 0 " + Decimal(2 * place.originY + conditions.Height) + ")";
}
std::string Flip(const PunchConditions& conditions, const DrawingPlace& place) {
    return " transform=\"" + FlipTransform(conditions, place) + "\"";
}

// The size in mm and the viewBox carry the same two numbers, which makes one user unit one
// millimetre; the coordinates in the groups need no scale.
std::string Head(const PunchConditions& conditions, const DrawingPlace& place) {
    const std::string width = Decimal(conditions.Width), height = Decimal(conditions.Height);
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"" +
                       width + "mm\" height=\"" + height + "mm\" viewBox=\"" + Decimal(place.originX) + " " +
                       Decimal(place.originY) + " " + width + " " + height + "\">\n";
    // Every layer a group at the top, as Inkscape lists layers, each with the flip of its own.
    const std::string flip = Flip(conditions, place);
    // Takes drawing coordinates with Y up. SVG wants a rectangle's smallest y, which is the bottom
    // here, as the flip is applied to the group and not to these numbers.
    const auto rectangle = [](const SheetRectangle& r) {
        return "<rect x=\"" + Decimal(r.left) + "\" y=\"" + Decimal(r.bottom) + "\" width=\"" + Decimal(r.right - r.left) +
               "\" height=\"" + Decimal(r.top - r.bottom) + "\"/>\n";
    };
    const double x = place.originX, y = place.originY;
    head += "<g id=\"SHEET\" inkscape:groupmode=\"layer\" inkscape:label=\"SHEET\" fill=\"none\" stroke=\"#000000\" "
            "stroke-width=\"0.2\"" + flip + ">\n" +
            rectangle({x, y, x + conditions.Width, y + conditions.Height}) + "</g>\n";
    // Without clamps the group is left out altogether, though its id stays reserved in
    // SvgGroupIds.
    if (!place.clamps.empty()) {
        head += "<g id=\"CLAMPS\" inkscape:groupmode=\"layer\" inkscape:label=\"CLAMPS\" fill=\"none\" stroke=\"#808080\" "
                "stroke-width=\"0.2\"" + flip + ">\n";
        // Clamps are given from the sheet's corner, so the place's origin is added before they are
        // drawn.
        for (const SheetRectangle& c : place.clamps) head += rectangle({x + c.left, y + c.bottom, x + c.right, y + c.top});
        head += "</g>\n";
    }
    return head;
}

// Kept as a constant because the writer appends it and SvgSizeBound counts it.
constexpr std::string_view Tail = "</svg>\n";

// A closed contour as a path's data, its bulges as arcs.
std::string PathData(const Contour& contour, double x, double y) {
    std::string d;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& v = contour[i];
        if (i == 0) d += "M" + Decimal(x + v.x) + " " + Decimal(y + v.y);
        // The index wraps, so the last vertex's bulge shapes the segment that leads back to the
        // first.
        const PathVertex& next = contour[(i + 1) % contour.size()];
        if (v.bulge == 0.0) {
            // A straight last segment is not written, since the closing Z draws it. A last arc is
            // written, since Z can draw only a line.
            if (i + 1 < contour.size()) d += " L" + Decimal(x + next.x) + " " + Decimal(y + next.y);
            continue;
        }
        // The bulge is the tangent of a quarter of the arc's angle, so a bulge of 1 gives theta =
        // pi, a half circle. Its sign tells only the direction and is used for the sweep flag
        // below.
        const double theta = 4.0 * std::atan(std::fabs(v.bulge));
        // Half the chord over the sine of half the angle. A chord of 10 with bulge 1 gives 10 / (2
        // * 1) = 5; with a quarter circle it gives 10 / (2 * 0.7071), about 7.07.
        const double r = std::hypot(next.x - v.x, next.y - v.y) / (2.0 * std::sin(theta / 2.0));
        // The first flag picks the long way round once the arc passes a half circle, that is for a
        // bulge beyond 1 either way. The second is 1 for a positive bulge and means increasing
        // angle, from +X towards +Y in the path's own coordinates.
        d += " A" + Decimal(r) + " " + Decimal(r) + " 0 " + (theta > std::acos(-1.0) ? "1 " : "0 ") + (v.bulge > 0 ? "1 " : "0 ") +
             Decimal(x + next.x) + " " + Decimal(y + next.y);
    }
    return d + " Z";
}

// A part's groups after the holes: its outline and cut-outs, its bend lines dashed, its notches
// and its mark, the text turned back upright.
std::string PartGroups(const DrawingPlace& place) {
    // Without a part nothing is added, neither to the drawing nor to the size bound.
    if (!place.part) return {};
    const FlatPattern& p = *place.part;
    const double x = place.originX, y = place.originY;
    auto open = [](std::string_view id, std::string_view attributes) {
        return "<g id=\"" + std::string(id) + "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + std::string(id) + "\" " +
               std::string(attributes) + ">\n";
    };
    std::string text = open("OUTLINE", "fill=\"none\" stroke=\"#000000\" stroke-width=\"0.3\"");
    for (const Contour& cutOut : p.cutOuts) text += "<path d=\"" + PathData(cutOut, x, y) + "\"/>\n";
    text += "<path d=\"" + PathData(p.outline, x, y) + "\"/>\n</g>\n";
    text += open("BEND", "fill=\"none\" stroke=\"#008000\" stroke-width=\"0.3\" stroke-dasharray=\"5 2.5\"");
    for (const BendLine& b : p.bends)
        text += "<line x1=\"" + Decimal(x + b.x0) + "\" y1=\"" + Decimal(y + b.y0) + "\" x2=\"" + Decimal(x + b.x1) + "\" y2=\"" +
                Decimal(y + b.y1) + "\"/>\n";
    text += "</g>\n" + open("NOTCH", "fill=\"none\" stroke=\"#808080\" stroke-width=\"0.2\"");
    for (const Contour& notch : p.notches) text += "<path d=\"" + PathData(notch, x, y) + "\"/>\n";
    text += "</g>\n" + open("MARK", "fill=\"#c08000\"");
    text += "<text transform=\"matrix(1 0 0 -1 " + Decimal(x + p.markX) + " " + Decimal(y + p.markY) + ")\" font-size=\"" +
            Decimal(p.markHeight) + "\">" + Escaped(p.mark) + "</text>\n</g>\n";
    return text;
}

// One die's group and its elements: the text before the centre's X word, between X and Y, and after Y.
struct DieElements {
    std::string open, start, middle, end;

    // The label may hold any text and is escaped here; the id goes in as it is, so it must already
    // be a valid XML name, as UniqueId makes it.
    DieElements(const DieShape& shape, const std::string& id, const std::string& label, const std::string& flip) {
        open = "<g id=\"" + id + "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + Escaped(label) + "\" fill=\"#000000\"";
        switch (shape.kind) {
            case DieShapeKind::Round:
            case DieShapeKind::Unknown:
                open += " transform=\"" + flip + "\">\n";
                start = "<circle cx=\"";
                middle = "\" cy=\"";
                // A die of unknown size has no usable sizeX, so its radius is written as 0 and the
                // element keeps just the centre.
                end = "\" r=\"" + (shape.Known() ? Decimal(shape.sizeX / 2) : std::string("0")) + "\"/>\n";
                break;
            default: {
                // The shift by half the size acts before the flip, so each rectangle can carry its
                // hole's centre as x and y. A 10 by 4 die at (100, 50) is written with those
                // numbers and covers 95 to 105 and 48 to 52.
                open += " transform=\"" + flip + " translate(" + Decimal(-shape.sizeX / 2) + " " + Decimal(-shape.sizeY / 2) + ")\">\n";
                start = "<rect x=\"";
                middle = "\" y=\"";
                end = "\" width=\"" + Decimal(shape.sizeX) + "\" height=\"" + Decimal(shape.sizeY) + "\"";
                if (shape.kind == DieShapeKind::Obround) {
                    // Half the shorter side makes the ends full half circles: a 10 by 4 obround
                    // gets a radius of 2.
                    const std::string r = Decimal(std::min(shape.sizeX, shape.sizeY) / 2);
                    end += " rx=\"" + r + "\" ry=\"" + r + "\"";
                }
                end += "/>\n";
            }
        }
    }
    // Bytes of one element, where `centre` is what both coordinate words take together.
    std::size_t Room(std::size_t centre) const { return start.size() + middle.size() + end.size() + centre; }
};

// An id of the text: every character an XML name does not take as "_", "_" ahead of one that may
// not start a name, made unique among `taken` by "_2", "_3", ...; taken then.
std::string UniqueId(std::string_view text, std::vector<std::string>& taken) {
    std::string id;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // The ranges above are the lead bytes of two-byte Shift_JIS characters. Their second byte
        // may look like an ASCII letter, so it is skipped with the first: the bytes 0x83 0x41 give
        // one "_" and not "_A".
        if (lead && i + 1 < text.size()) ++i;
        const bool name = !lead && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                    c == '.' || c == '-' || c == '_');
        id += name ? static_cast<char>(c) : '_';
    }
    // Digits, "." and "-" are fine inside a name but not at its start, so "5x5" becomes "_5x5". An
    // empty text becomes "_".
    if (id.empty() || !((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= 'a' && id[0] <= 'z') || id[0] == '_')) id = "_" + id;
    std::string unique = id;
    // Each candidate is checked against the whole list, so a number already in use is passed over:
    // with "A" and "A_2" taken, a further "A" becomes "A_3".
    for (int n = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++n) unique = id + "_" + std::to_string(n);
    taken.push_back(unique);
    return unique;
}

// Entry k of ids and labels belongs to die k, which is level k + 1 in the grid.
struct Groups {
    std::vector<std::string> ids, labels;
    std::string fixingId, fixingLabel;  // with fixing holes
};

// The labels are passed with the fixing holes' label last, but come back split: the dies' in
// `labels`, that one in `fixingLabel`.
Groups GroupsOf(const PunchConditions& conditions, const FixingHoles& fixings, const std::vector<std::string>& labels) {
    Groups groups;
    groups.ids = SvgGroupIds(conditions);
    groups.labels = labels;
    const std::size_t wanted = conditions.Dies.size() + (fixings.empty() ? 0 : 1);
    // Three dies with fixing holes need four labels. A list of another length is replaced whole by
    // the layer names, so given and made labels do not mix.
    if (groups.labels.size() != wanted) {
        groups.labels = DieLayerNames(conditions, {});
        if (!fixings.empty()) groups.labels.push_back(FixingLayerName(fixings.die, groups.labels, {}));
    }
    if (!fixings.empty()) {
        // The dies' ids are reserved too, so the fixing holes' id gets a number if it equals one
        // of them.
        std::vector<std::string> taken = {"SHEET", "CLAMPS"};
        taken.insert(taken.end(), groups.ids.begin(), groups.ids.end());
        groups.fixingId = UniqueId(std::string(FixingLayerPrefix) + std::string(SelectionCommand(fixings.die)), taken);
        groups.fixingLabel = groups.labels.back();
        groups.labels.pop_back();
    }
    return groups;
}

}  // namespace

std::vector<std::string> SvgGroupIds(const PunchConditions& conditions) {
    std::vector<std::string> ids;
    // Reserved first, so a die whose command reads "SHEET" gets "SHEET_2". Dies without holes take
    // an id as well, which keeps the ids independent of the grid.
    std::vector<std::string> taken = {"SHEET", "CLAMPS"};
    for (const DieEntry& entry : conditions.Dies) ids.push_back(UniqueId(SelectionCommand(entry), taken));
    return ids;
}

void MakeSvgText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place,
                 const std::vector<std::string>& labels) {
    try {
        const Groups groups = GroupsOf(conditions, grid.fixings, labels);
        const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
        std::optional<HoleCentres> centres;
        // The callbacks below dereference this without a check, so they must run only when the
        // grid has holes.
        if (grid.size() > 0) centres.emplace(grid, conditions.Height, place);
        // The sink is told the size before the first block is written.
        sink.Expect(SvgSizeBound(grid, conditions, place, labels));
        BlockWriter blocks(sink);
        blocks.Append(Head(conditions, place));
        std::optional<DieElements> die;
        std::size_t room = 0;
        VisitDieByDie(
            grid, PunchPlan(PunchOrder::Rows),
            [&](std::int32_t level) {
                // Levels count from 1, as 0 means no hole. The shapes are indexed by level, the
                // ids and labels by die.
                const auto k = static_cast<std::size_t>(level) - 1;
                die.emplace(shapes[k + 1], groups.ids[k], groups.labels[k], FlipTransform(conditions, place));
                // The fixed text is the same for all holes of the die, so the room for one element
                // is worked out once per group.
                room = die->Room(centres->Room());
                blocks.Append(die->open);
            },
            [&](std::int32_t, std::int32_t r, std::int32_t c) {
                // The element is put together directly in the block. `room` is an upper limit, so
                // Written gets the real end of the text.
                char* out = CopyText(blocks.Room(room), die->start);
                out = centres->XWords(r).CopyTo(out, static_cast<std::size_t>(c));
                out = CopyText(out, die->middle);
                out = centres->YWords().CopyTo(out, static_cast<std::size_t>(r));
                blocks.Written(CopyText(out, die->end));
            },
            [&](std::int32_t) { blocks.Append("</g>\n"); });
        // The fixing holes after the perforation, in their own group.
        if (!grid.fixings.empty()) {
            const DieElements fixing(grid.fixings.shape, groups.fixingId, groups.fixingLabel, FlipTransform(conditions, place));
            const FixingCentres at = FixingCentresOf(grid.fixings, conditions.Height, place);
            // This group is gathered in one string before it is appended, so its memory grows with
            // the number of fixing holes.
            std::string text = fixing.open;
            for (std::size_t i = 0; i < at.x.size(); ++i)
                text += fixing.start + Decimal(at.x[i]) + fixing.middle + Decimal(at.y[i]) + fixing.end;
            blocks.Append(text + "</g>\n");
        }
        blocks.Append(PartGroups(place));
        blocks.Append(Tail);
        // Has to follow the last Append, or what is still in the block would not reach the sink.
        blocks.Flush();
    } catch (const std::bad_alloc&) {
        // Covers running out of memory at any step above, so blocks may already have gone to the
        // sink when this is thrown.
        throw Error(Message::Tr("Not enough memory for the SVG drawing."));
    }
}

void MakeSvgText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place,
                 const std::vector<std::string>& labels) {
    // Built aside and swapped in at the end: the old text is replaced, not extended, and stays as
    // it was if the drawing fails.
    std::string drawing;
    StringSink sink(drawing);
    MakeSvgText(sink, grid, conditions, place, labels);
    text.swap(drawing);
}

std::size_t SvgSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place,
                         const std::vector<std::string>& labels) {
    // These parts are built for real and counted exactly; the surplus comes from the holes'
    // coordinates.
    std::size_t bound = Head(conditions, place).size() + Tail.size() + PartGroups(place).size();
    const Groups groups = GroupsOf(conditions, grid.fixings, labels);
    if (!grid.fixings.empty()) {
        const DieElements fixing(grid.fixings.shape, groups.fixingId, groups.fixingLabel, FlipTransform(conditions, place));
        const std::size_t number = DecimalLength(LargestCoordinate(grid, conditions, place));
        // The 5 is the length of the closing "</g>" with its line break. Both coordinates of each
        // hole are charged at the length of the largest one.
        bound += fixing.open.size() + 5 + grid.fixings.size() * fixing.Room(2 * number);
    }
    // The fixing holes and the part are already counted, so a sheet without perforation still gets
    // its full bound.
    if (grid.size() == 0) return bound;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    const HoleCentres centres(grid, conditions.Height, place);
    for (std::size_t k = 0; k < conditions.Dies.size() && k < grid.counts.size(); ++k) {
        // A die without holes gets no group.
        if (grid.counts[k] <= 0) continue;
        const DieElements die(shapes[k + 1], groups.ids[k], groups.labels[k], FlipTransform(conditions, place));
        bound += die.open.size() + 5 + static_cast<std::size_t>(grid.counts[k]) * die.Room(centres.Longest());
    }
    return bound;
}

}  // namespace ombrelo
