// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's options of panels, fixing holes, keep-out zones and parallel runs: taken
// from the arguments, then laid over the settings file's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "core/options/panel_options.h"

namespace ombrelo {

struct PanelArguments {
    std::optional<std::string> panels, joint, fixing, fixingInset, fixingSpacing, fixingClear, keepOutClear, jobs;
    std::vector<std::string> keepOuts;     // --keepout, in order
    std::vector<std::string> keepOutDxfs;  // --keepout-dxf files, in order
};

// Declares these options; their values are kept as given, checked by PanelOptionsFrom.
void DeclarePanelOptions(CommandLine& line, PanelArguments& arguments);

// The settings' options with the arguments' in their place (zones given replace the [KEEPOUT]
// list); the warnings of a keep-out drawing go to `warnings`. A value that does not read throws
// UsageError; a drawing that cannot be read, or holds no closed outline, Error.
PanelOptions PanelOptionsFrom(PanelOptions options, const PanelArguments& arguments, std::vector<std::string>& warnings);

// --jobs, or one per core.
unsigned JobsFrom(const PanelArguments& arguments);

}  // namespace ombrelo
