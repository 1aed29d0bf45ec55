// SPDX-License-Identifier: GPL-3.0-or-later
// The part a sheet is made into, as the settings file's [PART] section holds it: its form, face,
// flanges, bends, corner reliefs and the tabs its outline's cut leaves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/layout/part.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view PartSection = "PART";
inline constexpr double DefaultFlange = 25.0;  // mm, of every folded side when none is given
inline constexpr int MaxTabs = 100;

struct PartOptions {
    PartSpec spec;           // a face of 0 x 0: the sheet's size
    int tabs = 0;            // Tabs: bridges left in the outline's cut
    double tabWidth = 2.0;   // TabWidth, mm along the outline
    std::string drawing;     // Drawing: the part's own outline, a DXF file (UTF-8 path); empty: the form's
    std::string bendLayer = "BEND";  // BendLayer: the drawing's layer of bend lines
    std::string schedule;    // Schedule: each panel's face of a façade, a CSV file (UTF-8 path); empty: one for all
    bool operator==(const PartOptions&) const = default;
};

// "WxH" (x or X, blanks around the numbers), each more than 0 and at most MaxPartSide.
std::optional<std::pair<double, double>> ParseFace(std::string_view text);
// "T,R,B,L": four depths, 0 or more, at most MaxPartSide.
std::optional<std::array<double, 4>> ParseFlanges(std::string_view text);
// "none", "rect:SIZE" or "round:SIZE", the size more than 0.
std::optional<std::pair<ReliefShape, double>> ParseRelief(std::string_view text);
// `depth` on every side the form folds, 0 on the others.
std::array<double, 4> FormFlanges(PartForm form, double depth);

// The [PART] keys Form, Face, Flange, Flanges, Thickness (else [OPTION] Thickness), BendRadius,
// BendAngle, KFactor, Relief, BendClear, Tabs, TabWidth, Drawing, BendLayer and Schedule. No part without a
// Form (or a Drawing); a value that does not read is its default, with a warning.
std::optional<PartOptions> ReadPartOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

}  // namespace ombrelo
