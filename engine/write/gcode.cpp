// SPDX-License-Identifier: GPL-3.0-or-later
// The cutting program: each die's hole path made once around its centre, then written at every hole.
#include "engine/write/gcode.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/layout/blank_margin.h"
#include "engine/order/die_walk.h"
#include "engine/write/part_cut.h"

namespace ombrelo {

namespace {

// One line of a hole's program: fixed text, or a move to the hole's centre plus (dx, dy).
struct PathLine {
    // Not explicit, so that a plain string in braces becomes a line. It leaves move false, and the
    // writers then put out the prefix alone, which must bring its own line break.
    PathLine(std::string text) : prefix(std::move(text)) {}
    PathLine(std::string start, bool moves, double x, double y, std::string end, bool withY = true)
        : prefix(std::move(start)), move(moves), dx(x), dy(y), suffix(std::move(end)), y(withY) {}

    std::string prefix;  // "G1 X", or the whole line when it has no coordinates
    bool move = false;
    double dx = 0.0, dy = 0.0;
    std::string suffix;  // after the Y word: " I-2.4 J0.0\n", "\n"
    bool y = true;       // a Y word is written; without one, Y stays as it was
};

// How one die is cut, around the hole's centre.
struct DieCut {
    // When set, just the comment is filled in; the code that writes or measures holes has to test
    // this before it uses the rest.
    bool refused = false;
    bool drilled = false;            // router, round: G81
    std::string comment;             // its line before the die's holes
    // A drilled die has the single line of its centre here; the words of the drilling cycle are
    // added by whoever writes the holes.
    std::vector<PathLine> lines;     // of every hole, the rapid move to its start first
    double startX = 0.0, startY = 0.0, endX = 0.0, endY = 0.0;  // where a hole's program starts and ends
    double cutLength = 0.0;          // per hole, at the feed
    double extraRapid = 0.0;         // per hole, beyond the move to its start: the router's retract
};

// The path half a kerf inside the outline, counter-clockwise from the point where the lead-in
// meets it; every segment ends at (dx, dy), arcs around the centre offset (i, j) from their start.
struct Segment {
    // For a straight segment i and j are 0 and not written.
    bool arc;
    double dx, dy, i, j;
};

// The path is closed: its last segment ends at (px, py) again.
struct Outline {
    double px = 0.0, py = 0.0;   // where the path starts and ends
    std::vector<Segment> segments;
    double length = 0.0;
};

Outline OutlineOf(const DieShape& shape, double kerf) {
    Outline o;
    const double half = kerf / 2;
    // Drawing the path in by half the kerf on each side makes the cut's outer edge fall on the
    // die's outline: a 10 mm round die with a kerf of 0.2 is run at a radius of 4.9.
    const double hx = shape.sizeX / 2 - half, hy = shape.sizeY / 2 - half;
    // An obround with equal sides has no straight part and is run as a circle. It must be caught
    // here, as the branches below take it for a long or a tall one.
    const bool round = shape.kind == DieShapeKind::Round || (shape.kind == DieShapeKind::Obround && shape.sizeX == shape.sizeY);
    if (round) {
        o.px = hx, o.py = 0;
        // A single arc that ends where it starts is a full turn; (-hx, 0) leads from the start
        // back to the centre.
        o.segments = {{true, hx, 0, -hx, 0}};
        o.length = 2 * std::numbers::pi * hx;
    } else if (shape.kind == DieShapeKind::Obround && shape.sizeX > shape.sizeY) {
        // For 20 x 8 with a kerf of 0.2, r is 3.9 and a is 6. The path starts at (9.9, 0), takes a
        // quarter turn to (6, 3.9), runs to (-6, 3.9), turns half round to (-6, -3.9), runs back
        // to (6, -3.9) and closes with a quarter turn. The kerf drops out of a, since it shortens
        // both sides alike.
        const double r = hy, a = (shape.sizeX - shape.sizeY) / 2;
        o.px = a + r, o.py = 0;
        o.segments = {{true, a, r, -r, 0}, {false, -a, r, 0, 0}, {true, -a, -r, 0, -r}, {false, a, -r, 0, 0}, {true, a + r, 0, 0, r}};
        o.length = 4 * a + 2 * std::numbers::pi * r;
    } else if (shape.kind == DieShapeKind::Obround) {
        // The tall form starts halfway up its right side, so that side is split in two pieces of
        // length a, while the ends are whole half turns.
        const double r = hx, a = (shape.sizeY - shape.sizeX) / 2;
        o.px = r, o.py = 0;
        o.segments = {{false, r, a, 0, 0}, {true, -r, a, -r, 0}, {false, -r, -a, 0, 0}, {true, r, -a, r, 0}, {false, r, 0, 0, 0}};
        o.length = 4 * a + 2 * std::numbers::pi * r;
    } else {
        // Rectangles and squares start in the middle of the right side too, which splits that
        // side. For 10 x 6 with a kerf of 0.2 the corners lie at 4.9 and 2.9 and the length is
        // 31.2. An unknown shape would end up here, but CutOf returns before it asks for the
        // outline of a refused die.
        o.px = hx, o.py = 0;
        o.segments = {{false, hx, hy, 0, 0}, {false, -hx, hy, 0, 0}, {false, -hx, -hy, 0, 0}, {false, hx, -hy, 0, 0}, {false, hx, 0, 0, 0}};
        o.length = 4 * hx + 4 * hy;
    }
    return o;
}

std::string ShapeWords(const DieShape& shape) {
    switch (shape.kind) {
        case DieShapeKind::Round:
        case DieShapeKind::Square: return std::string(DieShapeName(shape.kind)) + " " + Decimal(shape.sizeX) + " mm";
        case DieShapeKind::Rectangle:
        case DieShapeKind::Obround:
            return std::string(DieShapeName(shape.kind)) + " " + Decimal(shape.sizeX) + " x " + Decimal(shape.sizeY) + " mm";
        // An unknown shape needs words as well, because the comment of a die left out is made from
        // them.
        case DieShapeKind::Unknown: break;
    }
    return "size unknown";
}

}  // namespace

std::string CutOnLine(const CutSettings& settings) {
    const double s = settings.tool == CutTool::Router ? settings.spindle : settings.power;
    // Without a positive power or spindle speed the command stands alone, with no S word. Written
    // as a negation, the test also sends a NaN this way.
    if (!(s > 0.0)) return settings.cutOn;
    return settings.cutOn + " S" + Decimal(s);
}

bool PlasmaHeights(const CutSettings& settings) {
    // One positive height is enough to switch on both moves: with a pierce height of 3 and a cut
    // height of 0, the torch is still sent to each.
    return settings.tool == CutTool::Plasma && (settings.pierceHeight > 0.0 || settings.cutHeight > 0.0);
}

std::string PierceHeightText(const CutSettings& settings) {
    // Lines given in the settings replace the move entirely, and the line break is added in both
    // cases. The default rises at the rapid rate, while CutHeightText goes down at the feed.
    return (settings.pierceHeightLines.empty() ? "G0 Z" + Decimal(settings.pierceHeight) : settings.pierceHeightLines) + "\n";
}

std::string CutHeightText(const CutSettings& settings) {
    return (settings.cutHeightLines.empty() ? "G1 Z" + Decimal(settings.cutHeight) : settings.cutHeightLines) + "\n";
}

namespace {

DieCut CutOf(const DieShape& shape, const std::string& name, bool refused, const CutSettings& s) {
    DieCut cut;
    cut.refused = refused;
    if (refused) {
        cut.comment = "(" + name + ": " + ShapeWords(shape) + ", left out: it cannot be cut)\n";
        return cut;
    }
    const bool router = s.tool == CutTool::Router;
    // A router drills round holes of any known size with a bit of the hole's own diameter, so kerf
    // and lead-in play no part in them.
    cut.drilled = router && shape.kind == DieShapeKind::Round;
    if (cut.drilled) {
        // M0 halts the program before the die's holes, leaving time to change the tool; the
        // spindle starts and the feed is set only after that.
        cut.comment = "(" + name + ": " + ShapeWords(shape) + ", drill " + Decimal(shape.sizeX) + " mm)\nM0\n" + CutOnLine(s) + "\nF" + Decimal(s.feed) + "\n";
        cut.lines = {{"X", true, 0, 0, "\n"}};
        // The bit feeds from the safe height down to the depth and comes back the same way at the
        // rapid rate: a safe height of 5 and a depth of 2 give 7 mm of each.
        cut.cutLength = s.safeZ + s.depth;
        cut.extraRapid = s.safeZ + s.depth;
        return cut;
    }
    cut.comment = "(" + name + ": " + ShapeWords(shape) + (router ? ", mill, cutter " : ", kerf ") + Decimal(s.kerf) + " mm)\n";
    if (router) cut.comment += "M0\n" + CutOnLine(s) + "\n";
    cut.comment += "F" + Decimal(s.feed) + "\n";
    const Outline o = OutlineOf(shape, s.kerf);
    // The start lies inside the hole, to the left of where the path begins and at the same height.
    // With the path at 4.9 and a lead-in of 2, it is 2.9 right of the centre.
    cut.startX = o.px - s.leadIn, cut.startY = o.py;
    cut.endX = o.px, cut.endY = o.py;
    cut.lines.push_back({"G0 X", true, cut.startX, cut.startY, "\n"});
    if (router) {
        cut.lines.push_back({"G1 Z" + Decimal(-s.depth) + "\n"});
    } else {
        // The order counts: the beam or torch goes on, waits out the pierce time if there is one,
        // and only then comes down and moves.
        cut.lines.push_back({CutOnLine(s) + "\n"});
        if (s.pierce > 0) cut.lines.push_back({"G4 P" + Decimal(s.pierce) + "\n"});
        // The torch pierces at its pierce height (where the program and every hole before left
        // it) and goes down to its cut height to cut.
        if (PlasmaHeights(s)) cut.lines.push_back({CutHeightText(s)});
    }
    // With no lead-in the rapid move has already reached the path's start, and a move of no length
    // is not written.
    if (s.leadIn > 0) cut.lines.push_back({"G1 X", true, o.px, o.py, "\n", false});  // along X: Y stays
    for (const Segment& g : o.segments) {
        if (g.arc) cut.lines.push_back({"G3 X", true, g.dx, g.dy, " I" + Decimal(g.i) + " J" + Decimal(g.j) + "\n"});
        else cut.lines.push_back({"G1 X", true, g.dx, g.dy, "\n"});
    }
    // The router has to be clear of the sheet, and the beam or torch off, before the rapid move to
    // the next hole.
    cut.lines.push_back({router ? "G0 Z" + Decimal(s.safeZ) + "\n" : s.cutOff + "\n"});
    // The router's plunge from the safe height to the depth goes at the feed and counts as
    // cutting; the way back up counts as rapid.
    cut.cutLength = s.leadIn + o.length + (router ? s.safeZ + s.depth : 0.0);
    cut.extraRapid = router ? s.safeZ + s.depth : 0.0;
    // Going back up comes after the cut-off, so the next hole finds the torch at its pierce
    // height. With heights of 3.8 and 1.5 a hole gains 2.3 mm at the feed and 2.3 mm rapid.
    if (PlasmaHeights(s)) {
        cut.lines.push_back({PierceHeightText(s)});
        cut.cutLength += std::abs(s.pierceHeight - s.cutHeight);
        cut.extraRapid += std::abs(s.pierceHeight - s.cutHeight);
    }
    return cut;
}

struct Program {
    std::vector<DieCut> dies;  // by level; [0] unused
    std::optional<DieCut> fixing;  // with fixing holes
    std::string head, tail;
};

// Why holes of this shape cannot be cut; nullopt when they can.
std::optional<std::string> RefusalOf(const DieShape& shape, const DieEntry& entry, const CutSettings& settings, bool fixing) {
    const std::string die(DieDescription(entry));
    const std::string command(SelectionCommand(entry));
    // At this size the lead-in's start keeps one kerf away from the path on the far side. With a
    // kerf of 0.2 and a lead-in of 2 the limit is 2.4: the path then runs at 1.1 on either side
    // and the start lies at -0.9.
    const double smallest = 2 * settings.kerf + settings.leadIn;
    // Comes before the router's exception, since a drill needs a known diameter too.
    if (!shape.Known()) {
        return Message::TrCodePage("die %1 (%2): no known shape and size, its holes cannot be cut and are left out", {die, command});
    }
    if (settings.tool == CutTool::Router && shape.kind == DieShapeKind::Round) return std::nullopt;
    // The smaller side decides, and a die of exactly the limit can still be cut.
    if (std::min(shape.sizeX, shape.sizeY) >= smallest) return std::nullopt;
    if (fixing) {
        return Message::TrCodePage("fixing die %1 (%2): smaller than twice the kerf plus the lead-in (%3 mm), the fixing holes cannot be cut and are left out",
                                   {die, command, Decimal(smallest)});
    }
    return Message::TrCodePage("die %1 (%2): smaller than twice the kerf plus the lead-in (%3 mm), its holes cannot be cut and are left out",
                               {die, command, Decimal(smallest)});
}

Program ProgramOf(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings) {
    Program program;
    const FixingHoles& fixings = grid.fixings;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    const std::vector<std::string> names = DieLayerNames(conditions, {});
    const std::vector<CutRefusal> refusals = CutRefusals(DiesOf(grid, conditions), conditions, settings);
    // Sized like the shapes, so levels index it directly, while the names and the conditions' dies
    // start from 0 and are read at level - 1.
    program.dies.resize(shapes.size());
    for (std::size_t level = 1; level < shapes.size(); ++level) {
        const bool refused = std::any_of(refusals.begin(), refusals.end(), [&](const CutRefusal& r) { return r.level == level; });
        program.dies[level] = CutOf(shapes[level], names[level - 1], refused, settings);
    }
    // The fixing die has no level among the others, so its refusal is looked up by itself.
    if (!fixings.empty()) {
        const bool refused = RefusalOf(fixings.shape, fixings.die, settings, true).has_value();
        program.fixing = CutOf(fixings.shape, FixingLayerName(fixings.die, names, {}), refused, settings);
    }
    for (const std::string& line : settings.startLines) program.head += line + "\n";
    // The first hole's rapid move carries no Z and relies on the head having raised the tool. The
    // start lines come first, as they may set up what this move depends on.
    if (settings.tool == CutTool::Router) program.head += "G0 Z" + Decimal(settings.safeZ) + "\n";
    if (PlasmaHeights(settings)) program.head += PierceHeightText(settings);
    for (const std::string& line : settings.endLines) program.tail += line + "\n";
    return program;
}

// Room a coordinate's word takes while it is written, formatted or copied from a table's slot.
std::size_t LineNumberRoom(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                           const DrawingPlace& place) {
    // A single estimate for X and Y words alike. Both the room MakeGcodeText asks for and the
    // total of GcodeSizeBound rest on it, so too low a value here would harm both.
    return DecimalLength(LargestCoordinate(grid, conditions, place) + settings.leadIn + settings.kerf) + 16;
}

std::size_t LineRoom(const PathLine& line, std::size_t number) {
    // Counts two numbers and the " Y" between them even for a line without a Y word, so it errs on
    // the high side.
    return line.prefix.size() + line.suffix.size() + (line.move ? 2 * number + 2 : 0);
}

// Room for the drilled hole's first line, which carries the cycle's words.
std::string DrillWords(const CutSettings& s) { return " Z" + Decimal(-s.depth) + " R" + Decimal(s.safeZ) + "\n"; }

// The fixing holes' program after the perforation: their die's comment, then each hole as the
// die's holes are cut, its centre's words formatted one by one (they are few).
std::string FixingText(const DieCut& die, const FixingHoles& fixings, const PunchConditions& conditions,
                       const CutSettings& settings, const DrawingPlace& place) {
    const FixingCentres at = FixingCentresOf(fixings, conditions.Height, place);
    std::string text = die.comment;
    for (std::size_t i = 0; i < at.x.size(); ++i) {
        if (die.drilled) {
            // G81 stays in force until cancelled: the first hole names the cycle with its depth
            // and retract height, and later ones need only their coordinates.
            text += (i == 0 ? "G81 X" : "X") + Decimal(at.x[i]) + " Y" + Decimal(at.y[i]) + (i == 0 ? DrillWords(settings) : "\n");
            continue;
        }
        for (const PathLine& line : die.lines) {
            text += line.prefix;
            if (!line.move) continue;
            text += Decimal(at.x[i] + line.dx);
            // A lead-in has no Y word; the machine keeps the Y of the rapid move before it.
            if (line.y) text += " Y" + Decimal(at.y[i] + line.dy);
            text += line.suffix;
        }
    }
    // G80 ends the cycle, otherwise the next coordinates would drill once more. Laser and plasma
    // need nothing here, since each of their holes ends with its own cut-off.
    if (die.drilled) text += "G80\n" + settings.cutOff + "\n";
    else if (settings.tool == CutTool::Router) text += settings.cutOff + "\n";
    return text;
}

}  // namespace

const char* CutToolName(CutTool tool) {
    switch (tool) {
        case CutTool::Plasma: return "plasma";
        case CutTool::Router: return "router";
        // Laser shares the final return, which also answers for a value outside the enumeration.
        case CutTool::Laser: break;
    }
    return "laser";
}

std::optional<CutTool> CutToolNamed(std::string_view name) {
    for (CutTool tool : {CutTool::Laser, CutTool::Plasma, CutTool::Router}) {
        // Compares with the names CutToolName gives, so each is spelled in one place and the two
        // functions agree. The match is exact, capitals included.
        if (name == CutToolName(tool)) return tool;
    }
    return std::nullopt;
}

std::vector<CutRefusal> CutRefusals(const SheetDies& dies, const PunchConditions& conditions, const CutSettings& settings) {
    std::vector<CutRefusal> refusals;
    const std::vector<DieShape>& shapes = dies.shapes;
    // Tests every die whether it has holes or not; callers that care about the holes look at the
    // counts themselves.
    for (std::size_t level = 1; level < shapes.size(); ++level) {
        if (std::optional<std::string> why = RefusalOf(shapes[level], conditions.Dies[level - 1], settings, false))
            refusals.push_back({level, std::move(*why)});
    }
    return refusals;
}

std::optional<CutRefusal> FixingCutRefusal(const FixingHoles& fixings, const CutSettings& settings) {
    if (fixings.empty()) return std::nullopt;
    std::optional<std::string> why = RefusalOf(fixings.shape, fixings.die, settings, true);
    if (!why) return std::nullopt;
    // Level 0 stands for the fixing die, since the perforation's levels start at 1.
    return CutRefusal{0, std::move(*why)};
}

std::vector<std::string> CutRefusalMessages(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings) {
    std::vector<std::string> messages;
    for (const CutRefusal& refusal : CutRefusals(DiesOf(grid, conditions), conditions, settings)) {
        // A die too small to cut is worth a message only when the grid uses it. The size test
        // comes first to keep the index within the counts.
        if (refusal.level <= grid.counts.size() && grid.counts[refusal.level - 1] > 0) messages.push_back(refusal.message);
    }
    if (std::optional<CutRefusal> fixing = FixingCutRefusal(grid.fixings, settings)) messages.push_back(fixing->message);
    return messages;
}

void MakeGcodeText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                   const DrawingPlace& place) {
    try {
        const Program program = ProgramOf(grid, conditions, settings);
        std::optional<HoleCentres> centres;
        if (grid.size() > 0) centres.emplace(grid, conditions.Height, place);
        sink.Expect(GcodeSizeBound(grid, conditions, settings, place));
        BlockWriter blocks(sink);
        blocks.Append(program.head);
        for (std::size_t level = 1; level < program.dies.size(); ++level) {
            // Dies left out are named together at the head, and only if they have holes, because
            // the walk below writes nothing for them.
            if (program.dies[level].refused && level <= grid.counts.size() && grid.counts[level - 1] > 0)
                blocks.Append(program.dies[level].comment);
        }
        if (program.fixing && program.fixing->refused) blocks.Append(program.fixing->comment);
        const std::size_t number = LineNumberRoom(grid, conditions, settings, place);
        const std::string drillWords = DrillWords(settings);
        // From here to firstDrill the variables are shared by the walk's three callbacks: the
        // first prepares a die, the second writes its holes from that, and the last closes the
        // die.
        const DieCut* die = nullptr;
        std::size_t room = 0;
        bool firstDrill = false;
        // A hole's text as pieces of fixed text each followed by a coordinate's word; the words are
        // formatted once per column and row when the die has as many holes as there are columns
        // (or rows), else at every hole.
        struct Piece {
            PaddedText text;
            bool word = false, isX = false;
            double offset = 0.0;
            const DecimalWords* even = nullptr;  // X of the rows without the shift, or Y
            const DecimalWords* odd = nullptr;
        };
        std::vector<Piece> pieces;
        // Pieces point at these tables. Each is held by its own pointer, so it stays where it is
        // when the vector grows.
        std::vector<std::unique_ptr<DecimalWords>> tables;
        auto table = [&](const std::vector<double>& values, double offset) {
            // The offset is worked into the table's words, hence every move of the path gets
            // tables of its own.
            tables.push_back(std::make_unique<DecimalWords>(values, offset));
            return tables.back().get();
        };
        VisitDieByDie(
            grid, MakePunchPlan(settings.order, settings.dieOrder, conditions.Dies),
            [&](std::int32_t level) {
                die = &program.dies[static_cast<std::size_t>(level)];
                if (!die->refused) blocks.Append(die->comment);
                firstDrill = true;
                pieces.clear();
                tables.clear();
                const auto holes = static_cast<std::size_t>(grid.counts[static_cast<std::size_t>(level) - 1]);
                // A table formats one word per column, which pays once the die has that many
                // holes. In a grid of 300 columns and 200 rows, a die with 250 holes has its X
                // words formatted hole by hole and its Y words taken from a table.
                const bool xTables = holes >= static_cast<std::size_t>(grid.columns);
                const bool yTables = holes >= static_cast<std::size_t>(grid.rows);
                std::string pending;
                // Closes a piece: the text gathered so far, then this word. Text between two words
                // runs together across lines, so a rapid move's line break, the lines that switch
                // the cut on and the next "G1 X" form one piece.
                auto word = [&](bool isX, double offset) {
                    Piece piece{PaddedText(pending), true, isX, offset, nullptr, nullptr};
                    if (isX && xTables) {
                        piece.even = table(centres->XValues(false), offset);
                        piece.odd = table(centres->XValues(true), offset);
                    } else if (!isX && yTables) {
                        // Y does not depend on the row's shift, so both pointers share one table
                        // and the hole's code can choose by the shift without asking which axis it
                        // is.
                        piece.even = piece.odd = table(centres->YValues(), offset);
                    }
                    pieces.push_back(std::move(piece));
                    pending.clear();
                };
                const std::vector<PathLine> drill = {{"X", true, 0, 0, "\n"}};
                for (const PathLine& line : die->drilled ? drill : die->lines) {
                    pending += line.prefix;
                    if (!line.move) continue;
                    word(true, line.dx);
                    if (line.y) {
                        pending = " Y";
                        word(false, line.dy);
                    }
                    pending += line.suffix;
                }
                // What remains after the last word is the end of the hole's program. For a drilled
                // die it is just a line break and is dropped, since the hole's code ends that line
                // itself.
                if (!die->drilled) pieces.push_back({PaddedText(pending), false, false, 0.0, nullptr, nullptr});
                // The most one hole can take: the cycle's words and "G81 " on the first drilled
                // hole, each piece's text and a full number for each word.
                room = drillWords.size() + 8;
                for (const Piece& piece : pieces) room += piece.text.Room() + (piece.word ? number : 0);
            },
            [&](std::int32_t, std::int32_t r, std::int32_t c) {
                if (die->refused) return;
                // The hole is written without further checks, so room must cover all of it;
                // Written below then reports where it really ended.
                char* out = blocks.Room(room);
                if (die->drilled && firstDrill) out = CopyText(out, "G81 ");
                const bool shifted = centres->ShiftedRow(r);
                for (const Piece& piece : pieces) {
                    out = piece.text.CopyTo(out);
                    if (!piece.word) continue;
                    const std::size_t i = static_cast<std::size_t>(piece.isX ? c : r);
                    // The index is the column for X and the row for Y. Without a table the offset
                    // is added here, which comes to the same position.
                    if (piece.even) out = (shifted ? piece.odd : piece.even)->CopyTo(out, i);
                    else out = WriteDecimal(out, (piece.isX ? centres->X(r, c) : centres->Y(r)) + piece.offset);
                }
                if (die->drilled) {
                    out = CopyText(out, firstDrill ? std::string_view(drillWords) : std::string_view("\n"));
                    firstDrill = false;
                }
                blocks.Written(out);
            },
            [&](std::int32_t) {
                // A refused die is never marked as drilled, so only the second branch has to ask.
                if (die->drilled) blocks.Append("G80\n" + settings.cutOff + "\n");
                else if (settings.tool == CutTool::Router && !die->refused) blocks.Append(settings.cutOff + "\n");
            });
        if (program.fixing && !program.fixing->refused) blocks.Append(FixingText(*program.fixing, grid.fixings, conditions, settings, place));
        // The part is cut once all the holes are done. Only the program's text is used here, so
        // the start position is given as 0, whereas MeasureCut passes the real one to get the
        // travel.
        if (place.part) blocks.Append(MakePartCut(*place.part, settings, place.originX, place.originY, 0.0, 0.0).text);
        blocks.Append(program.tail);
        blocks.Flush();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the cutting program."));
    }
}

