// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the façade's layout as JSON and as CSV.
#include "core/facade_layout.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ombrelo {

namespace {

// The shortest text that reads back as the value; JSON has no infinity.
std::string Exact(double value) {
    // NaN leaves here as well, since to_chars would write "nan" or "inf", neither of them a JSON
    // number.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Writes a fixed count of decimals with a point in every locale: 12.5 at two decimals is "12.50".
// A value that is not finite becomes null in the CSV as well, because both writers take their
// cells from Rows.
std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    // The largest double has 309 digits before the point; with a sign, the point and the one or
    // two decimals asked for here that makes at most 313 characters, so the conversion cannot run
    // out of room. About 90 decimals would need a larger buffer.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A small negative value can round to zero: -0.04 at one decimal gives "-0.0", which holds
    // nothing but minus, zeros and point and so loses its sign. "-0.1" keeps it, as the 1 is
    // found.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}

std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xE9 is negative; compared without this cast it
        // would count as below 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            json += '\\';
            json += ch;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

// One panel's values, already turned to text so that JSON and CSV show the same digits. Rows fills
// the members by position and they are all strings, so a changed order here compiles without
// complaint and swaps columns.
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
    std::string json = "{\n  \"facade\": {";
    json += "\"width\": " + Exact(layout.FacadeWidth()) + ", \"height\": " + Exact(layout.FacadeHeight());
    json += ", \"columns\": " + std::to_string(layout.columns) + ", \"rows\": " + std::to_string(layout.rows);
    json += ", \"joint\": " + Exact(layout.joint);
    json += ", \"panel_width\": " + Exact(layout.panelWidth) + ", \"panel_height\": " + Exact(layout.panelHeight);
    json += ", \"pitch\": " + Exact(facade.conditions.Pitch);
    json += std::string(", \"honeycomb\": ") + (facade.conditions.Honeycomb ? "true" : "false");
    json += ", \"picture\": {\"file\": " + JsonText(picture.file) + ", \"width_px\": " + std::to_string(picture.width) +
            ", \"height_px\": " + std::to_string(picture.height) + "}},\n";
    json += "  \"panels\": [";
    const std::vector<Row> rows = Rows(facade);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The comma goes in front of each panel but the first, which leaves none after the last,
        // where JSON forbids it.
        json += (i ? ",\n    " : "\n    ");
        json += "{\"id\": \"" + row.id + "\", \"row\": " + row.row + ", \"column\": " + row.column + ", \"x\": " + row.x +
                ", \"y\": " + row.y + ", \"hits\": " + row.hits + ", \"open_area_percent\": " + row.openArea +
                ", \"estimated_seconds\": " + row.seconds + "}";
    }
    // Without panels the brackets close at once as "[]"; otherwise the closing bracket gets a line
    // of its own.
    json += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

// The heading and the joined cells are two separate lists that must keep the same order.
std::string FacadeLayoutCsv(const Facade& facade) {
    std::string csv = "id,row,column,x,y,hits,open_area_percent,estimated_seconds\n";
    for (const Row& row : Rows(facade)) {
        csv += row.id + "," + row.row + "," + row.column + "," + row.x + "," + row.y + "," + row.hits + "," + row.openArea +
               "," + row.seconds + "\n";
    }
    return csv;
}

}  // namespace ombrelo
