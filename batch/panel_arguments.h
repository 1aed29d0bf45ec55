// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's options of panels, fixing holes, keep-out zones and parallel runs: taken
// from the arguments, then laid over the settings file's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/panel_options.h"

namespace ombrelo {

struct PanelArguments {
    std::optional<std::string> panels, joint, fixing, fixingInset, fixingSpacing, fixingClear, keepOutClear, jobs;
    std::vector<std::string> keepOuts;     // --keepout, in order
    std::vector<std::string> keepOutDxfs;  // --keepout-dxf files, in order
};

// Takes args[i] (and its value) when it is one of these options; a missing value throws
// `missing(option)`'s message as the caller's usage error.
bool TakePanelOption(const std::vector<std::string>& args, std::size_t& i, PanelArguments& arguments);

// The settings' options with the arguments' in their place (zones given replace the [KEEPOUT]
// list). A value that does not read throws ArgumentError.
PanelOptions PanelOptionsFrom(PanelOptions options, const PanelArguments& arguments);

// --jobs, or one per core.
unsigned JobsFrom(const PanelArguments& arguments);

// A fault of these arguments: the batch command's exit status 2.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ombrelo
