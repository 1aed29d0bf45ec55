// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the options of panels, fixing holes, keep-out zones and parallel runs.
#include "batch/panel_arguments.h"

#include <cmath>
#include <stdexcept>

#include "core/profiles/keep_out_dxf.h"
#include "core/settings/options.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "platform/codepage.h"

namespace ombrelo {

namespace {

// Turns the raw text of the panel options into checked values in two steps: the declared handlers
// just store strings while Deliver() runs, then the conversions lay what was given over the
// settings' options and leave the rest as it came in. A text that fails its check ends in
// UsageError. Millimetres is the shared check of the lengths, both bounds included; its message
// can name just 0 or 1 as the lower bound, so a `min` other than these would be misreported.
double Millimetres(std::string_view option, const std::string& text, double min) {
    const std::optional<double> value = CleanNumber(text);
    if (!value || *value < min || *value > 100000.0) {
        throw UsageError(Message::Tr("%1 needs a number from %2 to 100000: %3", {option, min > 0 ? "1" : "0", text}));
    }
    return *value;
}

}  // namespace

// The handlers keep references into `a`, so it must outlive the Deliver() call that runs them. A
// repeated single option overwrites its slot, while the two zone options append.
void DeclarePanelOptions(CommandLine& line, PanelArguments& a) {
    auto into = [](std::optional<std::string>& slot) { return [&slot](const std::string& value) { slot = value; }; };
    line.Value("--panels", into(a.panels));
    line.Value("--joint", into(a.joint));
    line.Value("--fixing", into(a.fixing));
    line.Value("--fixing-inset", into(a.fixingInset));
    line.Value("--fixing-spacing", into(a.fixingSpacing));
    line.Value("--fixing-clear", into(a.fixingClear));
    line.Value("--keepout", [&a](const std::string& zone) { a.keepOuts.push_back(zone); });
    line.Value("--keepout-dxf", [&a](const std::string& file) { a.keepOutDxfs.push_back(file); });
    line.Value("--keepout-clear", into(a.keepOutClear));
    line.Value("--jobs", into(a.jobs));
}

PanelOptions PanelOptionsFrom(PanelOptions options, const PanelArguments& arguments, std::vector<std::string>& warnings) {
    if (arguments.panels) {
        const auto sides = ParsePanels(*arguments.panels);
        if (!sides) {
            throw UsageError(Message::Tr("--panels needs COLUMNSxROWS, each 1 to %1, at most %2 panels: %3",
                                            {std::to_string(MaxPanelSide), std::to_string(MaxPanels), *arguments.panels}));
        }
        options.columns = sides->first;
        options.rows = sides->second;
    }
    if (arguments.joint) options.joint = Millimetres("--joint", *arguments.joint, 0.0);
    if (arguments.fixing) {
        std::string entry;
        // The entry is checked and stored in CP932, so the conversion comes first; its exceptions
        // become UsageError, to count as a fault of the arguments.
        try {
            entry = Utf8ToCp932(*arguments.fixing);
        } catch (const std::exception& e) {
            throw UsageError(std::string("--fixing: ") + e.what());
        }
        // The refusal is in CP932 as well, and goes back to UTF-8 to share one message with the
        // argument's own text.
        if (const auto refusal = FixingRefusal(entry)) {
            throw UsageError("--fixing: " + Cp932ToUtf8(*refusal) + ": " + *arguments.fixing);
        }
        options.fixing = entry;
    }
    if (arguments.fixingInset) options.fixingInset = Millimetres("--fixing-inset", *arguments.fixingInset, 0.0);
    // Unlike the other lengths the spacing starts at 1: 0.5 is refused here but passes as an
    // inset.
    if (arguments.fixingSpacing) options.fixingSpacing = Millimetres("--fixing-spacing", *arguments.fixingSpacing, 1.0);
    if (arguments.fixingClear) options.fixingClear = Millimetres("--fixing-clear", *arguments.fixingClear, 0.0);
    if (arguments.keepOutClear) options.keepOutClear = Millimetres("--keepout-clear", *arguments.keepOutClear, 0.0);
    // A zone from either option drops the settings' whole list; with neither, the list stays, even
    // when --keepout-clear changes. Typed zones come before those of drawings, whatever their
    // order among the arguments.
    if (!arguments.keepOuts.empty() || !arguments.keepOutDxfs.empty()) {
        options.keepOuts.clear();
        for (const std::string& text : arguments.keepOuts) {
            const auto zone = ParseKeepOutZone(text);
            if (!zone) throw UsageError(Message::Tr("--keepout needs \"rect X Y W H\" or \"circle X Y R\" (mm, sizes more than 0): %1", {text}));
            options.keepOuts.push_back(*zone);
        }
        for (const std::string& file : arguments.keepOutDxfs) {
            for (const KeepOutZone& zone : ReadKeepOutDxf(file, warnings)) options.keepOuts.push_back(zone);
        }
    }
    return options;
}

unsigned JobsFrom(const PanelArguments& arguments) {
    if (!arguments.jobs) return DefaultJobs();
    const std::optional<double> value = CleanNumber(*arguments.jobs);
    // The range is checked before the cast, so the value fits an unsigned. 2.5 is refused because
    // its floor is 2.
    if (!value || *value < 1 || *value > 1024 || *value != std::floor(*value))
        throw UsageError(Message::Tr("--jobs needs a whole number from 1 to 1024: %1", {*arguments.jobs}));
    return static_cast<unsigned>(*value);
}

}  // namespace ombrelo
