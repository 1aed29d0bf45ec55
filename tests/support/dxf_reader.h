// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of our own DXF files, apart from the writers: header variables, layers and entities.
#pragma once

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ombrelo::test {

struct DxfEntity {
    std::string type;    // CIRCLE, LWPOLYLINE, POINT, LINE
    std::string layer;
    std::string handle;
    std::vector<std::pair<double, double>> points;  // centre, vertices or end points
    std::vector<double> bulges;                     // one per vertex of a polyline
    double radius = 0.0;
    int flags = 0;          // 70: 1 for a closed polyline
    // Stays -1 when the file has no 90 group. The reader does not compare it with the points it
    // collects; that is left to the test.
    int vertexCount = -1;   // 90, as the polyline states it
};

struct DxfLayer {
    std::string name;
    int colour = 0;
    std::string description;  // the second 1000 string of its AcAecLayerStandard data
};

struct DxfDrawing {
    std::map<std::string, std::vector<std::string>> header;  // variable: its values in order
    std::vector<DxfLayer> layers;
    std::vector<DxfEntity> entities;
    std::vector<std::string> handles;  // every 5 and 105 group after the header
    std::vector<std::string> sections;

    // Returns the first layer of that name, or null if there is none. The pointer leads into
    // `layers`, so it holds only while that vector is unchanged.
    const DxfLayer* Layer(const std::string& name) const {
        for (const DxfLayer& layer : layers) {
            if (layer.name == name) return &layer;
        }
        return nullptr;
    }
};

// The whole text must be a number: "12.5mm", an empty string or a leading space throws. from_chars
// ignores the locale, so the decimal sign is always a point.
inline double DxfNumber(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw std::runtime_error("not a number: " + text);
    return value;
}

inline DxfDrawing ReadDxf(const std::string& text) {
    // The text is first split into pairs of code and value and only then interpreted, so the
    // second pass can look one group ahead for the name of a section or table.
    std::vector<std::pair<int, std::string>> groups;
    std::size_t at = 0;
    // Takes the next line without its line feed and moves `at` past it. A last line that is not
    // ended throws.
    auto line = [&]() {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) throw std::runtime_error("a line without its line feed");
        std::string value = text.substr(at, end - at);
        at = end + 1;
        return value;
    };
    while (at < text.size()) {
        const std::string code = line();
        if (at >= text.size()) throw std::runtime_error("a group code without a value: " + code);
        // Group codes may be padded on the left, so "  0" is read as 0.
        std::size_t first = code.find_first_not_of(' ');
        if (first == std::string::npos) throw std::runtime_error("an empty group code");
        // Only one of the two arguments calls line(), so the order in which they are evaluated
        // does not matter.
        groups.emplace_back(static_cast<int>(DxfNumber(code.substr(first))), line());
    }
    if (groups.empty() || groups.back() != std::pair<int, std::string>{0, "EOF"}) throw std::runtime_error("no EOF at the end");

    DxfDrawing drawing;
    std::string section, variable;
    // Both point into vectors that may move when they grow. Every 0 group clears them before
    // anything is appended, so neither outlives a reallocation.
    DxfEntity* entity = nullptr;
    DxfLayer* layer = nullptr;
    bool inLayerTable = false;
    int xdata = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& [code, value] = groups[i];
        // The header is left out because its $HANDSEED variable also uses code 5, for the next
        // free handle and not for an object's own.
        if ((code == 5 || code == 105) && section != "HEADER") drawing.handles.push_back(value);
        if (code == 0) {
            entity = nullptr;
            layer = nullptr;
            if (value == "SECTION") {
                if (i + 1 >= groups.size() || groups[i + 1].first != 2) throw std::runtime_error("a section without a name");
                // Steps over the name group too, so it is not read again as data.
                section = groups[++i].second;
                drawing.sections.push_back(section);
            } else if (value == "ENDSEC") {
                section.clear();
            } else if (section == "TABLES" && value == "TABLE") {
                // The group after TABLE names the table. Any other table turns the flag off again,
                // so only LAYER records of the layer table are collected.
                inLayerTable = i + 1 < groups.size() && groups[i + 1].second == "LAYER";
            } else if (section == "TABLES" && value == "LAYER" && inLayerTable) {
                drawing.layers.emplace_back();
                layer = &drawing.layers.back();
                xdata = 0;
            } else if (section == "ENTITIES") {
                drawing.entities.push_back({value, "", "", {}, {}, 0.0, 0, -1});
                entity = &drawing.entities.back();
            }
            continue;
        }
        if (section == "HEADER") {
            // A variable may have several values: the 10, 20 and 30 groups of a point are all
            // appended under the last name read.
            if (code == 9) variable = value;
            else drawing.header[variable].push_back(value);
        } else if (layer) {
            if (code == 2) layer->name = value;
            if (code == 62) layer->colour = static_cast<int>(DxfNumber(value));
            // `xdata` restarts at 0 with each layer, so the first 1000 string is passed over and
            // the second kept.
            if (code == 1000 && ++xdata == 2) layer->description = value;
        } else if (entity) {
            switch (code) {
                case 5: entity->handle = value; break;
                case 8: entity->layer = value; break;
                // An x opens a new point whose y is 0 until the 20 or 21 group fills it in. A LINE
                // with 10, 20, 11, 21 thus gives two points.
                case 10: case 11: entity->points.emplace_back(DxfNumber(value), 0.0); break;
                case 20: case 21:
                    if (entity->points.empty()) throw std::runtime_error("a y before its x");
                    entity->points.back().second = DxfNumber(value);
                    // Each vertex starts with bulge 0, a straight segment, and a 42 group
                    // overwrites the latest. This keeps `bulges` as long as the list of vertices
                    // even where the file writes no bulge.
                    if (entity->type == "LWPOLYLINE") entity->bulges.push_back(0.0);
                    break;
                case 40: entity->radius = DxfNumber(value); break;
                case 42:
                    if (entity->bulges.empty()) throw std::runtime_error("a bulge before its vertex");
                    entity->bulges.back() = DxfNumber(value);
                    break;
                case 70: entity->flags = static_cast<int>(DxfNumber(value)); break;
                case 90: entity->vertexCount = static_cast<int>(DxfNumber(value)); break;
                default: break;
            }
        }
    }
    return drawing;
}

}  // namespace ombrelo::test
