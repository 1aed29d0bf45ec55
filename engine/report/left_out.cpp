// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that say what a sheet leaves out.
#include "engine/report/left_out.h"

#include "engine/base/message.h"

namespace ombrelo {

std::vector<std::string> LeftOutMessages(const LeftOut& leftOut) {
    std::vector<std::string> lines;
    const auto say = [&lines](std::int64_t holes, const std::string& cause) {
        // A cause with no holes adds no line, so the result is empty when all four counts are
        // zero.
        if (holes <= 0) return;
        // The placeholders shift between the forms: %1 is the cause for a single hole, but the
        // count in the plural, where the cause is %2.
        lines.push_back(holes == 1 ? Message::Tr("1 hole left out: %1", {cause})
                                   : Message::Tr("%1 holes left out: %2", {std::to_string(holes), cause}));
    };
    // These four causes are the ones Unasked() sums; keep both in step.
    say(leftOut.reach, Message::Tr("out of the press's reach"));
    say(leftOut.clamp, Message::Tr("under the press's clamps"));
    say(leftOut.edge, Message::Tr("crossing the sheet's edge"));
    say(leftOut.rule, Message::Tr("against the material's rules or the press's tonnage"));
    return lines;
}

}  // namespace ombrelo
