// SPDX-License-Identifier: GPL-3.0-or-later
// The two outputs streamed into the safe writer.
#include "core/outputs.h"

#include "core/fragments.h"
#include "engine/dies_dxf.h"
#include "engine/dxf.h"
#include "engine/error.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/svg.h"
#include "platform/codepage.h"
#include "platform/safe_file.h"

namespace ombrelo {

// Writes the finished output files and holds the check that can refuse a sheet beforehand. Each
// writer works out an upper bound of its size, hands it to a ReplacingFile, streams the content
// into that and calls Commit last, so an exception on the way leaves before the target is
// replaced. None of the writers calls RefuseRepositions, so a caller has to run it on the zone
// plan before WritePunchFile.
void WritePunchFile(const std::string& path, const std::string& start, const HoleGrid& grid,
                    const PunchConditions& conditions, const PunchDataOptions& options, const std::string& stopPath) {
    const std::size_t bytes = start.size() + PunchBodySizeBound(grid, conditions, options) + FragmentSizeBound(stopPath);
    ReplacingFile file(path, static_cast<long long>(bytes));
    file.Write(start);
    MakePunchBody(file, grid, conditions, options);
    std::string stop;
    ReadFragmentFile(stop, stopPath);
    file.Write(stop);
    file.Commit();
}

void RefuseRepositions(const ZonePlan& zones, const Machine& machine) {
    if (!zones.NeedsReposition()) return;
    std::string name = machine.name;
    // The name only dresses the refusal, so a name that cannot be converted must not replace the
    // refusal with an encoding error.
    try {
        name = Cp932ToUtf8(machine.name);
    } catch (const std::exception&) {
        // Quoted as it stands.
    }
    std::string distances;
    // Zone 0 is left out and its reposition is not read. Three zones whose later two hold 500 and
    // 250 give "500 mm, 250 mm".
    for (std::size_t z = 1; z < zones.zones.size(); ++z) {
        if (!distances.empty()) distances += ", ";
        AppendGeneral(distances, zones.zones[z].reposition, ".");
        distances += " mm";
    }
    if (zones.Repositions() == 1) {
        throw Error(Message::Tr("The sheet needs a reposition of %1 on %2 to be punched whole; punch data framed by the "
                                "start and stop fragments cannot hold one, so nothing was written.",
                                {distances, name}));
    }
    throw Error(Message::Tr("The sheet needs %1 repositions (%2) on %3 to be punched whole; punch data framed by the "
                            "start and stop fragments cannot hold them, so nothing was written.",
                            {std::to_string(zones.Repositions()), distances, name}));
}

void WriteDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions) {
    ReplacingFile file(path, static_cast<long long>(DxfSizeBound(grid, conditions)));
    MakeDxfText(file, grid, conditions);
    file.Commit();
}

void WriteDiesDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                          const DrawingPlace& place) {
    ReplacingFile file(path, static_cast<long long>(DiesDxfSizeBound(grid, conditions, place)));
    MakeDiesDxfText(file, grid, conditions, place);
    file.Commit();
}

void WriteGcodeFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                    const CutSettings& settings, const DrawingPlace& place) {
    ReplacingFile file(path, static_cast<long long>(GcodeSizeBound(grid, conditions, settings, place)));
    MakeGcodeText(file, grid, conditions, settings, place);
    file.Commit();
}

// One label per entry of Dies, in the same order. A failed conversion is not caught here, so it
// ends WriteSvgFile.
std::vector<std::string> SvgLabels(const PunchConditions& conditions) {
    std::vector<std::string> labels;
    for (const DieEntry& entry : conditions.Dies)
        labels.push_back(Cp932ToUtf8(std::string(SelectionCommand(entry)) + " " + std::string(DieDescription(entry))));
    return labels;
}

void WriteSvgFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    // Made before the file is opened, so a label that cannot be converted stops the work before a
    // ReplacingFile exists. The same list goes into the size bound and the text, which keeps the
    // two in step.
    const std::vector<std::string> labels = SvgLabels(conditions);
    ReplacingFile file(path, static_cast<long long>(SvgSizeBound(grid, conditions, place, labels)));
    MakeSvgText(file, grid, conditions, place, labels);
    file.Commit();
}

}  // namespace ombrelo
