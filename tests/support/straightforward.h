// SPDX-License-Identifier: GPL-3.0-or-later
// The straightforward way of building the grid and writing the outputs: the rules written out
// plainly, snprintf for every number, one pass over the grid per die, a string grown by +=. The
// engine tests take it as their reference and the benchmarks as their yardstick.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"

namespace ombrelo::plain {

// One decimal, rounded by snprintf: 12.34 gives "12.3", and a small negative such as -0.04 keeps
// its sign as "-0.0". The buffer holds 63 characters and the terminator; a longer text would be
// cut.
inline std::string Fmt1(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Grid rules written out plainly, one virtual pixel read per point.
struct PlainGrid {
    int rows = 0, columns = 0;
    // Row by row from the top, left to right within a row, with the points of level 0 kept in the
    // list.
    std::vector<HolePoint> points;
    // counts[k - 1] is the number of points of level k. Level 0, no hole, is counted nowhere.
    std::vector<int> counts;
};

// Works in picture pixels to sample the brightness and turns each point back into sheet units for
// the result. It needs a pitch and a picture width above zero, and at most 255 dies, since band
// would otherwise be 0 and the level a division by zero.
inline PlainGrid BuildPlainGrid(const Picture& picture, const PunchConditions& c) {
    PlainGrid g;
    const int n = static_cast<int>(c.Dies.size());
    // In a honeycomb, odd rows are shifted by half a pitch, so a diagonal neighbour lies sqrt(0.5²
    // + 0.866²), about one pitch, away.
    const double rowPitch = c.Honeycomb ? c.Pitch * 0.866 : c.Pitch * 1.0;
    // The brightness range is cut into n + 1 bands, the lightest being no hole. Three dies give
    // bands of 64: gray 255 is level 0, gray 191 is level 1 and gray 0 is level 3.
    const int band = 256 / (n + 1);
    // The cast drops the fraction: a width of 1000 at a pitch of 30 gives 33 columns.
    g.columns = static_cast<int>(c.Width / c.Pitch);
    g.rows = static_cast<int>(c.Height / rowPitch);
    // Sheet units per pixel, taken from the width alone and used for both directions, so the
    // picture's height has no part in the grid.
    const double scale = c.Width / picture.Width();
    const double pitchPx = c.Pitch / scale;
    const double rowPitchPx = rowPitch / scale;
    g.counts.assign(n, 0);
    for (int r = 0; r < g.rows; ++r) {
        const double offset = (c.Honeycomb && r % 2 == 1) ? pitchPx * 1.0 : pitchPx * 0.5;
        for (int col = 0; col < g.columns; ++col) {
            const double xpx = col * pitchPx + offset;
            // The first row lies half a pitch from the top, not half a row pitch. For a honeycomb
            // of pitch 10 the rows come at 5, 13.66 and 22.32.
            const double ypx = 0.5 * pitchPx + r * rowPitchPx;
            const std::uint32_t colour = picture.Pixel(static_cast<long long>(xpx), static_cast<long long>(ypx));
            int level = (255 - GrayLevel(colour)) / band;
            // The integer division can leave a band over: four dies give bands of 51, and gray 0
            // reaches 255 / 51 = 5, which would index past the end of counts.
            if (level > n) level = n;
            // Y is still measured from the top here; the writers turn it over. Computing the
            // position straight from the pitch could round differently and change a printed digit.
            g.points.push_back({xpx * scale, ypx * scale, level});
            if (level > 0) ++g.counts[level - 1];
        }
    }
    return g;
}

// Up to fifteen significant digits without trailing zeros: 1000 gives "1000" and 0.1 gives "0.1".
inline std::string PlainGeneral(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Writes the sheet size, a summary line for each die that has holes, then the holes die by die in
// grid order. A die without holes appears in neither part.
inline std::string PlainPunchBody(const Picture& picture, const PunchConditions& c, const std::string& delimiter) {
    std::string text;
    text += "(X";
    text += PlainGeneral(c.Width);
    text += "Y";
    text += PlainGeneral(c.Height);
    text += ")\n";
    const PlainGrid g = BuildPlainGrid(picture, c);
    const int n = static_cast<int>(c.Dies.size());
    for (int k = 1; k <= n; ++k) {
        if (g.counts[k - 1] == 0) continue;
        std::string line = "(";
        line += c.Dies[k - 1];
        line += " ";
        line += std::to_string(g.counts[k - 1]);
        line += " PANCH)\n";
        // The search resumes behind the inserted text; with a delimiter such as " = " it would
        // otherwise find its own equals sign again and never end.
        if (delimiter != "=") {
            std::size_t at = 0;
            while ((at = line.find('=', at)) != std::string::npos) {
                line.replace(at, 1, delimiter);
                at += delimiter.size();
            }
        }
        text += line;
    }
    // Start values no hole position takes, so the first hole writes both words. They are not reset
    // between dies: the coordinates stay modal across a change of command.
    double lastX = -999999.9999, lastY = -999999.9999;
    for (int k = 1; k <= n; ++k) {
        if (g.counts[k - 1] == 0) continue;
        const std::string& entry = c.Dies[k - 1];
        // The command is what follows the first equals sign, "T1" for "A=T1". Without one, find
        // gives npos, npos + 1 wraps to 0 and the whole entry is the command.
        const std::string command = entry.substr(entry.find('=') + 1);
        bool first = true;
        for (const HolePoint& p : g.points) {
            if (p.Level != k) continue;
            // Compared as full doubles, not as printed text. At pitch 10 on a plain grid 100 high,
            // the first two holes of a row read X5.0Y95.0 with the command, then just X15.0.
            if (p.X != lastX) { text += "X"; text += Fmt1(p.X); lastX = p.X; }
            if (p.Y != lastY) { text += "Y"; text += Fmt1(c.Height - p.Y); lastY = p.Y; }
            if (first) { text += command; first = false; }
            text += "\n";
        }
    }
    return text;
}

// A DXF group is two lines, the code and its value. The caller pads the code to three characters.
inline void PlainGroup(std::string& t, const char* code, const std::string& value) {
    t += code; t += "\n"; t += value; t += "\n";
}

// The tables text goes in unchanged between the header and the blocks, so it has to be whole
// sections and end with a line feed. Circles follow in grid order, not sorted by die.
inline std::string PlainDxf(const Picture& picture, const PunchConditions& c, const std::string& tables) {
    std::string t;
    PlainGroup(t, "  0", "SECTION"); PlainGroup(t, "  2", "HEADER");
    PlainGroup(t, "  9", "$INSBASE"); PlainGroup(t, " 10", "0.0"); PlainGroup(t, " 20", "0.0"); PlainGroup(t, " 30", "0.0");
    PlainGroup(t, "  9", "$EXTMIN"); PlainGroup(t, " 10", "0.0"); PlainGroup(t, " 20", "0.0"); PlainGroup(t, " 30", "0.0");
    PlainGroup(t, "  9", "$EXTMAX"); PlainGroup(t, " 10", Fmt1(c.Width + 10)); PlainGroup(t, " 20", Fmt1(c.Height + 10));
    PlainGroup(t, " 30", "0.05");
    PlainGroup(t, "  9", "$LIMMIN"); PlainGroup(t, " 10", "0.0"); PlainGroup(t, " 20", "0.0");
    PlainGroup(t, "  9", "$LIMMAX"); PlainGroup(t, " 10", Fmt1(c.Width + 10)); PlainGroup(t, " 20", Fmt1(c.Height + 10));
    PlainGroup(t, "  0", "ENDSEC");
    t += tables;
    PlainGroup(t, "  0", "SECTION"); PlainGroup(t, "  2", "BLOCKS"); PlainGroup(t, "  0", "ENDSEC");
    PlainGroup(t, "  0", "SECTION"); PlainGroup(t, "  2", "ENTITIES");
    const double w = c.Width, h = c.Height;
    // Start and end point of each side; each side starts where the one before ended, which closes
    // the sheet's outline.
    const double lines[4][4] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
    for (const auto& l : lines) {
        PlainGroup(t, "  0", "LINE"); PlainGroup(t, "  8", "1"); PlainGroup(t, "  6", "CONTINUOUS");
        PlainGroup(t, " 10", Fmt1(l[0])); PlainGroup(t, " 20", Fmt1(l[1])); PlainGroup(t, " 30", "0.0");
        PlainGroup(t, " 11", Fmt1(l[2])); PlainGroup(t, " 21", Fmt1(l[3])); PlainGroup(t, " 31", "0.0");
    }
    const PlainGrid g = BuildPlainGrid(picture, c);
    const int n = static_cast<int>(c.Dies.size());
    const double scale = c.Width / picture.Width();
    const double pitchPx = c.Pitch / scale;
    for (const HolePoint& p : g.points) {
        if (p.Level <= 0) continue;
        // The radius grows with the level up to 0.4 of the pitch: level 2 of 4 at pitch 10 gives
        // 0.5 * 4 = 2. Without the cast the integer division would give 0 for every level below n.
        const double r = (static_cast<double>(p.Level) / n) * (pitchPx * scale * 0.4);
        PlainGroup(t, "  0", "CIRCLE"); PlainGroup(t, "  8", "0"); PlainGroup(t, "  6", "CONTINUOUS");
        PlainGroup(t, " 10", Fmt1(p.X)); PlainGroup(t, " 20", Fmt1(h - p.Y)); PlainGroup(t, " 30", "0.0");
        PlainGroup(t, " 40", Fmt1(r));
    }
    PlainGroup(t, "  0", "ENDSEC"); PlainGroup(t, "  0", "EOF");
    return t;
}

}  // namespace ombrelo::plain
