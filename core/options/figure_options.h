// SPDX-License-Identifier: GPL-3.0-or-later
// What the report tells of the panel besides its punching, as the [OPTION] section holds it: the
// air cavity behind it and the porous layer in it, for the sound it absorbs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/report/acoustics.h"
#include "platform/profile.h"

namespace ombrelo {

struct FigureOptions {
    double cavity = 0.0;           // Cavity, mm of air behind the panel; 0: no sound figures
    double porousThickness = 0.0;  // PorousThickness, mm of a porous layer against the panel; 0: none
    double flowResistivity = 0.0;  // FlowResistivity of that layer, Pa·s/m²
    // The sheet's thickness (mm; 0: not given) is the post's Thickness, read with the post's keys:
    // the window sets it here from its field.
    double thickness = 0.0;

    bool Sound() const { return cavity > 0.0; }
    // The backing in metres; the layer only with both of its values, and never deeper than the cavity.
    Backing BackingOf() const;
};

// One number of these keys, with its batch option.
struct FigureNumber {
    std::string_view key;
    std::string_view option;
    double max;  // from 0 (none) to this
    double FigureOptions::*value;
};
// Cavity, PorousThickness (mm), FlowResistivity (Pa·s/m²).
extern const std::array<FigureNumber, 3> FigureNumbers;

// The keys; a value that does not read is its default (none), with a warning. A porous layer
// without a cavity, or thicker than it, is refused the same way.
FigureOptions ReadFigureOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

// Why these values cannot go together: a layer needs a cavity to lie in, both of its values,
// and no more depth than the cavity.
enum class FigureFault { None, LayerWithoutCavity, HalfALayer, LayerDeeperThanCavity };
FigureFault FigureFaultOf(const FigureOptions& options);
// The fault in words (UTF-8), for the batch command's refusal.
std::string FigureFaultText(FigureFault fault);

}  // namespace ombrelo
