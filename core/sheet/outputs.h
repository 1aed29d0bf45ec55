// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the outputs as they are made: the punch data framed by the fragments, and the DXF
// drawing, each through the safe writer with the free space checked first; and the files of a
// façade, one a panel, written all together or not at all.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sheet/sheet.h"
#include "engine/base/error.h"
#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/write/cut_geometry.h"
#include "engine/write/gcode.h"
#include "engine/write/post_writer.h"
#include "engine/write/punch_data.h"
#include "engine/report/sheet_report.h"

namespace ombrelo {

// `start` framed ahead of the body, which streams from the grid into the file; the stop fragment
// is read from `stopPath` once the body is made. The target is replaced whole or left as it was;
// NotEnoughSpace when the file system cannot hold it, before anything is written.
void WritePunchFile(const std::string& path, const std::string& start, const HoleGrid& grid,
                    const PunchConditions& conditions, const PunchDataOptions& options, const std::string& stopPath);

// Punch data framed by the start and stop fragments has no way to write a reposition of the
// clamps: a sheet whose zones need one is refused with an Error naming the repositions and the
// press, before anything is written, so that no program reaches a press that cannot run it.
void RefuseRepositions(const ZonePlan& zones, const Machine& machine);
// The program through a post: `path`, and where the post splits it NAME-2.ext, NAME-3.ext, ...
// beside it. Every part goes through the safe writer, the free space for all of them is checked
// first, and the parts appear together: a failure leaves every target as it was. Returns the
// paths written, in order.
std::vector<std::string> WritePostFiles(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                                        const PostTemplate& post, const PostValues& values,
                                        const PostZones* zones = nullptr, PostProgramFacts* facts = nullptr);
// The note a user gets of what the writer did: the line numbers started again. Empty: nothing.
std::string PostProgramNote(const PostTemplate& post, const PostProgramFacts& facts);
// The same as a warning of the report, of kind "post", its message in code page 932; nullopt
// where the note is empty.
std::optional<SheetWarning> PostProgramWarning(const PostTemplate& post, const PostProgramFacts& facts);

// The façade's panels through a post, each panel's program as WritePostFiles writes a sheet's (with
// its press's repositions where `machine` is given) into PartFilePath(output, its id), and the
// ready files beside them, all appearing together. Program numbers run on from `values.program`
// panel after panel (panel k: {program} + k - 1), and with SplitPrograms=next part after part.
// Returns the paths of the programs' files, in order; `facts`, when given, gets each panel's. A
// raised `cancel` is seen between panels (Cancelled, nothing changed), and `written` counts the
// panels and ready files made so far, as WritePanelFiles does.
std::vector<std::string> WritePanelPostFiles(const std::string& output, const std::vector<PanelSheet>& panels,
                                             const PostTemplate& post, const PostValues& values, const Machine* machine,
                                             const std::vector<std::pair<std::string, std::string>>& ready = {},
                                             std::vector<PostProgramFacts>* facts = nullptr,
                                             const std::atomic<bool>* cancel = nullptr,
                                             std::atomic<std::size_t>* written = nullptr);

// The place with the dies' texts a drawing writes: each die's code page 932 text in ASCII and
// \U+XXXX escapes.
DrawingPlace WithDieTexts(DrawingPlace place, const PunchConditions& conditions, const FixingHoles& fixings);

// A machine's name as the messages quote it: its code page 932 bytes in UTF-8.
std::string PressName(const Machine& machine);

// Today's date in the local time zone, YYYY-MM-DD: the {date} of a program.
std::string TodayIso();

// The drawing of the grid, the same way.
void WriteDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions);
// Where a sheet drawn alone lies: at the origin, with the chosen press's clamps, their dead zones
// in every zone of the plan (none without a press).
DrawingPlace SheetDrawingPlace(const Machine* machine, const ZonePlan& zones);

// The drawing of the dies' real outlines (engine/write/dies_dxf.h), the same way.
void WriteDiesDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                          const DrawingPlace& place = {});

// The SVG drawing of the dies (engine/write/svg.h), each die's group labelled with its command and
// description in UTF-8, the same way.
void WriteSvgFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                  const DrawingPlace& place = {});
// The cutting program (engine/write/gcode.h), the same way.
void WriteGcodeFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                    const CutSettings& settings, const DrawingPlace& place = {});

// The labels the SVG groups get: "T50 D5.0"; with the grid, its fixing holes' "FIX T20 D9.0" last.
std::vector<std::string> SvgLabels(const PunchConditions& conditions);
std::vector<std::string> SvgLabels(const PunchConditions& conditions, const HoleGrid& grid);

// How one output file is made from one sheet's grid: what the output's extension chooses. The
// writers know nothing of panels: a panel is a sheet with its grid.
struct OutputWriter {
    std::function<std::size_t(const HoleGrid&, const PunchConditions&)> sizeBound;  // at least the bytes written
    std::function<void(TextSink&, const HoleGrid&, const PunchConditions&)> write;
    // The same for a panel that is a part, its flat pattern in the place; none: the plain ones.
    std::function<std::size_t(const HoleGrid&, const PunchConditions&, const DrawingPlace&)> placedSizeBound = nullptr;
    std::function<void(TextSink&, const HoleGrid&, const PunchConditions&, const DrawingPlace&)> placedWrite = nullptr;
};
OutputWriter PunchFileWriter(std::string start, PunchDataOptions options, std::string stopPath);
OutputWriter DrawingFileWriter();
OutputWriter DiesDrawingFileWriter();
OutputWriter SvgFileWriter();
OutputWriter GcodeFileWriter(CutSettings settings);

// The output's name with "-PART" before its extension: out.nct and R1C1 give out-R1C1.nct; with
// `extension` given, that one instead of the output's: out.nct, layout, .json give out-layout.json.
std::string PartFilePath(const std::string& output, std::string_view part, std::string_view extension = {});

// A file made whole beforehand: its path and bytes.
using ReadyFile = std::pair<std::string, std::string>;

// Every panel's file (PartFilePath with the panel's id) and the ready files besides, made on up to
// `jobs` threads and then put in place together: either every one is new or, on any failure (a
// `cancel` raised included, which throws Cancelled), none is changed and no temporary file is left.
// A raised cancel is seen between panels and between the blocks of a panel's file. `written`, when
// given, counts the files made so far (not yet in place), for a window to show how far the run is.
void WritePanelFiles(const std::string& output, const OutputWriter& writer, const std::vector<PanelSheet>& panels,
                     const std::vector<ReadyFile>& ready, unsigned jobs, const std::atomic<bool>* cancel = nullptr,
                     std::atomic<std::size_t>* written = nullptr);

// The refusal a raised cancel gives.
class Cancelled : public Error {
public:
    using Error::Error;
};

}  // namespace ombrelo
