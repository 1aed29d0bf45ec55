// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a part's outline, cut-outs and bend lines from a DXF drawing.
#include "core/profiles/part_dxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/profiles/dxf_groups.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

using dxf::Group;
using Groups = dxf::GroupReader;
using dxf::Trimmed;

struct Entity {
    std::string_view type, layer;
    std::size_t line = 0;
    int flags = 0;
    double x = 0, y = 0, x1 = 0, y1 = 0, radius = 0;
    bool hasX = false, hasY = false, hasX1 = false, hasY1 = false, hasRadius = false;
    Contour vertices;
};

struct Loop {
    Contour contour;
    bool onOutlineLayer = false;
    double area = 0;  // signed
};

// Whether the point lies inside the contour, its arcs taken as their chords' polygon refined.
bool Inside(double x, double y, const std::vector<PathVertex>& polygon) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PathVertex& a = polygon[i];
        const PathVertex& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double Distance(double x, double y, const std::vector<PathVertex>& polygon) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PathVertex& a = polygon[i];
        const PathVertex& b = polygon[(i + 1) % polygon.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
        const double t = d2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / d2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
    return best;
}

Contour Reversed(const Contour& contour) {
    // Each span's bulge belongs to its start: reversed, it moves to the other end and turns.
    Contour reversed;
    const std::size_t n = contour.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = n - 1 - k;
        const PathVertex& v = contour[i];
        const double bulge = contour[(i + n - 1) % n].bulge;
        reversed.push_back({v.x, v.y, -bulge});
    }
    return reversed;
}

double UnitScale(int units) {
    switch (units) {
        case 1: return 25.4;    // inches
        case 2: return 304.8;   // feet
        case 5: return 10.0;    // cm
        case 6: return 1000.0;  // m
        default: break;
    }
    return 1.0;
}

}  // namespace

