// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of our own cutting programs, as a control runs them: modal words, moves, arcs, dwells.
#pragma once

#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombrelo::test {

// One feed move in the plane, with absolute coordinates even for the arc centre, which the program
// gives relative to the start.
struct GcodeMove {
    int motion = 0;      // 0, 1, 3 (2 is refused: the writer cuts counter-clockwise), 81 for a drilled hole
    double x0, y0, x, y; // from and to
    double cx = 0, cy = 0;  // arcs: the centre
    double z = 0;        // after the move
};

// A hole as the program cuts it: from the rapid move to its start to the cut's end.
struct GcodeHole {
    std::vector<GcodeMove> moves;  // the feed moves, lead-in first
    double startX = 0, startY = 0; // where it was pierced or plunged
    int dwells = 0;
    bool drilled = false;
    double drillX = 0, drillY = 0;
};

struct GcodeProgram {
    std::vector<std::string> comments;
    std::vector<GcodeHole> holes;
    double feedLength = 0, rapidLength = 0, dwellSeconds = 0, feed = 0;
    int cutsOn = 0, cutsOff = 0, stops = 0;
    bool metric = false, absolute = false, ended = false;
    // Feeds are per minute, hence the 60: 600 mm at F1200 takes 30 s. The last F read stands for
    // the whole program, and both it and `rapid` must be above zero.
    double seconds(double rapid) const { return feedLength / feed * 60 + dwellSeconds + rapidLength / rapid * 60; }
};

