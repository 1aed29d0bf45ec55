// The two outputs streamed into the safe writer.
#include "core/outputs.h"

#include "core/fragments.h"
#include "engine/dies_dxf.h"
#include "engine/dxf.h"
#include "platform/safe_file.h"

namespace ombrelo {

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


}  // namespace ombrelo
