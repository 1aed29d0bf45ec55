// SPDX-License-Identifier: GPL-3.0-or-later
// The part's contours offset and cut, with lead-ins and tabs.
#include "engine/write/part_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/write/cut_geometry.h"
#include "engine/write/gcode.h"

namespace ombrelo {

namespace {

// Turns a flat part's closed contours into G-code text, and measures the cut length, rapid travel
// and pierces as it writes. OffsetContour makes each contour's bulge vertices into lines and arcs,
// shifts them to the right of the way round and closes the corners again. MakePartCut then starts
// each path at the middle of a line, leads in from the scrap and cuts the stretches between the
// tabs. Pieces stay in the part's own coordinates; the origin is added only where a position is
// written or tracked.
constexpr double Tiny = 1e-9;
constexpr double Pi = std::numbers::pi;

struct Point {
    double x, y;
};

// The angle turned from start to end in the direction of travel. A difference at or below zero
// gains full turns: counter-clockwise from 170 to -170 degrees gives -340, then 20. Equal ends
// therefore count as a whole circle.
double Sweep(const CutPiece& p) {
    const double a0 = std::atan2(p.y0 - p.cy, p.x0 - p.cx), a1 = std::atan2(p.y1 - p.cy, p.x1 - p.cx);
    double sweep = p.ccw ? a1 - a0 : a0 - a1;
    while (sweep <= Tiny) sweep += 2 * Pi;
    return sweep;
}

// Measured from the start point, so it holds only while both ends lie equally far from the centre.
double Radius(const CutPiece& p) { return std::hypot(p.x0 - p.cx, p.y0 - p.cy); }

// The piece's direction of travel at its start (at_end false) or end.
Point Tangent(const CutPiece& p, bool atEnd) {
    // Divides by the length, so a line must not have shrunk to a point.
    if (!p.arc) {
        const double length = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
        return {(p.x1 - p.x0) / length, (p.y1 - p.y0) / length};
    }
    const double x = atEnd ? p.x1 : p.x0, y = atEnd ? p.y1 : p.y0;
    const double r = std::hypot(x - p.cx, y - p.cy);
    // The radius turned a quarter to the left for counter-clockwise travel, to the right for
    // clockwise: at the rightmost point of a counter-clockwise arc the direction is (0, 1).
    return p.ccw ? Point{-(y - p.cy) / r, (x - p.cx) / r} : Point{(y - p.cy) / r, -(x - p.cx) / r};
}

CutPiece PieceOf(const PathVertex& a, const PathVertex& b) {
    CutPiece piece;
    piece.x0 = a.x, piece.y0 = a.y, piece.x1 = b.x, piece.y1 = b.y;
    // A straight segment leaves here, before the bulge becomes a divisor.
    if (a.bulge == 0.0) return piece;
    piece.arc = true;
    piece.ccw = a.bulge > 0.0;
    // The centre from the chord's middle along its left normal.
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The bulge is the tangent of a quarter of the arc's angle. A bulge of 1 gives 0, a half
    // circle centred on the chord; 0.4142 gives 0.5, a quarter circle centred half a chord to its
    // left. A negative bulge puts that centre on the right.
    const double along = (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
    piece.cx = (a.x + b.x) / 2.0 - along * dy;
    piece.cy = (a.y + b.y) / 2.0 + along * dx;
    return piece;
}

// Where the two pieces, taken whole (a line as a line, an arc as its circle), cross nearest `near`.
std::optional<Point> Crossing(const CutPiece& a, const CutPiece& b, Point near) {
    std::vector<Point> found;
    auto lineCircle = [&](const CutPiece& line, const CutPiece& circle) {
        const Point u = Tangent(line, false);
        const double fx = line.x0 - circle.cx, fy = line.y0 - circle.cy, r = Radius(circle);
        // As u has length 1, the distance s along the line solves s² + 2·half·s + c = 0.
        const double half = fx * u.x + fy * u.y, c = fx * fx + fy * fy - r * r;
        const double disc = half * half - c;
        // The line misses the circle: nothing is found, and the caller gets nullopt.
        if (disc < 0) return;
        for (double s : {-half - std::sqrt(disc), -half + std::sqrt(disc)}) found.push_back({line.x0 + s * u.x, line.y0 + s * u.y});
    };
    if (!a.arc && !b.arc) {
        const Point u = Tangent(a, false), v = Tangent(b, false);
        const double cross = u.x * v.y - u.y * v.x;
        // The cross product is the sine of the angle between the lines; near zero they are
        // parallel and have no single crossing.
        if (std::fabs(cross) < Tiny) return std::nullopt;
        const double s = ((b.x0 - a.x0) * v.y - (b.y0 - a.y0) * v.x) / cross;
        found.push_back({a.x0 + s * u.x, a.y0 + s * u.y});
    } else if (!a.arc) {
        lineCircle(a, b);
    } else if (!b.arc) {
        lineCircle(b, a);
    } else {
        const double ra = Radius(a), rb = Radius(b);
        const double dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
        // No usable crossing: the centres coincide, the circles lie too far apart, or one lies
        // inside the other.
        if (d < Tiny || d > ra + rb || d < std::fabs(ra - rb)) return std::nullopt;
        // The distance from a's centre to the common chord, and half that chord: radii 5 and 5
        // with centres 6 apart give 3 and 4. The max keeps rounding from putting a negative under
        // the root when the circles only touch.
        const double along = (ra * ra - rb * rb + d * d) / (2 * d), h = std::sqrt(std::max(0.0, ra * ra - along * along));
        const double mx = a.cx + along * dx / d, my = a.cy + along * dy / d;
        found.push_back({mx + h * dy / d, my - h * dx / d});
        found.push_back({mx - h * dy / d, my + h * dx / d});
    }
    if (found.empty()) return std::nullopt;
    // A circle gives two candidates; the one by the original corner is where the shifted pieces
    // should meet.
    return *std::min_element(found.begin(), found.end(), [&](Point p, Point q) {
        return std::hypot(p.x - near.x, p.y - near.y) < std::hypot(q.x - near.x, q.y - near.y);
    });
}

// The point `at` mm along the piece from its start.
Point Along(const CutPiece& p, double at) {
    if (!p.arc) {
        const double length = p.Length();
        // A line without length yields its start instead of a division by zero.
        const double f = length > 0 ? at / length : 0.0;
        return {p.x0 + f * (p.x1 - p.x0), p.y0 + f * (p.y1 - p.y0)};
    }
    const double r = Radius(p), a0 = std::atan2(p.y0 - p.cy, p.x0 - p.cx);
    const double angle = a0 + (p.ccw ? 1 : -1) * at / r;
    return {p.cx + r * std::cos(angle), p.cy + r * std::sin(angle)};
}

// Centre and direction are kept, so a stretch of an arc stays on the same circle. An arc stretch
// of no length would read as a full turn.
CutPiece Part(const CutPiece& p, double from, double to) {
    CutPiece piece = p;
    const Point a = Along(p, from), b = Along(p, to);
    piece.x0 = a.x, piece.y0 = a.y, piece.x1 = b.x, piece.y1 = b.y;
    return piece;
}

}  // namespace

double CutPiece::Length() const {
    if (!arc) return std::hypot(x1 - x0, y1 - y0);
    return Radius(*this) * Sweep(*this);
}

// A positive distance moves the path to the right of travel, so the material to keep must lie on
// the left: a counter-clockwise outline grows, a clockwise cut-out shrinks.
std::vector<CutPiece> OffsetContour(const Contour& contour, double distance) {
    std::vector<CutPiece> pieces;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const CutPiece piece = PieceOf(contour[i], contour[(i + 1) % contour.size()]);
        // Repeated vertices give a piece of length 0, with or without a bulge; it has no direction
        // and would break Tangent.
        if (piece.Length() > Tiny) pieces.push_back(piece);
    }
    const std::size_t n = pieces.size();
    std::vector<CutPiece> moved(n);
    for (std::size_t i = 0; i < n; ++i) {
        CutPiece m = pieces[i];
        if (!m.arc) {
            const Point u = Tangent(m, false);
            m.x0 += distance * u.y, m.y0 -= distance * u.x, m.x1 += distance * u.y, m.y1 -= distance * u.x;
        } else {
            // The right side of a counter-clockwise arc is its outside, so the radius grows; a
            // clockwise one shrinks, and at a radius of half the kerf nothing is left.
            const double r = Radius(m), r2 = m.ccw ? r + distance : r - distance;
            if (!(r2 > Tiny)) throw Error(Message::Tr("An arc of the part's outline is smaller than half the kerf: it cannot be cut"));
            m.x0 = m.cx + (m.x0 - m.cx) * r2 / r, m.y0 = m.cy + (m.y0 - m.cy) * r2 / r;
            m.x1 = m.cx + (m.x1 - m.cx) * r2 / r, m.y1 = m.cy + (m.y1 - m.cy) * r2 / r;
        }
        moved[i] = m;
    }
    // The corners: closed by an arc where the turn opens a gap, trimmed where it overlaps.
    std::vector<std::optional<CutPiece>> joins(n);
    for (std::size_t i = 0; i < n; ++i) {
        CutPiece& a = moved[i];
        CutPiece& b = moved[(i + 1) % n];
        // Pieces that ran smoothly into each other still meet after the shift.
        if (std::hypot(a.x1 - b.x0, a.y1 - b.y0) < Tiny) continue;
        const Point ta = Tangent(pieces[i], true), tb = Tangent(pieces[(i + 1) % n], false);
        const double cross = ta.x * tb.y - ta.y * tb.x;
        const Point corner{pieces[i].x1, pieces[i].y1};
        // A left turn pulls the shifted ends apart. At corner (10, 0), turning from +x to +y with
        // distance 0.1, they lie at (10, -0.1) and (10.1, 0), and an arc around the corner joins
        // them.
        if (cross > 0 || (ta.x * tb.x + ta.y * tb.y) < 0) {
            CutPiece round;
            round.arc = true;
            round.ccw = true;
            round.cx = corner.x, round.cy = corner.y;
            round.x0 = a.x1, round.y0 = a.y1, round.x1 = b.x0, round.y1 = b.y0;
            joins[i] = round;
            continue;
        }
        // A right turn makes the pieces overlap: from +x to -y at (10, 0) with distance 0.1, both
        // are trimmed to (9.9, -0.1).
        const std::optional<Point> at = Crossing(a, b, corner);
        if (!at) throw Error(Message::Tr("A corner of the part's outline cannot be offset by half the kerf"));
        a.x1 = at->x, a.y1 = at->y;
        b.x0 = at->x, b.y0 = at->y;
    }
    // Assembled only after all corners are done, since the last one still moves the first piece's
    // start.
    std::vector<CutPiece> path;
    for (std::size_t i = 0; i < n; ++i) {
        path.push_back(moved[i]);
        if (joins[i]) path.push_back(*joins[i]);
    }
    return path;
}

// fromX and fromY are the tool's position with the origin already included, unlike the contours'
// coordinates; endX and endY return in the same terms.
PartCutProgram MakePartCut(const FlatPattern& part, const CutSettings& s, double originX, double originY, double fromX,
                           double fromY) {
    PartCutProgram program;
    const bool router = s.tool == CutTool::Router;
    // As a hole is cut: the cut turned on with the tool's S word, the pierce, the plasma torch
    // down to its cut height, and up again to its pierce height once the cut is off.
    const bool heights = PlasmaHeights(s);
    // The router only plunges here, as its spindle is turned on once before the first contour and
    // off after the last. Laser and plasma turn on and pierce at each start.
    const std::string on = router ? "G1 Z" + Decimal(-s.depth) + "\n"
                                  : CutOnLine(s) + "\n" + (s.pierce > 0 ? "G4 P" + Decimal(s.pierce) + "\n" : "") +
                                        (heights ? CutHeightText(s) : "");
    const std::string off = router ? "G0 Z" + Decimal(s.safeZ) + "\n" : s.cutOff + "\n" + (heights ? PierceHeightText(s) : "");
    const double torch = heights ? std::abs(s.pierceHeight - s.cutHeight) : 0.0;  // down at the feed, up at the rapid speed
    auto xy = [&](double x, double y) { return "X" + Decimal(originX + x) + " Y" + Decimal(originY + y); };
    double atX = fromX, atY = fromY;
    auto rapidTo = [&](double x, double y) {
        program.text += "G0 " + xy(x, y) + "\n";
        program.rapid += std::hypot(originX + x - atX, originY + y - atY);
        atX = originX + x, atY = originY + y;
    };
    auto cut = [&](const CutPiece& p) {
        if (p.arc) {
            program.text += std::string(p.ccw ? "G3 " : "G2 ") + xy(p.x1, p.y1) + " I" + Decimal(p.cx - p.x0) + " J" +
                            Decimal(p.cy - p.y0) + "\n";
        } else {
            program.text += "G1 " + xy(p.x1, p.y1) + "\n";
        }
        program.length += p.Length();
        atX = originX + p.x1, atY = originY + p.y1;
    };
    auto start = [&] {
        program.text += on;
        ++program.pierces;
        program.length += torch;
    };

    std::vector<const Contour*> contours;
    for (const Contour& cutOut : part.cutOuts) contours.push_back(&cutOut);
    // The outline goes last, while the sheet still holds the part for the cut-outs.
    contours.push_back(&part.outline);
    program.text += "(OUTLINE: " + std::to_string(contours.size()) + (contours.size() == 1 ? " contour" : " contours") +
                    (router ? ", mill, cutter " : ", kerf ") + Decimal(s.kerf) + " mm, " + std::to_string(s.tabs) +
                    " tabs of " + Decimal(s.tabWidth) + " mm)\n";
    if (router) program.text += "M0\n" + CutOnLine(s) + "\n";
    // Set before the first G1, as the feed stays in force for the moves that follow.
    program.text += "F" + Decimal(s.feed) + "\n";
    for (const Contour* contour : contours) {
        const bool outline = contour == &part.outline;
        std::vector<CutPiece> path = OffsetContour(*contour, s.kerf / 2.0);
        if (path.empty()) continue;
        // From the middle of the longest line, on the scrap's side (to the right of the way round).
        std::size_t first = 0;
        double longest = -1.0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            // Without a line in the path, the first arc is split instead.
            if (!path[i].arc && path[i].Length() > longest) longest = path[i].Length(), first = i;
        }
        std::rotate(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(first), path.end());
        const double half = path.front().Length() / 2.0;
        const CutPiece head = path.front();
        // The path now begins and ends in the middle of the head: a 20 mm line is cut from 10 to
        // 20 first and from 0 to 10 last, away from the corners.
        path.front() = Part(head, half, head.Length());
        path.push_back(Part(head, 0.0, half));
        double total = 0.0;
        for (const CutPiece& p : path) total += p.Length();
        const Point u = Tangent(path.front(), false);
        const double sx = path.front().x0, sy = path.front().y0;
        rapidTo(sx + s.leadIn * u.y, sy - s.leadIn * u.x);
        start();
        // Without a lead-in the rapid move has already ended on the path.
        if (s.leadIn > 0) {
            program.text += "G1 " + xy(sx, sy) + "\n";
            program.length += s.leadIn;
            atX = originX + sx, atY = originY + sy;
        }
        // The bridges, as stretches of the path's length left uncut.
        std::vector<std::pair<double, double>> gaps;
        if (outline && s.tabs > 0) {
            // With the bridges below half the path, their spacing exceeds twice their width, so
            // they neither overlap nor reach the path's start. Four tabs of 2 mm need more than 16
            // mm.
            if (!(s.tabs * s.tabWidth < total / 2.0))
                throw Error(Message::Tr("%1 tabs of %2 mm leave less than half the part's outline of %3 mm cut",
                                        {std::to_string(s.tabs), Decimal(s.tabWidth), Decimal(total)}));
            for (int t = 0; t < s.tabs; ++t) {
                // Each bridge sits in the middle of an equal share: 100 mm with 4 tabs gives
                // centres 12.5, 37.5, 62.5 and 87.5, and 2 mm tabs leave 11.5 to 13.5 uncut first.
                const double centre = total * (t + 0.5) / s.tabs;
                gaps.push_back({centre - s.tabWidth / 2.0, centre + s.tabWidth / 2.0});
            }
        }
        // What is cut: the path between the bridges.
        std::vector<std::pair<double, double>> cuts;
        double from = 0.0;
        for (const auto& [gapFrom, gapTo] : gaps) cuts.push_back({from, gapFrom}), from = gapTo;
        // The stretch after the last bridge, or the whole path without tabs; n tabs make n + 1
        // cuts and as many pierces.
        cuts.push_back({from, total});
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const auto [low, high] = cuts[k];
            double along = 0.0;  // of the path, at the piece's start
            if (k > 0) {
                program.text += off;
                program.rapid += torch;
                for (const CutPiece& p : path) {
                    // Finds the piece holding the bridge's far end, where the tool comes down
                    // again directly on the path, without a lead-in.
                    if (low <= along + p.Length()) {
                        const Point to = Along(p, low - along);
                        rapidTo(to.x, to.y);
                        break;
                    }
                    along += p.Length();
                }
                start();
            }
            along = 0.0;
            for (const CutPiece& p : path) {
                const double length = p.Length();
                const double lo = std::max(low, along), hi = std::min(high, along + length);
                // Pieces outside the stretch, or touching it only at an end, are skipped; an arc
                // cut to nothing would otherwise be written and measured as a full circle.
                if (hi > lo + Tiny) cut(Part(p, lo - along, hi - along));
                along += length;
            }
        }
        program.text += off;
        program.rapid += torch;
    }
    if (router) program.text += s.cutOff + "\n";
    program.endX = atX, program.endY = atY;
    return program;
}

}  // namespace ombrelo
