// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the cutting program's own lines from a post's [cut] section, placeholders and all.
#include "engine/write/post_cut.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/message.h"

namespace ombrelo {

namespace {

// Searches the six line lists of [cut], which PostTemplate::Uses leaves out. A literal piece has
// an empty optional, so it equals no placeholder. A key added to PostCutLines has to join this
// list, or the checks in WithPostCut miss its placeholders.
bool UsesAny(const PostCutLines& cut, Placeholder placeholder) {
    for (const auto* lines : {&cut.start, &cut.end, &cut.on, &cut.off, &cut.pierceHeight, &cut.cutHeight}) {
        for (const TemplateLine& line : *lines) {
            for (const TemplatePiece& piece : line.pieces) {
                if (piece.placeholder == placeholder) return true;
            }
        }
    }
    return false;
}

}  // namespace

CutSettings WithPostCut(CutSettings settings, const PostTemplate& post, const HoleGrid& grid,
                        const PunchConditions& conditions, const PostValues& values, const std::string& fileName) {
    // Returned before the checks below, so a post without [cut] is not stopped here by a missing
    // thickness or material.
    if (!post.cut) return settings;
    const PostCutLines& cut = *post.cut;
    // Written as a negated "greater than" so that a NaN thickness is refused along with zero and
    // negative ones.
    if (UsesAny(cut, Placeholder::Thickness) && !(values.thickness > 0.0))
        throw Error(Message::Tr("The post %1 writes the sheet's thickness: give it (Thickness, --thickness MM).", {post.name}));
    if (UsesAny(cut, Placeholder::Material) && values.material.empty())
        throw Error(Message::Tr("The post %1 writes the sheet's material: give it (Material, --material TEXT).", {post.name}));

    std::uint64_t hits = 0, dies = 0;
    // {hits} and {dies} have to match what is really cut, so a level the cutting refuses is left
    // out of both counts. Levels count from 1, their places in grid.counts from 0.
    const std::vector<CutRefusal> refusals = CutRefusals(DiesOf(grid, conditions), conditions, settings);
    for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
        const bool refused = std::any_of(refusals.begin(), refusals.end(), [&](const CutRefusal& r) { return r.level == level; });
        if (refused || grid.counts[level - 1] <= 0) continue;
        hits += static_cast<std::uint64_t>(grid.counts[level - 1]);
        ++dies;
    }
    // The fixing holes count as one more die. With counts of 120, 0 and 30, the third level
    // refused and 4 fixing holes, {hits} is 124 and {dies} is 2.
    if (!grid.fixings.empty() && !FixingCutRefusal(grid.fixings, settings)) {
        hits += grid.fixings.size();
        ++dies;
    }
    // Reads `settings` by reference while the code below fills it. That works because only its
    // line texts are replaced there, not the two heights read here.
    auto value = [&](Placeholder placeholder) -> std::string {
        switch (placeholder) {
            case Placeholder::SheetWidth: return PostNumber(conditions.Width, post.settings);
            case Placeholder::SheetHeight: return PostNumber(conditions.Height, post.settings);
            case Placeholder::Pitch: return PostNumber(conditions.Pitch, post.settings);
            case Placeholder::Thickness: return PostNumber(values.thickness, post.settings);
            case Placeholder::Material: return values.material;
            case Placeholder::Program: return std::to_string(values.program);
            case Placeholder::Date: return values.date;
            case Placeholder::File: return fileName;
            case Placeholder::Hits: return std::to_string(hits);
            case Placeholder::Dies: return std::to_string(dies);
            case Placeholder::Part: return "1";
            case Placeholder::PierceHeight: return PostNumber(settings.pierceHeight, post.settings);
            case Placeholder::CutHeight: return PostNumber(settings.cutHeight, post.settings);
            default: return {};  // the reader takes no other into [cut]
        }
    };
    auto text = [&](const TemplateLine& line) {
        std::string out;
        for (const TemplatePiece& piece : line.pieces) {
            out += piece.text;
            if (piece.placeholder) out += value(*piece.placeholder);
        }
        return out;
    };
    auto joined = [&](const std::vector<TemplateLine>& lines) {
        std::string out;
        // The line break goes before a line once there is text, so "A" and "B" become "A\nB" with
        // no break at the end.
        for (const TemplateLine& line : lines) out += (out.empty() ? "" : "\n") + text(line);
        return out;
    };
    if (!cut.start.empty()) {
        // The post's lines replace the plain opening instead of adding to it, so the old list is
        // emptied first.
        settings.startLines.clear();
        for (const TemplateLine& line : cut.start) settings.startLines.push_back(text(line));
        settings.startLines.emplace_back("G21 G90");
    }
    if (!cut.end.empty()) {
        settings.endLines.clear();
        for (const TemplateLine& line : cut.end) settings.endLines.push_back(text(line));
    }
    // These four settings are single strings, unlike the lists above, so a key's lines are joined
    // into one text.
    if (!cut.on.empty()) settings.cutOn = joined(cut.on);
    if (!cut.off.empty()) settings.cutOff = joined(cut.off);
    if (!cut.pierceHeight.empty()) settings.pierceHeightLines = joined(cut.pierceHeight);
    if (!cut.cutHeight.empty()) settings.cutHeightLines = joined(cut.cutHeight);
    return settings;
}

}  // namespace ombrelo
