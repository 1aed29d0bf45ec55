// SPDX-License-Identifier: GPL-3.0-or-later
// A sheet's material: its weight, its strength and the rules of what a sheet of it holds, as a
// material profile gives them. A rule that is 0 (or an open area of 100 %) asks nothing.
#pragma once

#include <string>

namespace ombrelo {

struct MaterialProfile {
    std::string Name;            // code page 932, as the settings; the profile's file name when not given
    double Density = 0.0;        // kg/m3; 0: not given
    double ShearStrength = 0.0;  // N/mm2; 0: not given (no punch force)
    double MinHoleRatio = 0.0;   // the smallest die, in multiples of the thickness
    double MinWebRatio = 0.0;    // the narrowest web between two holes, likewise
    double MinEdgeRatio = 0.0;   // the nearest a hole may come to the sheet's edge, likewise
    double MaxOpenArea = 100.0;  // %, the most open any 100 x 100 mm window of the sheet may be
};

}  // namespace ombrelo
