// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the options of the part.
#include "batch/part_arguments.h"

#include <algorithm>
#include <cmath>

#include "core/settings/options.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"

namespace ombrelo {

namespace {

// Builds the part's options from three sources, the later winning: defaults, the settings' part,
// then the arguments, which the handlers stored as text and which are parsed here. The order
// matters inside the last step too, since flange depths depend on the form chosen before them.
// Number is the range check of the single numeric values, both bounds included; with `whole` it
// also refuses a fraction.
double Number(std::string_view option, const std::string& text, double min, double max, bool whole = false) {
    const std::optional<double> value = CleanNumber(text);
    if (!value || *value < min || *value > max || (whole && *value != std::floor(*value)))
        throw UsageError(Message::Tr("%1 needs a number from %2 to %3: %4", {option, General(min), General(max), text}));
    return *value;
}

}  // namespace

// Leaves out `part` and `drawing`, since either one is enough to have a part. The test is for
// presence, so an option given an empty value counts. A new option that needs a part has to join
// this list, or it would be ignored silently when there is none.
bool PartArguments::Any() const {
    for (const auto* given : {&face, &flange, &flanges, &bendRadius, &bendAngle, &kFactor, &relief, &bendClear, &tabs,
                              &tabWidth, &bendLayer, &schedule}) {
        if (*given) return true;
    }
    return false;
}

// The handlers write through references into `a`, which must still exist when Deliver() calls
// them.
void DeclarePartOptions(CommandLine& line, PartArguments& a) {
    auto into = [](std::optional<std::string>& slot) { return [&slot](const std::string& value) { slot = value; }; };
    line.Value("--part", into(a.part));
    line.Value("--face", into(a.face));
    line.Value("--flange", into(a.flange));
    line.Value("--flanges", into(a.flanges));
    line.Value("--bend-radius", into(a.bendRadius));
    line.Value("--bend-angle", into(a.bendAngle));
    line.Value("--k-factor", into(a.kFactor));
    line.Value("--relief", into(a.relief));
    line.Value("--bend-clear", into(a.bendClear));
    line.Value("--tabs", into(a.tabs));
    line.Value("--tab-width", into(a.tabWidth));
    line.Value("--part-dxf", into(a.drawing));
    line.Value("--bend-layer", into(a.bendLayer));
    line.Value("--schedule", into(a.schedule));
}

std::optional<PartOptions> PartOptionsFrom(std::optional<PartOptions> options, const PartArguments& a,
                                           std::optional<double> thickness) {
    // Nothing asks for a part here, so a stray option such as --face is a fault. A thickness alone
    // is not: it also belongs to a plain sheet, and the result is no part.
    if (!options && !a.part && !a.drawing) {
        if (a.Any()) throw UsageError(Message::Tr("the part's options need --part FORM or --part-dxf FILE"));
        return std::nullopt;
    }
    if (!options) options.emplace();
    // Refers into `options`, so the optional must be filled before this and not replaced after it.
    PartSpec& spec = options->spec;
    if (a.part) {
        const auto form = PartFormNamed(*a.part);
        if (!form) throw UsageError(Message::Tr("%1: not one of flat, top-fold, side-returns, cassette: %2", {"--part", *a.part}));
        // Naming the form the settings already have changes nothing, which keeps flanges of
        // different depths as they are.
        if (*form != spec.form) {
            // The settings' depth goes on the sides the form asked for folds.
            const double depth = *std::max_element(spec.flanges.begin(), spec.flanges.end());
            spec.form = *form;
            // Depths of 0, 30, 0 and 20 in the settings give the new form 30; if all are 0, it
            // gets DefaultFlange.
            spec.flanges = FormFlanges(spec.form, depth > 0.0 ? depth : DefaultFlange);
        }
    }
    if (a.drawing) options->drawing = *a.drawing;
    if (a.face) {
        const auto face = ParseFace(*a.face);
        if (!face) throw UsageError(Message::Tr("--face needs WIDTHxHEIGHT, each above 0 and at most 100000 mm: %1", {*a.face}));
        std::tie(spec.faceWidth, spec.faceHeight) = *face;
    }
    // Needs the final form, so it follows --part. --flanges comes after it and replaces all four
    // depths when both are given.
    if (a.flange) spec.flanges = FormFlanges(spec.form, Number("--flange", *a.flange, 0.0, MaxPartSide));
    if (a.flanges) {
        const auto depths = ParseFlanges(*a.flanges);
        if (!depths) throw UsageError(Message::Tr("--flanges needs TOP,RIGHT,BOTTOM,LEFT, each 0 to 100000 mm: %1", {*a.flanges}));
        spec.flanges = *depths;
    }
    if (thickness) spec.thickness = *thickness;
    if (a.bendRadius) spec.radius = Number("--bend-radius", *a.bendRadius, 0.0, MaxBendRadius);
    if (a.bendAngle) spec.angle = Number("--bend-angle", *a.bendAngle, MinBendAngle, MaxBendAngle);
    if (a.kFactor) spec.kFactor = Number("--k-factor", *a.kFactor, MinKFactor, MaxKFactor);
    if (a.bendClear) spec.bendClear = Number("--bend-clear", *a.bendClear, 0.0, MaxPartSide);
    if (a.relief) {
        const auto relief = ParseRelief(*a.relief);
        if (!relief) throw UsageError(Message::Tr("--relief needs none, rect:SIZE or round:SIZE (mm above 0): %1", {*a.relief}));
        std::tie(spec.relief, spec.reliefSize) = *relief;
    }
    // The whole-number check means the cast drops nothing: 2.5 is refused, not cut to 2.
    if (a.tabs) options->tabs = static_cast<int>(Number("--tabs", *a.tabs, 0, MaxTabs, true));
    if (a.tabWidth) options->tabWidth = Number("--tab-width", *a.tabWidth, 0.1, 1000.0);
    if (a.bendLayer) options->bendLayer = *a.bendLayer;
    if (a.schedule) options->schedule = *a.schedule;
    return options;
}

}  // namespace ombrelo
