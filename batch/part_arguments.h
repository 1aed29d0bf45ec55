// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's options of the part a sheet is made into: taken from the arguments, then
// laid over the settings file's [PART] section.
#pragma once

#include <optional>
#include <string>

#include "batch/command_line.h"
#include "core/options/part_options.h"

namespace ombrelo {

struct PartArguments {
    std::optional<std::string> part, face, flange, flanges, bendRadius, bendAngle, kFactor, relief, bendClear, tabs,
        tabWidth, drawing, bendLayer, schedule;
    bool Any() const;
};

// Declares these options; their values are kept as given, checked by PartOptionsFrom.
void DeclarePartOptions(CommandLine& line, PartArguments& arguments);

// The settings' part with the arguments' in their place; `thickness` is --thickness when given.
// No part without --part, --part-dxf or a [PART] section; a part's option without one, or a value
// that does not read, throws UsageError.
std::optional<PartOptions> PartOptionsFrom(std::optional<PartOptions> options, const PartArguments& arguments,
                                           std::optional<double> thickness);

}  // namespace ombrelo
