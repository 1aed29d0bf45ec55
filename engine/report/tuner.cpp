// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner: candidates laid out, checked against the rules, scored with one filtered picture.
#include "engine/report/tuner.h"

#include <algorithm>
#include <cmath>

#include "engine/base/error.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/report/open_map.h"
#include "engine/report/view_distance.h"

namespace ombrelo {

namespace {

// Lays out the enabled combinations of pitch, layout and mapping, drops those that break a rule
// and scores the rest against the picture. Tune sizes the dies once, in the list's order and by
// area, then takes each candidate through its dies, the grid, the path time and the view, so a
// refused one skips the steps after it. The settings of a candidate come from the same two helpers
// that a caller uses to write it, so what is written matches what was scored.
struct SizedDie {
    DieEntry entry;
    DieShape shape;
    double area = 0.0;
};

// The nearest spacing of the holes: the pitch along a row; in the honeycomb layout the next row's
// points lie half a pitch across and 0.866 pitch down.
double NearestSpacing(double pitch, bool honeycomb) {
    if (!honeycomb) return pitch;
    // 0.866 lies just under half the root of three, so the honeycomb spacing is a hair below the
    // pitch: 10 mm gives hypot(5, 8.66), about 9.9998. A die that leaves exactly minWeb in the
    // square layout can be dropped here.
    return std::min(pitch, std::hypot(0.5 * pitch, 0.866 * pitch));
}

}  // namespace

const char* DieMappingName(DieMapping mapping) { return mapping == DieMapping::ByArea ? "area" : "list"; }

PunchConditions CandidateConditions(const PunchConditions& conditions, const TuneCandidate& candidate) {
    PunchConditions c = conditions;
    c.Pitch = candidate.pitch;
    c.Honeycomb = candidate.honeycomb;
    c.Dies = candidate.dies;
    return c;
}

PictureAdjustments CandidateAdjustments(const PictureAdjustments& adjustments, const TuneCandidate& candidate) {
    PictureAdjustments a = adjustments;
    a.tone = candidate.mapping == DieMapping::ByArea ? ToneRule::Area : ToneRule::Bands;
    return a;
}

TuneResult Tune(const Picture& picture, const PunchConditions& conditions, const PictureAdjustments& adjustments,
                const AnalysisOptions& analysis, double distance, const TuneRules& rules, const CandidateGrid& build) {
    // Negated comparisons make NaN fail too; a finite pitchTo not below pitchFrom bounds both.
    if (!(rules.pitchFrom > 0.0) || !(rules.pitchTo >= rules.pitchFrom) || rules.pitches < 1 || !std::isfinite(rules.pitchTo))
        throw Error("The pitches to tune over must lie above 0, the first not above the last.");
    std::vector<SizedDie> dies;
    for (const DieEntry& entry : conditions.Dies) {
        // The whole list is checked first, so one unsized die stops the run before any grid is
        // made.
        const DieShape shape = ParseDieShape(DieDescription(entry));
        if (!shape.Known()) throw Error("Tuning needs the size of every die: " + std::string(DieDescription(entry)) + " names none.");
        dies.push_back({entry, shape, HoleArea(shape)});
    }
    std::vector<SizedDie> byArea = dies;
    std::stable_sort(byArea.begin(), byArea.end(), [](const SizedDie& a, const SizedDie& b) { return a.area < b.area; });

    TuneResult result;
    Field seenPicture;  // the same window for every candidate: made once
    const double sheetArea = conditions.Width * conditions.Height;
    for (int i = 0; i < rules.pitches; ++i) {
        // A single pitch stands apart, as the division would be by zero. Five from 4 to 6 mm give
        // 4, 4.5, 5, 5.5 and 6.
        const double pitch = rules.pitches == 1 ? rules.pitchFrom
                                                : rules.pitchFrom + (rules.pitchTo - rules.pitchFrom) * i / (rules.pitches - 1);
        for (bool honeycomb : {false, true}) {
            if (honeycomb ? !rules.honeycomb : !rules.square) continue;
            for (DieMapping mapping : {DieMapping::List, DieMapping::ByArea}) {
                TuneCandidate candidate;
                candidate.pitch = pitch;
                candidate.honeycomb = honeycomb;
                candidate.mapping = mapping;
                const double spacing = NearestSpacing(pitch, honeycomb);
                for (const SizedDie& die : mapping == DieMapping::ByArea ? byArea : dies) {
                    const double extent = std::max(die.shape.sizeX, die.shape.sizeY);
                    // The shorter side is held to minHole, the longer to the web: at a spacing of
                    // 10 with minWeb 2, an 8 x 3 die leaves exactly 2 and stays. Dropped dies
                    // leave no gap in the levels: without the second of three, the third becomes
                    // level 2.
                    if (std::min(die.shape.sizeX, die.shape.sizeY) < analysis.minHole) continue;
                    if (spacing - extent < analysis.minWeb) continue;
                    candidate.dies.push_back(die.entry);
                }
                if (candidate.dies.empty()) {
                    ++result.refused;
                    continue;
                }
                const PunchConditions c = CandidateConditions(conditions, candidate);
                const PictureAdjustments a = CandidateAdjustments(adjustments, candidate);
                const HoleGrid grid = build ? build(c, a) : BuildHoleGrid(picture, c, a);
                double open = 0.0;
                const std::vector<DieShape> shapes = ViewShapes(c);
                for (std::size_t k = 0; k < grid.counts.size(); ++k) {
                    candidate.hits += grid.counts[k];
                    // Level 0 has no count, so counts[k] goes with shape k + 1.
                    open += static_cast<double>(grid.counts[k]) * HoleArea(shapes[k + 1]);
                }
                candidate.openPercent = sheetArea > 0.0 ? 100.0 * open / sheetArea : 0.0;
                // Reaching a limit is allowed, passing it is not. The open map is tested last and
                // is not made when the cell limit is 100 or an earlier test has refused.
                if (candidate.openPercent > rules.maxOpenPercent || (analysis.maxHits > 0 && candidate.hits > analysis.maxHits) ||
                    (rules.maxCellOpenPercent < 100.0 && 100.0 * MakeOpenMap(grid, c).Largest() > rules.maxCellOpenPercent)) {
                    ++result.refused;
                    continue;
                }
                candidate.seconds = MeasurePunchPath(grid, c.Height, analysis.order, analysis).seconds;
                if (rules.maxSeconds > 0.0 && candidate.seconds > rules.maxSeconds) {
                    ++result.refused;
                    continue;
                }
                candidate.score = ViewOfSheet(grid, c, picture, a, distance, &seenPicture).score;
                // The strict comparison keeps the first of equal scores. The index is read before
                // the push, when size() is the place this candidate is about to take.
                if (!result.best || candidate.score > result.candidates[*result.best].score) result.best = result.candidates.size();
                result.candidates.push_back(std::move(candidate));
            }
        }
    }
    return result;
}

}  // namespace ombrelo
