// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the picture adjustments from [OPTION] and stating them as text and as JSON.
#include "core/options/adjustment_options.h"

#include <charconv>

#include "core/settings/options.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// The shortest form that reads back, whatever the locale: 0, -12.5, 1.7.
std::string Number(double value) {
    // Minus zero compares equal to zero, so this assignment does replace it.
    if (value == 0.0) value = 0.0;  // no "-0"
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308.
    char buffer[32];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

// Apart from Diffusion, the defaults handed to the readers are the fields' own initial values, so
// changing one in PictureAdjustments changes the setting's default too.
PictureAdjustments ReadAdjustmentOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    PictureAdjustments a;
    a.invert = ReadOptionFlag(ini, "Invert", a.invert, warnings);
    a.brightness = ReadOptionNumber(ini, "Brightness", a.brightness, MinBrightness, MaxBrightness, warnings);
    a.contrast = ReadOptionNumber(ini, "Contrast", a.contrast, MinContrast, MaxContrast, warnings);
    a.gamma = ReadOptionNumber(ini, "Gamma", a.gamma, MinGamma, MaxGamma, warnings);
    // The choice comes back as text, and whatever is not "area" means Point; the literal compared
    // must stay spelled as in the list of choices.
    a.sampling = ReadOptionChoice(ini, "Sampling", SamplingName(a.sampling), {"point", "area"}, warnings) == "area"
                     ? Sampling::Area
                     : Sampling::Point;
    // 0 and 1 as they always were; a method's name turns diffusion on with that method.
    const std::string diffusion = ReadOptionChoice(ini, "Diffusion", "0", {"0", "1", "ostromoukhov", "bluenoise"}, warnings);
    // "bluenoise" sets both the flag and the method, while "1" sets the flag alone and leaves the
    // method at its initial value. With "0" the method is untouched too, so it means nothing
    // unless the flag is on.
    a.diffusion = diffusion != "0";
    if (diffusion == "ostromoukhov") a.method = DiffusionMethod::Ostromoukhov;
    if (diffusion == "bluenoise") a.method = DiffusionMethod::BlueNoise;
    a.tone = ReadOptionChoice(ini, "Tone", ToneRuleName(a.tone), {"bands", "area"}, warnings) == "area" ? ToneRule::Area
                                                                                                    : ToneRule::Bands;
    return a;
}

// Names must match exactly, case included. Three are compared with what FitModeName returns;
// "classic" is matched by its literal after the loop.
std::optional<FitMode> FitModeNamed(std::string_view name) {
    for (FitMode mode : {FitMode::Crop, FitMode::Fit, FitMode::Stretch}) {
        if (name == FitModeName(mode)) return mode;
    }
    if (name == "classic") return FitMode::Classic;
    return std::nullopt;
}

PictureFit ReadFitOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    PictureFit fit;
    // The optional is dereferenced unchecked, which holds as long as FitModeNamed knows all the
    // choices listed here. A new choice must be added there as well.
    fit.mode = *FitModeNamed(ReadOptionChoice(ini, FitKey, "classic", {"classic", "crop", "fit", "stretch"}, warnings));
    // Percent in the file, a share from 0 to 1 in PictureFit: 50 becomes 0.5. Both crop keys are
    // read whatever the mode, so a refused one warns even when Fit is not crop.
    fit.cropX = ReadOptionNumber(ini, CropXKey, 50.0, 0.0, 100.0, warnings) / 100.0;
    fit.cropY = ReadOptionNumber(ini, CropYKey, 50.0, 0.0, 100.0, warnings) / 100.0;
    return fit;
}

// The method's name replaces "on" only while diffusion is on: BlueNoise with the flag off still
// reads "diffusion: off".
std::vector<std::string> AdjustmentLines(const PictureAdjustments& a) {
    return {
        std::string("invert: ") + OnOff(a.invert),
        "brightness: " + Number(a.brightness),
        "contrast: " + Number(a.contrast),
        "gamma: " + Number(a.gamma),
        std::string("sampling: ") + SamplingName(a.sampling),
        std::string("diffusion: ") + (a.diffusion && a.method != DiffusionMethod::Classic ? DiffusionMethodName(a.method) : OnOff(a.diffusion)),
        std::string("tone: ") + ToneRuleName(a.tone),
    };
}

Json AdjustmentsAsJson(const PictureAdjustments& a) {
    Json json;
    json["invert"] = a.invert;
    json["brightness"] = JsonNumber(a.brightness);
    json["contrast"] = JsonNumber(a.contrast);
    json["gamma"] = JsonNumber(a.gamma);
    json["sampling"] = SamplingName(a.sampling);
    json["diffusion"] = a.diffusion;
    // "diffusion" stays a plain true or false for each method, so a reader that knows only that
    // member still works; the name is an extra member.
    if (a.diffusion && a.method != DiffusionMethod::Classic) json["diffusion_method"] = DiffusionMethodName(a.method);
    json["tone"] = ToneRuleName(a.tone);
    return json;
}

std::string AdjustmentJson(const PictureAdjustments& a) { return JsonLine(AdjustmentsAsJson(a)); }

}  // namespace ombrelo