// `safeZ` is the height the tool starts at. Left at 0, it also makes the reader insist that M3 is
// in force for every feed move; any other value lifts that demand.
inline GcodeProgram ReadGcode(const std::string& text, double safeZ = 0) {
    GcodeProgram program;
    double x = 0, y = 0, z = safeZ;
    // -1 means that no motion is in force, at the start and after G80. A coordinate read then is
    // refused.
    int motion = -1;
    bool cutting = false, drilling = false, inHole = false;
    // Depth and retract height are modal like X and Y, so later holes of a G81 cycle may give only
    // their position.
    double drillDepth = 0, drillRetract = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) throw std::runtime_error("the last line has no line feed");
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) throw std::runtime_error("an empty line");
        if (line.front() == '(') {
            if (line.back() != ')') throw std::runtime_error("a comment not closed: " + line);
            program.comments.push_back(line.substr(1, line.size() - 2));
            continue;
        }
        std::map<char, double> words;
        // G and M words are kept in lists because a line may hold several. Any other letter may
        // appear only once.
        std::vector<int> gs, ms;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            const char letter = line[i];
            double value = 0;
            // The number ends where it stops parsing, so words need no space between them: "X10Y5"
            // gives X 10 and leaves the index on Y.
            const auto [ptr, error] = std::from_chars(line.data() + i + 1, line.data() + line.size(), value);
            if (error != std::errc()) throw std::runtime_error("a bad word in: " + line);
            i = static_cast<std::size_t>(ptr - line.data());
            if (letter == 'G') gs.push_back(static_cast<int>(value));
            else if (letter == 'M') ms.push_back(static_cast<int>(value));
            else if (words.count(letter)) throw std::runtime_error("a word twice in: " + line);
            else words[letter] = value;
        }
        // Unlike the motion, a dwell holds for its own line only.
        bool dwell = false;
        for (int g : gs) {
            if (g == 21) program.metric = true;
            else if (g == 90) program.absolute = true;
            else if (g == 4) dwell = true;
            else if (g == 80) drilling = false, motion = -1;
            else if (g == 0 || g == 1 || g == 3) motion = g;
            else if (g == 81) motion = 81, drilling = true;
            else throw std::runtime_error("a G word we do not write: " + line);
        }
        // M words and F are applied before the line's move, so an M3 or a feed on the same line
        // already counts for that cut.
        for (int m : ms) {
            if (m == 3) {
                ++program.cutsOn;
                cutting = true;
            } else if (m == 5) {
                ++program.cutsOff;
                cutting = false;
            } else if (m == 0) {
                ++program.stops;
            } else if (m == 30) {
                program.ended = true;
            } else {
                throw std::runtime_error("an M word we do not write: " + line);
            }
        }
        if (words.count('F')) program.feed = words['F'];
        if (dwell) {
            if (!words.count('P')) throw std::runtime_error("G4 without P: " + line);
            program.dwellSeconds += words['P'];
            // A dwell is booked to the hole begun last, so the rapid move to that hole must come
            // first.
            if (program.holes.empty()) throw std::runtime_error("a dwell before any hole");
            ++program.holes.back().dwells;
            continue;
        }
        const bool movesXY = words.count('X') || words.count('Y');
        const bool movesZ = words.count('Z');
        if (!movesXY && !movesZ) continue;
        // An axis that is not written keeps its position.
        const double nx = words.count('X') ? words['X'] : x, ny = words.count('Y') ? words['Y'] : y;
        if (motion == 81) {
            if (words.count('Z')) drillDepth = words['Z'];
            if (words.count('R')) drillRetract = words['R'];
            if (!drilling) throw std::runtime_error("a drilled hole outside G81");
            // With R2 and Z-3 the tool feeds 5 down and returns 5 as a rapid, on top of the rapid
            // travel between the holes.
            program.rapidLength += std::hypot(nx - x, ny - y) + (drillRetract - drillDepth);
            program.feedLength += drillRetract - drillDepth;
            GcodeHole hole;
            hole.drilled = true, hole.drillX = nx, hole.drillY = ny;
            program.holes.push_back(hole);
            x = nx, y = ny;
            continue;
        }
        const double nz = movesZ ? words['Z'] : z;
        GcodeMove move{motion, x, y, nx, ny, 0, 0, nz};
        if (motion == 0) {
            // Travel in the plane and in Z is added up separately, not as one diagonal: 3 across,
            // 4 up the sheet and 2 in Z count as 7.
            program.rapidLength += std::hypot(nx - x, ny - y) + std::fabs(nz - z);
            // A rapid in X or Y opens a new hole, whether or not a cut follows. One in Z alone,
            // such as a retract, stays with the current hole.
            if (movesXY) {
                GcodeHole hole;
                hole.startX = nx, hole.startY = ny;
                program.holes.push_back(hole);
                inHole = true;
            }
        } else if (motion == 1 || motion == 3) {
            if (!cutting && safeZ == 0) throw std::runtime_error("a cut with the cut off: " + line);
            if (!inHole) throw std::runtime_error("a cut outside a hole: " + line);
            double length = std::hypot(nx - x, ny - y) + std::fabs(nz - z);
            if (motion == 3) {
                if (!words.count('I') || !words.count('J')) throw std::runtime_error("an arc without I and J: " + line);
                move.cx = x + words['I'], move.cy = y + words['J'];
                const double r = std::hypot(x - move.cx, y - move.cy);
                // Start and end must be equally far from the centre, apart from a small allowance
                // for rounded coordinates.
                if (std::fabs(std::hypot(nx - move.cx, ny - move.cy) - r) > 1e-6) throw std::runtime_error("an arc off its circle: " + line);
                // The difference of the angles is raised by full turns until it is positive, as
                // the arcs run counter-clockwise. A full circle ends where it starts, so its 0
                // becomes 2 pi: with radius 5 a length of about 31.4. The small threshold catches
                // a difference that is zero but for rounding.
                double sweep = std::atan2(ny - move.cy, nx - move.cx) - std::atan2(y - move.cy, x - move.cx);
                while (sweep <= 1e-9) sweep += 2 * std::numbers::pi;
                length = r * sweep;
            }
            program.feedLength += length;
            if (program.feed <= 0) throw std::runtime_error("a cut before any feed: " + line);
            // A plunge in Z alone adds to the feed length but is not stored, so `moves` holds only
            // the path in the plane.
            if (movesXY) program.holes.back().moves.push_back(move);
        } else {
            throw std::runtime_error("a move without a motion: " + line);
        }
        x = nx, y = ny, z = nz;
    }
    return program;
}

}  // namespace ombrelo::test