void MakeGcodeText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                   const DrawingPlace& place) {
    // Filled apart and swapped at the end, so an Error on the way leaves the caller's text
    // unchanged.
    std::string program;
    StringSink sink(program);
    MakeGcodeText(sink, grid, conditions, settings, place);
    text.swap(program);
}

std::size_t GcodeSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                           const DrawingPlace& place) {
    const Program program = ProgramOf(grid, conditions, settings);
    std::size_t bound = program.head.size() + program.tail.size();
    // Makes the part's program in full just to take its length, so this share is exact.
    if (place.part) bound += MakePartCut(*place.part, settings, place.originX, place.originY, 0.0, 0.0).text.size();
    const std::size_t number = LineNumberRoom(grid, conditions, settings, place);
    // Four more for the "G81 " that opens the first drilled hole.
    const std::size_t drillWords = DrillWords(settings).size() + 4;
    if (program.fixing) {
        bound += program.fixing->comment.size() + settings.cutOff.size() + 8;
        // Every hole is charged the cycle's words though at most the first one writes them, which
        // keeps the sum above the real length.
        std::size_t hole = drillWords;
        for (const PathLine& line : program.fixing->lines) hole += LineRoom(line, number);
        if (!program.fixing->refused) bound += grid.fixings.size() * hole;
    }
    for (std::size_t level = 1; level < program.dies.size() && level <= grid.counts.size(); ++level) {
        const DieCut& die = program.dies[level];
        // A die without holes puts nothing in the program, not even its comment.
        if (grid.counts[level - 1] <= 0) continue;
        bound += die.comment.size() + settings.cutOff.size() + 8;
        if (die.refused) continue;
        std::size_t hole = drillWords;
        for (const PathLine& line : die.lines) hole += LineRoom(line, number);
        bound += static_cast<std::size_t>(grid.counts[level - 1]) * hole;
    }
    return bound;
}