DrawnPart ParsePartDxf(std::string_view text, const std::string& name, std::string_view bendLayer) {
    if (text.starts_with("AutoCAD Binary DXF")) throw Error(Message::Tr("%1: a binary DXF file; save the drawing as ASCII DXF", {name}));
    Groups groups(text, name);
    std::vector<Loop> loops;
    struct Bend {
        BendLine line;
        std::size_t fileLine;
    };
    std::vector<Bend> bends;
    std::size_t vertices = 0;
    std::string_view section, variable;
    bool expectSectionName = false;
    int units = 4;
    std::optional<Entity> entity;
    auto finish = [&] {
        if (!entity) return;
        Entity e = std::move(*entity);
        entity.reset();
        const bool onBend = SameName(e.layer, bendLayer);
        const bool onOutline = SameName(e.layer, "OUTLINE") || SameName(e.layer, "CUT");
        if (e.type == "LINE") {
            if (!e.hasX || !e.hasY || !e.hasX1 || !e.hasY1) groups.Refuse(e.line, Message::Tr("a LINE without its ends"));
            if (onBend) bends.push_back({{e.x, e.y, e.x1, e.y1}, e.line});
        } else if (e.type == "CIRCLE") {
            if (!e.hasX || !e.hasY || !e.hasRadius) groups.Refuse(e.line, Message::Tr("a CIRCLE without its centre or radius"));
            if (e.radius > 0 && !onBend)
                loops.push_back({{{e.x + e.radius, e.y, 1.0}, {e.x - e.radius, e.y, 1.0}}, onOutline, 0});
        } else if (e.type == "LWPOLYLINE") {
            Contour& v = e.vertices;
            const bool closed = (e.flags & 1) != 0 || (v.size() > 2 && v.front().x == v.back().x && v.front().y == v.back().y);
            if (onBend && !closed && v.size() == 2) {
                bends.push_back({{v[0].x, v[0].y, v[1].x, v[1].y}, e.line});
            } else if (closed && !onBend) {
                if ((e.flags & 1) == 0) v.pop_back();
                if (v.size() >= 2) loops.push_back({std::move(v), onOutline, 0});
            }
        }
    };
    Group group;
    while (groups.Next(group)) {
        if (group.code == 0) {
            finish();
            if (group.value == "SECTION") expectSectionName = true;
            else if (group.value == "ENDSEC") section = {};
            else if (group.value == "EOF") break;
            else if (section == "ENTITIES") entity.emplace(), entity->type = group.value, entity->line = group.line;
            continue;
        }
        if (group.code == 2 && expectSectionName) {
            section = group.value;
            expectSectionName = false;
            continue;
        }
        if (section == "HEADER") {
            if (group.code == 9) variable = group.value;
            else if (variable == "$INSUNITS" && group.code == 70) units = groups.Whole(group);
            continue;
        }
        if (!entity) continue;
        Entity& e = *entity;
        switch (group.code) {
            case 8: e.layer = group.value; break;
            case 10:
                if (e.type == "LWPOLYLINE") {
                    if (++vertices > MaxPartDxfVertices) groups.Refuse(group.line, Message::Tr("more corners than can be taken"));
                    e.vertices.push_back({groups.Number(group), 0.0, 0.0});
                } else {
                    e.x = groups.Number(group), e.hasX = true;
                }
                break;
            case 20:
                if (e.type == "LWPOLYLINE") {
                    if (e.vertices.empty()) groups.Refuse(group.line, Message::Tr("a corner's y before its x"));
                    e.vertices.back().y = groups.Number(group);
                } else {
                    e.y = groups.Number(group), e.hasY = true;
                }
                break;
            case 11: e.x1 = groups.Number(group), e.hasX1 = true; break;
            case 21: e.y1 = groups.Number(group), e.hasY1 = true; break;
            case 40:
                if (e.type == "CIRCLE") e.radius = groups.Number(group), e.hasRadius = true;
                break;
            case 42:
                if (e.type == "LWPOLYLINE" && !e.vertices.empty()) {
                    const double bulge = groups.Number(group);
                    // More than a whole turn either way is no arc.
                    if (std::abs(bulge) > 1e6) groups.Refuse(group.line + 1, Message::Tr("a number that does not read"));
                    e.vertices.back().bulge = bulge;
                }
                break;
            case 70: e.flags = groups.Whole(group); break;
            default: break;
        }
    }
    finish();

    for (Loop& loop : loops) loop.area = ContourArea(loop.contour);
    std::optional<std::size_t> outline;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (!std::isfinite(loops[i].area) || loops[i].area == 0.0) continue;
        const bool better = !outline || (loops[i].onOutlineLayer && !loops[*outline].onOutlineLayer) ||
                            (loops[i].onOutlineLayer == loops[*outline].onOutlineLayer &&
                             std::abs(loops[i].area) > std::abs(loops[*outline].area));
        if (better) outline = i;
    }
    if (!outline) {
        throw Error(Message::Tr("%1: no closed outline: the part needs a closed polyline or circle, on the layer OUTLINE or CUT or the largest one",
                                {name}));
    }
    const double scale = UnitScale(units);
    DrawnPart part;
    part.outline = loops[*outline].area < 0 ? Reversed(loops[*outline].contour) : loops[*outline].contour;
    const Contour& shape = part.outline;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (i == *outline || loops[i].area == 0.0 || !std::isfinite(loops[i].area)) continue;
        const PathVertex& first = loops[i].contour.front();
        if (!Inside(first.x, first.y, shape)) continue;
        part.cutOuts.push_back(loops[i].area > 0 ? Reversed(loops[i].contour) : loops[i].contour);
    }
    for (const Bend& bend : bends) {
        const BendLine& b = bend.line;
        const double slack = 1e-6 * (1 + std::abs(b.x0) + std::abs(b.y0) + std::abs(b.x1) + std::abs(b.y1));
        for (const auto& [x, y] : {std::pair{b.x0, b.y0}, std::pair{b.x1, b.y1}}) {
            if (!Inside(x, y, shape) && Distance(x, y, shape) > slack)
                throw Error(Message::Tr("%1: the bend line at line %2 of the drawing does not lie inside the part's outline",
                                        {name, std::to_string(bend.fileLine)}));
        }
        part.bends.push_back(b);
    }
    // From the outline's bounding box's corner, in mm.
    double left = std::numeric_limits<double>::infinity(), bottom = left;
    for (const PathVertex& v : part.outline) left = std::min(left, v.x), bottom = std::min(bottom, v.y);
    for (const Contour& c : part.cutOuts)
        for (const PathVertex& v : c) left = std::min(left, v.x), bottom = std::min(bottom, v.y);
    // Arcs may reach beyond their vertices: the flat pattern's bounds take them.
    const PartRect bounds = ContourBounds(part.outline);
    left = std::min(left, bounds.left), bottom = std::min(bottom, bounds.bottom);
    auto place = [&](double& x, double& y) {
        x = (x - left) * scale;
        y = (y - bottom) * scale;
    };
    for (PathVertex& v : part.outline) place(v.x, v.y);
    for (Contour& c : part.cutOuts)
        for (PathVertex& v : c) place(v.x, v.y);
    for (BendLine& b : part.bends) place(b.x0, b.y0), place(b.x1, b.y1);
    return part;
}

DrawnPart ReadPartDxf(const std::string& path, std::string_view bendLayer) {
    const FileDescriptor file = OpenRegularFile(path, FolderNotFileReason());
    const std::string text = ReadWhole(file.Get(), path);
    if (static_cast<long long>(text.size()) > MaxPartDxfBytes)
        throw Error(Message::Tr("%1: the drawing is larger than %2 MB", {path, std::to_string(MaxPartDxfBytes >> 20)}));
    return ParsePartDxf(text, path, bendLayer);
}

}  // namespace ombrelo
