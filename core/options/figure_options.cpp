// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the cavity and the porous layer.
#include "core/options/figure_options.h"

#include <algorithm>

#include "core/settings/options.h"
#include "engine/base/message.h"

namespace ombrelo {

// Reads the cavity and porous layer, checks that they fit together and turns them into a backing
// in metres. FigureFaultOf holds the rule for a layer: ReadFigureOptions uses it to drop a bad one
// with a warning, and FigureFaultText puts its answer into words. BackingOf does not call it but
// applies its own limits.
const std::array<FigureNumber, 3> FigureNumbers = {{
    {"Cavity", "--cavity", 5000.0, &FigureOptions::cavity},
    {"PorousThickness", "--porous-thickness", 5000.0, &FigureOptions::porousThickness},
    {"FlowResistivity", "--flow-resistivity", 1e7, &FigureOptions::flowResistivity},
}};

Backing FigureOptions::BackingOf() const {
    Backing backing;
    backing.depth = cavity / 1000.0;
    // With either value missing, the backing keeps its own defaults for the layer.
    if (porousThickness > 0.0 && flowResistivity > 0.0) {
        // An 80 mm layer in a 50 mm cavity counts as 0.05 m.
        backing.porousThickness = std::min(porousThickness, cavity) / 1000.0;
        backing.flowResistivity = flowResistivity;
    }
    return backing;
}

FigureFault FigureFaultOf(const FigureOptions& options) {
    // No layer is no fault, with or without a cavity.
    if (!(options.porousThickness > 0.0) && !(options.flowResistivity > 0.0)) return FigureFault::None;
    // Tested before the half layer, so a lone thickness without a cavity is reported as
    // LayerWithoutCavity.
    if (!options.Sound()) return FigureFault::LayerWithoutCavity;
    if (!(options.porousThickness > 0.0) || !(options.flowResistivity > 0.0)) return FigureFault::HalfALayer;
    if (options.porousThickness > options.cavity) return FigureFault::LayerDeeperThanCavity;
    return FigureFault::None;
}

std::string FigureFaultText(FigureFault fault) {
    switch (fault) {
        case FigureFault::LayerWithoutCavity: return Message::Tr("a porous layer needs a cavity to lie in (--cavity)");
        case FigureFault::HalfALayer: return Message::Tr("a porous layer needs both --porous-thickness and --flow-resistivity");
        case FigureFault::LayerDeeperThanCavity: return Message::Tr("the porous layer is thicker than the cavity");
        case FigureFault::None: break;
    }
    return {};
}

FigureOptions ReadFigureOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    FigureOptions options;
    for (const FigureNumber& number : FigureNumbers)
        options.*number.value = ReadOptionNumber(ini, number.key, 0.0, 0.0, number.max, warnings);
    // Checked once all three are read, as the rule compares them; the cavity survives a refused
    // layer.
    if (FigureFaultOf(options) != FigureFault::None) {
        warnings.push_back(Message::TrCodePage(
            "[OPTION] PorousThickness, FlowResistivity: a porous layer needs both, and a Cavity at least as deep; the layer is left out"));
        options.porousThickness = 0.0;
        options.flowResistivity = 0.0;
    }
    return options;
}

}  // namespace ombrelo
