// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning a sheet for its view from a distance: pitches, layouts and mappings of the listed dies to
// gray levels tried under the rules, each scored by its likeness from that distance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/sheet_report.h"

namespace ombrelo {

// How the listed dies stand for the gray levels: in the list's order, by equal bands from white;
// or from the smallest hole to the largest, each die by its open fraction (tone by hole area).
enum class DieMapping { List, ByArea };
const char* DieMappingName(DieMapping mapping);  // "list", "area"

// What a candidate must keep to. The web, the smallest hole and the most hits are the analysis
// options' own (--min-web, --min-hole, --max-hits).
struct TuneRules {
    double pitchFrom = 0.0, pitchTo = 0.0;  // mm, both tried
    int pitches = 5;                          // evenly from pitchFrom to pitchTo
    bool square = true, honeycomb = true;     // the layouts tried
    double maxOpenPercent = 100.0;            // of the sheet
    double maxSeconds = 0.0;                  // the estimated time of the hits; 0: no limit
    double maxCellOpenPercent = 100.0;        // of any cell of 100 x 100 mm (a material's MaxOpenArea)
};

// How a candidate's grid is made: BuildHoleGrid by default; the batch command's builds it as its
// outputs do (margin, keep-outs, a press's reach, a material's edges).
using CandidateGrid = std::function<HoleGrid(const PunchConditions&, const PictureAdjustments&)>;

struct TuneCandidate {
    double pitch = 0.0;
    bool honeycomb = false;
    DieMapping mapping = DieMapping::List;
    std::vector<DieEntry> dies;  // by level: level k is dies[k - 1]
    double score = 0.0;
    std::int64_t hits = 0;
    double seconds = 0.0;
    double openPercent = 0.0;
};

struct TuneResult {
    std::vector<TuneCandidate> candidates;  // every one within the rules, in the order tried
    std::size_t refused = 0;                 // those tried that broke a rule, or had no die left
    std::optional<std::size_t> best;         // the highest score; of equal ones the first tried
};

// Tries, pitch by pitch from pitchFrom up, the square then the honeycomb layout, the list's
// mapping then the one by area. A candidate keeps the dies at least minHole across whose holes,
// side by side at the layout's nearest spacing, leave minWeb between them (a die's extent
// counted as its larger side); it is refused when none is left, when its open area (its holes'
// areas over the sheet's) exceeds maxOpenPercent, that of a cell of 100 mm maxCellOpenPercent,
// its hits maxHits, or its estimated time (in the analysis options' order) maxSeconds. Every die needs a known size (Error otherwise). The
// picture's own adjustments stay; the tone follows the mapping. The same on every run.
TuneResult Tune(const Picture& picture, const PunchConditions& conditions, const PictureAdjustments& adjustments,
                const AnalysisOptions& analysis, double distance, const TuneRules& rules, const CandidateGrid& build = {});

// The conditions and adjustments of a candidate, for writing it.
PunchConditions CandidateConditions(const PunchConditions& conditions, const TuneCandidate& candidate);
PictureAdjustments CandidateAdjustments(const PictureAdjustments& adjustments, const TuneCandidate& candidate);

}  // namespace ombrelo
