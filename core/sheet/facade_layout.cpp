// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the façade's layout as JSON and as CSV.
#include "core/sheet/facade_layout.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "core/settings/json.h"
#include "engine/layout/part.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// The shortest text that reads back as the value; JSON has no infinity.
std::string Exact(double value) {
    // The same word stands in the CSV, which takes its coordinates and face sizes from here.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    // Room for the largest double in fixed form: 309 digits before the point, a sign, the point
    // and the few decimals asked for here.
    char buffer[400];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A small negative value can round to nothing but zeros: -0.004 with two decimals gives
    // "-0.00", which becomes "0.00".
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}

// To so many parts of a unit: 100 for hundredths.
double Rounded(double value, double parts) { return std::isfinite(value) ? std::round(value * parts) / parts : value; }

struct Row {
    std::string id, row, column, x, y, hits, openArea, seconds;
};

// One row for each panel, in the order of facade.panels; FacadeLayoutCsv relies on this when it
// uses one index for both lists.
std::vector<Row> Rows(const Facade& facade) {
    std::vector<Row> rows;
    for (const PanelSheet& panel : facade.panels) {
        rows.push_back({panel.place.Id(), std::to_string(panel.place.row), std::to_string(panel.place.column),
                        Exact(panel.place.x), Exact(panel.place.y), std::to_string(panel.report.hits),
                        Fixed(panel.report.openAreaPercent, 2), Fixed(panel.report.path.seconds, 1)});
    }
    return rows;
}

// A part's schedule: what the shop orders and checks it by.
struct Schedule {
    std::string mark;
    double faceWidth = 0, faceHeight = 0, flatWidth = 0, flatHeight = 0;
    // The order is also the order of the hit columns in the CSV.
    std::vector<std::pair<std::string, std::int64_t>> hits;  // by die command, then "fixing"
    // Without a value when the façade has no density above zero; the JSON then says null and the
    // CSV leaves the field empty.
    std::optional<double> weight;                            // kg
    double cutLength = 0;                                    // mm
};

// The first panel answers for all of them. The CSV has one header for its rows, so either every
// panel has a part or none has.
bool OfParts(const Facade& facade) { return !facade.panels.empty() && facade.panels.front().part; }

// The panel must have a part, as it is dereferenced without a test; callers check panel.part or
// OfParts first.
Schedule ScheduleOf(const Facade& facade, const PanelSheet& panel) {
    const FlatPattern& p = *panel.part;
    Schedule s;
    s.mark = p.mark;
    s.faceWidth = panel.place.width, s.faceHeight = panel.place.height;
    s.flatWidth = p.width, s.flatHeight = p.height;
    double holes = 0;
    // Stops at the shorter of the two lists, so a die without a count gets no entry.
    for (std::size_t k = 0; k < facade.conditions.Dies.size() && k < panel.grid.counts.size(); ++k) {
        s.hits.push_back({std::string(SelectionCommand(facade.conditions.Dies[k])), panel.grid.counts[k]});
        // The areas are shifted by one against the counts: the die at index 0 has its area at
        // index 1. A die beyond the end of the areas still has its hits listed but takes nothing
        // off the weight.
        if (k + 1 < panel.grid.dies.areas.size()) holes += panel.grid.counts[k] * panel.grid.dies.areas[k + 1];
    }
    // Entered even when there are no fixings, so that the entry and its CSV column are there for
    // every part.
    s.hits.push_back({"fixing", static_cast<std::int64_t>(panel.grid.fixings.size())});
    if (!panel.grid.fixings.empty()) holes += static_cast<double>(panel.grid.fixings.size()) * HoleArea(panel.grid.fixings.shape);
    double area = ContourArea(p.outline);
    s.cutLength = ContourLength(p.outline);
    for (const Contour& cutOut : p.cutOuts) {
        // The magnitude, so that a cut-out reduces the area whatever sign its contour's area has.
        // Its edge adds to the cut length; the punched holes do not.
        area -= std::fabs(ContourArea(cutOut));
        s.cutLength += ContourLength(cutOut);
    }
    // Square millimetres times millimetres times 1e-9 are cubic metres, so the density is in kg
    // per cubic metre. A net area of 1000000 with a thickness of 2 and a density of 7850 gives
    // 0.002 cubic metres and 15.7 kg.
    if (facade.density > 0) s.weight = (area - holes) * facade.thickness * 1e-9 * facade.density;
    return s;
}

}  // namespace