CutTime MeasureCut(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                   const DrawingPlace& place) {
    CutTime time;
    if (grid.size() == 0 && grid.fixings.empty() && !place.part) return time;
    const Program program = ProgramOf(grid, conditions, settings);
    double atX = 0.0, atY = 0.0;  // the program starts at its origin
    const DieCut* die = nullptr;
    auto hole = [&](double x, double y) {
        if (die->refused) return;
        // The way runs from where the last hole's path ended to where this one starts, not from
        // centre to centre. A refused hole returns earlier and leaves the position alone, as the
        // machine does not go there.
        time.rapidMm += std::hypot(x + die->startX - atX, y + die->startY - atY) + die->extraRapid;
        time.lengthMm += die->cutLength;
        ++time.pierces;
        atX = x + die->endX, atY = y + die->endY;
    };
    if (grid.size() > 0) {
        const HoleCentres centres(grid, conditions.Height, place);
        // Uses the same plan as MakeGcodeText, so the travel measured is in the order in which the
        // holes are written.
        VisitDieByDie(
            grid, MakePunchPlan(settings.order, settings.dieOrder, conditions.Dies), [&](std::int32_t level) { die = &program.dies[static_cast<std::size_t>(level)]; },
            [&](std::int32_t, std::int32_t r, std::int32_t c) { hole(centres.X(r, c), centres.Y(r)); }, [](std::int32_t) {});
    }
    if (program.fixing) {
        // The same lambda serves the fixing holes once die points at theirs, and goes on from the
        // last perforated hole.
        die = &*program.fixing;
        const FixingCentres at = FixingCentresOf(grid.fixings, conditions.Height, place);
        for (std::size_t i = 0; i < at.x.size(); ++i) hole(at.x[i], at.y[i]);
    }
    if (place.part) {
        // Starting from the last position makes the rapid way to the part count.
        const PartCutProgram cut = MakePartCut(*place.part, settings, place.originX, place.originY, atX, atY);
        time.lengthMm += cut.length;
        time.rapidMm += cut.rapid;
        time.pierces += cut.pierces;
    }
    // The torch goes up to its pierce height from the program's origin once, at the start.
    if (PlasmaHeights(settings) && time.pierces > 0) time.rapidMm += settings.pierceHeight;
    const double pierce = settings.tool == CutTool::Router ? 0.0 : settings.pierce;
    // Feed and rapid are in millimetres per minute and must not be 0; the pierce time is in
    // seconds. Cutting 3000 mm at 1500 takes 120 s, 100 pierces of 0.5 s take 50 s and 10000 mm at
    // 20000 take 30 s, together 200 s.
    time.seconds = time.lengthMm / settings.feed * 60.0 + static_cast<double>(time.pierces) * pierce +
                   time.rapidMm / settings.rapid * 60.0;
    return time;
}

}  // namespace ombrelo
