// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the post file reader on any file; a post it takes then writes a small sheet,
// split into files of a few lines where it says so, and every file must keep to its MaxLines;
// its [cut] lines then frame a cutting program (laser, plasma at its torch's heights, router),
// which must keep within its size bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/profiles/post_file.h"
#include "engine/base/error.h"
#include "engine/write/gcode.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/post_cut.h"
#include "engine/write/post_writer.h"
#include "fuzz/targets/temp_file.h"

namespace {

const ombrelo::HoleGrid& Grid(const ombrelo::PunchConditions& conditions) {
    static const ombrelo::HoleGrid grid = [&] {
        ombrelo::Raster picture(12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const auto g = static_cast<std::uint8_t>((x * 37 + y * 11) % 256 / (y % 3 == 0 ? 4 : 1));
                picture.SetPixel(x, y, g, g, g);
            }
        return ombrelo::BuildHoleGrid(picture, conditions);
    }();
    return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("fuzz.post", data, size);
    ombrelo::PostTemplate post;
    try {
        post = ombrelo::ReadPostFile(path);
    } catch (const ombrelo::Error&) {
        return 0;
    }
    ombrelo::PunchConditions conditions;
    conditions.Width = 120;
    conditions.Height = 80;
    conditions.Pitch = 10;
    conditions.Dies = {"D5=T1", "SQ8=T2=A", "RE3x8=T3"};
    ombrelo::PostValues values;
    values.thickness = 1.5;
    values.material = "SPCC";
    values.startFragment = "(START)\n";
    values.stopFragment = "(STOP)";
    for (const auto tool : {ombrelo::CutTool::Laser, ombrelo::CutTool::Plasma, ombrelo::CutTool::Router}) {
        ombrelo::CutSettings cut;
        cut.tool = tool;
        // The plasma torch at its heights: the post's pierce_height and cut_height lines are written.
        if (tool == ombrelo::CutTool::Plasma) cut.pierceHeight = 3.8, cut.cutHeight = 1.5;
        try {
            cut = ombrelo::WithPostCut(cut, post, Grid(conditions), conditions, values, "fuzz.gcode");
        } catch (const ombrelo::Error&) {
            __builtin_trap();  // a post that reads is never refused with the values given
        }
        std::string text;
        ombrelo::MakeGcodeText(text, Grid(conditions), conditions, cut);
        if (text.size() > ombrelo::GcodeSizeBound(Grid(conditions), conditions, cut)) __builtin_trap();
    }
    for (const auto order : {ombrelo::PunchOrder::Rows, ombrelo::PunchOrder::Serpentine, ombrelo::PunchOrder::Nearest}) {
        values.order = order;
        ombrelo::StringParts parts;
        try {
            ombrelo::MakePostProgram(parts, Grid(conditions), conditions, post, values);
        } catch (const ombrelo::Error&) {
            if (post.settings.maxLines == 0) __builtin_trap();  // only a MaxLines no frame fits in is refused
            continue;
        }
        if (post.settings.maxLines == 0) continue;
        for (const std::string& text : parts.texts) {
            if (static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) > post.settings.maxLines) __builtin_trap();
        }
    }
    return 0;
}
