// SPDX-License-Identifier: GPL-3.0-or-later
// Panels, fixing holes and keep-out zones as the settings file holds them: the keys of [OPTION]
// and the zones of [KEEPOUT], one a line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/keep_out.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view KeepOutSection = "KEEPOUT";
inline constexpr std::string_view PanelsKey = "Panels";
inline constexpr std::string_view FixingKey = "Fixing";

// Largest façade we lay out: columns and rows each, and panels in all.
inline constexpr std::int32_t MaxPanelSide = 100;
inline constexpr std::int32_t MaxPanels = 1000;

struct PanelOptions {
    std::int32_t columns = 1, rows = 1;  // Panels=CxR; 1x1: one sheet, the classic output
    double joint = 0.0;                  // Joint, mm
    std::string fixing;                  // Fixing=DIE=COMMAND, code page 932; empty: none
    double fixingInset = 25.0;           // FixingInset, mm from the edges
    double fixingSpacing = 300.0;        // FixingSpacing, mm at most between fixing holes
    double fixingClear = 10.0;           // FixingClear, mm between a fixing hole and any other hole
    std::vector<KeepOutZone> keepOuts;   // [KEEPOUT], mm of the façade
    double keepOutClear = 0.0;           // KeepOutClear, mm between a zone and any hole

    bool Panels() const { return columns * rows > 1; }
};

// One number of the panels' keys in [OPTION].
struct PanelNumber {
    std::string_view key;
    double min, max;  // the values it may take, both included
    double (*get)(const PanelOptions&);
    void (*set)(PanelOptions&, double);
};
// Joint, FixingInset, FixingSpacing, FixingClear, KeepOutClear (mm).
extern const std::array<PanelNumber, 5> PanelNumbers;

// "CxR" (x or X, blanks around the numbers): columns and rows, each 1 to MaxPanelSide, at most
// MaxPanels in all. nullopt otherwise.
std::optional<std::pair<std::int32_t, std::int32_t>> ParsePanels(std::string_view text);

// "rect X Y W H", "circle X Y R" or "polygon X1 Y1 X2 Y2 X3 Y3 ..." (three corners or more; names
// in either case, blanks between, mm with "."; sizes more than 0). nullopt otherwise.
std::optional<KeepOutZone> ParseKeepOutZone(std::string_view text);
// What is wrong with a zone's text, for the one who typed it.
enum class ZoneFault {
    None,
    Empty,          // no words at all
    UnknownShape,   // `word` is not rect, circle or polygon
    RectCount,      // rect with `numbers` numbers, not four
    CircleCount,    // circle with `numbers` numbers, not three
    PolygonCount,   // polygon with fewer than three corners (`numbers` numbers)
    PolygonPairs,   // polygon with an odd count of numbers
    NotNumber,      // `word` is no number
    TooLarge,       // `word` lies beyond 1e9 mm either way
    NotPositive,    // `word`, a width, height or radius, is not more than 0
};
struct ZoneReading {
    std::optional<KeepOutZone> zone;  // set when fault is None
    ZoneFault fault = ZoneFault::None;
    std::string word;         // the word at fault, as written
    std::size_t numbers = 0;  // how many numbers followed the shape's name
};
// ParseKeepOutZone with the reason of a refusal.
ZoneReading ReadKeepOutZone(std::string_view text);
// A line of [KEEPOUT] as the settings file is read: "NAME=ZONE" is read by its zone.
ZoneReading ReadKeepOutLine(std::string_view line);
// [KEEPOUT] holding these lines and no others; a file without the section and no lines is left
// untouched. Throws Error as the profile's writes do.
void WriteKeepOutLines(ProfileFile& ini, const std::vector<std::string>& lines);

// The zone's line as ParseKeepOutZone reads it back.
std::string KeepOutZoneText(const KeepOutZone& zone);

// A fixing entry: a description with a known shape and size, "=", a command. The reason it is
// refused, nullopt when it is good.
std::optional<std::string> FixingRefusal(std::string_view entry);

// The keys Panels, Joint, Fixing, FixingInset, FixingSpacing, FixingClear and KeepOutClear of
// [OPTION] and the lines of [KEEPOUT] (a line "NAME=ZONE" is read by its zone). Refused values are
// their defaults, refused zones are left out, each with a warning.
PanelOptions ReadPanelOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

}  // namespace ombrelo
