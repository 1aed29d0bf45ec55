// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the façade's layout as JSON and as CSV.
#include "core/sheet/facade_layout.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "core/settings/json.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// The shortest text that reads back as the value; JSON has no infinity.
std::string Exact(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buffer[400];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}

// To so many parts of a unit: 100 for hundredths.
double Rounded(double value, double parts) { return std::isfinite(value) ? std::round(value * parts) / parts : value; }

struct Row {
    std::string id, row, column, x, y, hits, openArea, seconds;
};

std::vector<Row> Rows(const Facade& facade) {
    std::vector<Row> rows;
    for (const PanelSheet& panel : facade.panels) {
        rows.push_back({panel.place.Id(), std::to_string(panel.place.row), std::to_string(panel.place.column),
                        Exact(panel.place.x), Exact(panel.place.y), std::to_string(panel.report.hits),
                        Fixed(panel.report.openAreaPercent, 2), Fixed(panel.report.path.seconds, 1)});
    }
    return rows;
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
    }
    std::ostringstream out;
    WriteJsonDocument(out, json);
    return out.str();
}

std::string FacadeLayoutCsv(const Facade& facade) {
    std::string csv = "id,row,column,x,y,hits,open_area_percent,estimated_seconds\n";
    for (const Row& row : Rows(facade)) {
        csv += row.id + "," + row.row + "," + row.column + "," + row.x + "," + row.y + "," + row.hits + "," + row.openArea +
               "," + row.seconds + "\n";
    }
    return csv;
}

}  // namespace ombrelo
