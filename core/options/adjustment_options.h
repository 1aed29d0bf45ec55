// SPDX-License-Identifier: GPL-3.0-or-later
// The picture adjustments as the settings file's [OPTION] section holds them, and as a report
// states them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/json.h"
#include "engine/grid/picture_adjust.h"
#include "platform/profile.h"

namespace ombrelo {

// The keys Invert (0, 1), Brightness (-100 to 100), Contrast (-100 to 100), Gamma (0.1 to 10),
// Sampling (point, area), Diffusion (0, 1, ostromoukhov, bluenoise: 1 the classic weights, a name
// another method) and Tone (bands, area) of [OPTION]. An absent or empty
// key is its default; a refused value is its default too, with a warning.
PictureAdjustments ReadAdjustmentOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

// The keys of the picture's fit on a sheet of another shape: Fit (classic, crop, fit, stretch; absent
// or empty the classic rule) and, for crop, CropX and CropY (0 to 100: where the sheet's frame lies
// on the picture, in percent of the room it has across and down, 0 at the left and top edges;
// 50, centred, by default). A refused value is its default, with a warning.
inline constexpr std::string_view FitKey = "Fit";
inline constexpr std::string_view CropXKey = "CropX";
inline constexpr std::string_view CropYKey = "CropY";
PictureFit ReadFitOptions(const ProfileFile& ini, std::vector<std::string>& warnings);
// A fit by its name, "classic" included; nullopt for another name.
std::optional<FitMode> FitModeNamed(std::string_view name);

// The adjustments in force, one line each, in the order of the keys:
//   invert: off | brightness: 0 | contrast: 0 | gamma: 1 | sampling: point | diffusion: off | tone: bands
// (diffusion: on for the classic weights, the method's name for another)
std::vector<std::string> AdjustmentLines(const PictureAdjustments& adjustments);

// The same as one JSON object, members in the same order:
//   {"invert": false, "brightness": 0, "contrast": 0, "gamma": 1, "sampling": "point",
//    "diffusion": false, "tone": "bands"}; "diffusion_method" after "diffusion" for a method
// other than the classic one
Json AdjustmentsAsJson(const PictureAdjustments& adjustments);
// That object on one line.
std::string AdjustmentJson(const PictureAdjustments& adjustments);

}  // namespace ombrelo