std::string FacadeLayoutJson(const Facade& facade, const LayoutPicture& picture) {
    const PanelLayout& layout = facade.layout;
    Json json;
    json["facade"] = {{"width", JsonNumber(layout.FacadeWidth())},
                      {"height", JsonNumber(layout.FacadeHeight())},
                      {"columns", layout.columns},
                      {"rows", layout.rows},
                      {"joint", JsonNumber(layout.joint)},
                      {"panel_width", JsonNumber(layout.panelWidth)},
                      {"panel_height", JsonNumber(layout.panelHeight)},
                      {"pitch", JsonNumber(facade.conditions.Pitch)},
                      {"honeycomb", facade.conditions.Honeycomb},
                      {"picture", {{"file", picture.file}, {"width_px", picture.width}, {"height_px", picture.height}}}};
    if (layout.Sized()) {
        // Panels of their own sizes: none is the panels' size, each column and row has its own.
        json["facade"]["panel_width"] = nullptr;
        // Overwriting keeps both keys in their places, so a reader finds the same members for
        // either kind of layout and the lists of sizes follow at the end.
        json["facade"]["panel_height"] = nullptr;
        json["facade"]["column_widths"] = Json::array();
        for (double w : layout.columnWidths) json["facade"]["column_widths"].push_back(JsonNumber(w));
        json["facade"]["row_heights"] = Json::array();
        for (double h : layout.rowHeights) json["facade"]["row_heights"].push_back(JsonNumber(h));
    }
    json["panels"] = Json::array();
    for (const PanelSheet& panel : facade.panels) {
        json["panels"].push_back({{"id", panel.place.Id()},
                                  {"row", panel.place.row},
                                  {"column", panel.place.column},
                                  {"x", JsonNumber(panel.place.x)},
                                  {"y", JsonNumber(panel.place.y)},
                                  {"hits", panel.report.hits},
                                  {"open_area_percent", JsonNumber(Rounded(panel.report.openAreaPercent, 100.0))},
                                  {"estimated_seconds", JsonNumber(Rounded(panel.report.path.seconds, 10.0))}});
        // A panel without a part ends with the members above. This is asked of each panel here,
        // unlike in the CSV.
        if (!panel.part) continue;
        const Schedule s = ScheduleOf(facade, panel);
        // The reference holds only as long as nothing more is appended to the panels, so the row
        // is completed before the next turn of the loop.
        Json& row = json["panels"].back();
        row["mark"] = s.mark;
        row["face_width"] = JsonNumber(s.faceWidth);
        row["face_height"] = JsonNumber(s.faceHeight);
        // The factors match the decimals of the CSV: 1e4 for its four, 1e3 for three, 1e2 for two.
        // As numbers they lose trailing zeros, so 12.5 here is 12.5000 there.
        row["flat_width"] = JsonNumber(Rounded(s.flatWidth, 1e4));
        row["flat_height"] = JsonNumber(Rounded(s.flatHeight, 1e4));
        row["hits_per_die"] = Json::object();
        for (const auto& [command, hits] : s.hits) row["hits_per_die"][command] = hits;
        row["weight_kg"] = s.weight ? JsonNumber(Rounded(*s.weight, 1e3)) : Json(nullptr);
        row["cut_length_mm"] = JsonNumber(Rounded(s.cutLength, 1e2));
    }
    std::ostringstream out;
    WriteJsonDocument(out, json);
    return out.str();
}

std::string FacadeLayoutCsv(const Facade& facade) {
    const bool parts = OfParts(facade);
    std::string csv = "id,row,column,x,y,hits,open_area_percent,estimated_seconds";
    if (parts) {
        csv += ",mark,face_width,face_height,flat_width,flat_height";
        // The hit columns are named from the first panel's schedule. The rows below line up with
        // them only if each panel's grid has counts for the same dies.
        for (const auto& [command, hits] : ScheduleOf(facade, facade.panels.front()).hits) csv += ",hits_" + command;
        csv += ",weight_kg,cut_length_mm";
    }
    csv += "\n";
    const std::vector<Row> rows = Rows(facade);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        csv += row.id + "," + row.row + "," + row.column + "," + row.x + "," + row.y + "," + row.hits + "," + row.openArea +
               "," + row.seconds;
        if (parts) {
            // The same index is the same panel, since Rows skips none.
            const Schedule s = ScheduleOf(facade, facade.panels[i]);
            csv += "," + s.mark + "," + Exact(s.faceWidth) + "," + Exact(s.faceHeight) + "," + Fixed(s.flatWidth, 4) + "," +
                   Fixed(s.flatHeight, 4);
            for (const auto& [command, hits] : s.hits) csv += "," + std::to_string(hits);
            // An unknown weight leaves its field empty but keeps the comma, so the cut length
            // stays in its column.
            csv += "," + (s.weight ? Fixed(*s.weight, 3) : std::string()) + "," + Fixed(s.cutLength, 2);
        }
        csv += "\n";
    }
    return csv;
}

}  // namespace ombrelo
