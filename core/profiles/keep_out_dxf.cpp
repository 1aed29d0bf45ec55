// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the closed outlines and circles of a DXF drawing as keep-out zones.
#include "core/profiles/keep_out_dxf.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

struct Group {
    int code = 0;
    std::string_view value;
    std::size_t line = 0;  // of the code, from 1
};

// The groups one pair of lines at a time.
class GroupReader {
public:
    GroupReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    bool Next(Group& group) {
        std::string_view codeLine;
        if (!Line(codeLine)) return false;
        if (Trimmed(codeLine).empty() && pos_ >= text_.size()) return false;
        group.line = line_;
        const std::string_view code = Trimmed(codeLine);
        int value = 0;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (code.empty() || error != std::errc() || end != code.data() + code.size()) Refuse(group.line, Message::Tr("no group code"));
        std::string_view valueLine;
        if (!Line(valueLine)) Refuse(group.line, Message::Tr("a group without its value"));
        group.code = value;
        group.value = Trimmed(valueLine);
        return true;
    }

    [[noreturn]] void Refuse(std::size_t line, const std::string& what) const {
        throw Error(Message::Tr("%1: not a DXF drawing that can be read (line %2: %3)", {name_, std::to_string(line), what}));
    }

    double Number(const Group& group) const {
        double value = 0.0;
        const std::string_view text = group.value;
        const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            std::abs(value) > 1e9)
            Refuse(group.line + 1, Message::Tr("a number that does not read"));
        return value;
    }
    int Whole(const Group& group) const {
        int value = 0;
        const std::string_view text = group.value;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) Refuse(group.line + 1, Message::Tr("a number that does not read"));
        return value;
    }

private:
    bool Line(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t lf = text_.find('\n', pos_);
        const std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
        line = text_.substr(pos_, end - pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        ++line_;
        return true;
    }

    std::string_view text_;
    const std::string& name_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// One entity of the section being read: its type and the groups that matter.
struct Entity {
    std::string_view type;
    std::size_t line = 0;
    int flags = 0;
    double x = 0.0, y = 0.0, radius = 0.0;
    bool hasX = false, hasY = false, hasRadius = false;
    std::vector<ZonePoint> corners;  // of an LWPOLYLINE
};

bool Closes(const std::vector<ZonePoint>& corners, int flags) {
    return (flags & 1) != 0 || (corners.size() > 3 && corners.front() == corners.back());
}

}  // namespace

std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name) {
    if (text.starts_with("AutoCAD Binary DXF")) {
        throw Error(Message::Tr("%1: a binary DXF file; save the drawing as ASCII DXF", {name}));
    }
    GroupReader reader(text, name);
    std::vector<KeepOutZone> zones;
    std::size_t cornersTaken = 0;
    bool inEntities = false, expectSectionName = false;
    std::optional<Entity> entity;
    std::optional<KeepOutZone> polyline;  // an old-style POLYLINE gathering its VERTEX entities
    int polylineFlags = 0;

    auto addZone = [&](KeepOutZone zone, std::size_t line) {
        if (zones.size() >= MaxKeepOutZones) reader.Refuse(line, Message::Tr("more zones than can be taken"));
        cornersTaken += zone.corners.size();
        if (cornersTaken > MaxKeepOutCorners) reader.Refuse(line, Message::Tr("more corners than can be taken"));
        zones.push_back(std::move(zone));
    };
    auto finishPolyline = [&](std::size_t line) {
        if (polyline && Closes(polyline->corners, polylineFlags)) {
            if (polyline->corners.size() > 3 && polyline->corners.front() == polyline->corners.back()) polyline->corners.pop_back();
            if (polyline->corners.size() >= 3) addZone(std::move(*polyline), line);
        }
        polyline.reset();
    };
    // What the entity read so far comes to, once its next entity begins.
    auto finishEntity = [&] {
        if (!entity) return;
        Entity done = std::move(*entity);
        entity.reset();
        if (done.type == "CIRCLE") {
            if (!done.hasX || !done.hasY || !done.hasRadius) reader.Refuse(done.line, Message::Tr("a CIRCLE without its centre or radius"));
            if (done.radius > 0.0) addZone({ZoneShape::Circle, done.x, done.y, done.radius, 0.0, {}}, done.line);
        } else if (done.type == "LWPOLYLINE") {
            if (Closes(done.corners, done.flags)) {
                if (done.corners.size() > 3 && done.corners.front() == done.corners.back()) done.corners.pop_back();
                if (done.corners.size() >= 3) addZone({ZoneShape::Polygon, 0.0, 0.0, 0.0, 0.0, std::move(done.corners)}, done.line);
            }
        } else if (done.type == "POLYLINE") {
            polyline = KeepOutZone{ZoneShape::Polygon, 0.0, 0.0, 0.0, 0.0, {}};
            polylineFlags = done.flags;
        } else if (done.type == "VERTEX") {
            if (polyline) {
                if (!done.hasX || !done.hasY) reader.Refuse(done.line, Message::Tr("a VERTEX without its position"));
                if (++cornersTaken > MaxKeepOutCorners) reader.Refuse(done.line, Message::Tr("more corners than can be taken"));
                polyline->corners.push_back({done.x, done.y});
            }
        } else if (done.type == "SEQEND") {
            finishPolyline(done.line);
        }
    };

    Group group;
    while (reader.Next(group)) {
        if (group.code == 0) {
            finishEntity();
            if (group.value == "SECTION") {
                expectSectionName = true;
            } else if (group.value == "ENDSEC") {
                finishPolyline(group.line);
                inEntities = false;
            } else if (group.value == "EOF") {
                break;
            } else if (inEntities) {
                entity.emplace();
                entity->type = group.value;
                entity->line = group.line;
            }
            continue;
        }
        if (group.code == 2 && expectSectionName) {
            inEntities = group.value == "ENTITIES";
            expectSectionName = false;
            continue;
        }
        if (!entity) continue;
        switch (group.code) {
            case 10:
                if (entity->type == "LWPOLYLINE") {
                    if (entity->corners.size() >= MaxKeepOutCorners) reader.Refuse(group.line, Message::Tr("more corners than can be taken"));
                    entity->corners.push_back({reader.Number(group), 0.0});
                } else {
                    entity->x = reader.Number(group);
                    entity->hasX = true;
                }
                break;
            case 20:
                if (entity->type == "LWPOLYLINE") {
                    if (entity->corners.empty()) reader.Refuse(group.line, Message::Tr("a corner's y before its x"));
                    entity->corners.back().y = reader.Number(group);
                } else {
                    entity->y = reader.Number(group);
                    entity->hasY = true;
                }
                break;
            case 40:
                if (entity->type == "CIRCLE") {
                    entity->radius = reader.Number(group);
                    entity->hasRadius = true;
                }
                break;
            case 70: entity->flags = reader.Whole(group); break;
            default: break;
        }
    }
    finishEntity();
    finishPolyline(0);
    return zones;
}

std::vector<KeepOutZone> ReadKeepOutDxf(const std::string& path) {
    const FileDescriptor file = OpenRegularFile(path, FolderNotFileReason());
    const std::string text = ReadWhole(file.Get(), path);
    if (static_cast<long long>(text.size()) > MaxKeepOutDxfBytes) {
        throw Error(Message::Tr("%1: the drawing is larger than %2 MB", {path, std::to_string(MaxKeepOutDxfBytes >> 20)}));
    }
    return ParseKeepOutDxf(text, path);
}

}  // namespace ombrelo
