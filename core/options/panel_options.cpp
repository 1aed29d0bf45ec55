// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the panels, fixing holes and keep-out zones of the settings file.
#include "core/options/panel_options.h"

#include <charconv>
#include <cmath>

#include "core/settings/options.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/base/portable.h"
#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"

namespace ombrelo {

namespace {

// Turns the panel settings' text into checked values, and zones back into text. ReadPanelOptions
// drives the reading: the panel grid, the joint, the fixing entry, the other distances, then the
// keep-out lines; a refused entry costs itself and a warning, and the rest is still read. Zones go
// through ReadKeepOutZone, which splits the text into words, picks the shape by the first and
// returns either a zone or the fault with its details. ParseKeepOutZone and ReadKeepOutLine are
// thin fronts to it.
bool Blank(char ch) { return ch == ' ' || ch == '\t'; }

// The words are views into the text, which must outlive them. Runs of blanks give no empty words,
// so a blank text gives an empty list.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && Blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !Blank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Blanks are cut off first because from_chars does not skip them. The number must then use up the
// whole text: " 3 " gives 3, while "3a", "0" and "101" give nullopt.
std::optional<std::int32_t> Side(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxPanelSide)
        return std::nullopt;
    return value;
}

// Folds A to Z alone, whatever the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The shortest text that reads back as the value: 100, 12.5, 0.1.
std::string Plain(double value) {
    char buffer[64];
    // The text ends at result.ptr, so the buffer needs no terminating zero.
    const auto result = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Splits at the first x: "3x2" is 3 columns and 2 rows. In "3x2x1" the second side is "2x1", which
// Side refuses.
std::optional<std::pair<std::int32_t, std::int32_t>> ParsePanels(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto columns = Side(text.substr(0, x));
    const auto rows = Side(text.substr(x + 1));
    // Side has already held each factor to 100, so the product is at most 10000 and cannot
    // overflow. "40x30" is refused here: both sides are in range, but they make 1200 panels.
    if (!columns || !rows || *columns * *rows > MaxPanels) return std::nullopt;
    return std::pair{*columns, *rows};
}

// ReadPanelOptions finds these rows by key, so a key renamed here must be renamed there too; one
// that matches no row is skipped without a warning.
const std::array<PanelNumber, 5> PanelNumbers{{
    {"Joint", 0.0, 100000.0, [](const PanelOptions& o) { return o.joint; }, [](PanelOptions& o, double v) { o.joint = v; }},
    {"FixingInset", 0.0, 100000.0, [](const PanelOptions& o) { return o.fixingInset; },
     [](PanelOptions& o, double v) { o.fixingInset = v; }},
    {"FixingSpacing", 1.0, 100000.0, [](const PanelOptions& o) { return o.fixingSpacing; },
     [](PanelOptions& o, double v) { o.fixingSpacing = v; }},
    {"FixingClear", 0.0, 100000.0, [](const PanelOptions& o) { return o.fixingClear; },
     [](PanelOptions& o, double v) { o.fixingClear = v; }},
    {"KeepOutClear", 0.0, 100000.0, [](const PanelOptions& o) { return o.keepOutClear; },
     [](PanelOptions& o, double v) { o.keepOutClear = v; }},
}};

// For "circle 100 50 20" there are 3 numbers, two for the centre and one size, and the zone gets x
// 100, y 50 and width 20.
ZoneReading ReadKeepOutZone(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    ZoneReading reading;
    // Records the fault in the shared reading and returns a copy. The number helper below calls it
    // just for the record, so a plain "return reading" after a failed number carries the fault
    // out.
    auto fault = [&reading](ZoneFault f, std::string_view word = {}) {
        reading.fault = f;
        reading.word = std::string(word);
        return reading;
    };
    if (words.empty()) return fault(ZoneFault::Empty);
    // The empty case has returned above, so the subtraction cannot wrap.
    reading.numbers = words.size() - 1;
    // A number of the zone, or the fault it is.
    auto number = [&](std::string_view word) -> std::optional<double> {
        const std::optional<double> value = CleanNumber(word);
        if (!value) {
            fault(ZoneFault::NotNumber, word);
            return std::nullopt;
        }
        // The limit itself still passes, on either side of zero.
        if (std::abs(*value) > 1e9) {
            fault(ZoneFault::TooLarge, word);
            return std::nullopt;
        }
        return value;
    };
    KeepOutZone zone;
    std::size_t sizes = 0;
    if (EqualsIgnoringCase(words[0], "rect")) {
        zone.shape = ZoneShape::Rect;
        sizes = 2;
    } else if (EqualsIgnoringCase(words[0], "circle")) {
        zone.shape = ZoneShape::Circle;
        sizes = 1;
    } else if (EqualsIgnoringCase(words[0], "polygon")) {
        zone.shape = ZoneShape::Polygon;
        // Pairs are checked before the count: 5 numbers give PolygonPairs, 4 give PolygonCount.
        // The even count is also what makes words[i + 1] exist in the loop below.
        if (reading.numbers % 2 != 0) return fault(ZoneFault::PolygonPairs);
        if (reading.numbers < 6) return fault(ZoneFault::PolygonCount);
        for (std::size_t i = 1; i < words.size(); i += 2) {
            const std::optional<double> x = number(words[i]);
            if (!x) return reading;
            const std::optional<double> y = number(words[i + 1]);
            if (!y) return reading;
            zone.corners.push_back({*x, *y});
        }
        // The zone is handed over after its last check, so a reading with a fault holds none.
        reading.zone = std::move(zone);
        return reading;
    } else {
        return fault(ZoneFault::UnknownShape, words[0]);
    }
    // A rect needs 4 numbers and a circle 3. This must come before the loop, which relies on it to
    // stay within the words.
    if (reading.numbers != 2 + sizes) return fault(sizes == 2 ? ZoneFault::RectCount : ZoneFault::CircleCount);
    double values[4] = {};
    for (std::size_t i = 0; i < 2 + sizes; ++i) {
        const std::optional<double> value = number(words[i + 1]);
        if (!value) return reading;
        values[i] = *value;
    }
    zone.x = values[0];
    zone.y = values[1];
    // For a circle, width holds the radius and height stays 0.
    zone.width = values[2];
    zone.height = sizes == 2 ? values[3] : 0.0;
    // words[3] is the width or radius as typed and words[4] the height, so "rect 0 0 10 -5"
    // reports "-5".
    if (!(zone.width > 0.0)) return fault(ZoneFault::NotPositive, words[3]);
    if (sizes == 2 && !(zone.height > 0.0)) return fault(ZoneFault::NotPositive, words[4]);
    reading.zone = std::move(zone);
    return reading;
}

std::optional<KeepOutZone> ParseKeepOutZone(std::string_view text) { return ReadKeepOutZone(text).zone; }

// Cuts after the first "=", so "door=rect 0 0 10 10" is read as "rect 0 0 10 10"; a line without
// one is read whole.
ZoneReading ReadKeepOutLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    return ReadKeepOutZone(equals == std::string_view::npos ? line : line.substr(equals + 1));
}

void WriteKeepOutLines(ProfileFile& ini, const std::vector<std::string>& lines) {
    ini.ReplaceSectionLines(KeepOutSection, lines);
}

// Writes the numbers in the order ReadKeepOutZone expects them; a circle's radius comes from
// width. The two must change together.
std::string KeepOutZoneText(const KeepOutZone& zone) {
    if (zone.shape == ZoneShape::Polygon) {
        std::string text = "polygon";
        for (const ZonePoint& corner : zone.corners) text += " " + Plain(corner.x) + " " + Plain(corner.y);
        return text;
    }
    if (zone.shape == ZoneShape::Circle) return "circle " + Plain(zone.x) + " " + Plain(zone.y) + " " + Plain(zone.width);
    return "rect " + Plain(zone.x) + " " + Plain(zone.y) + " " + Plain(zone.width) + " " + Plain(zone.height);
}

// Splits at the first "=" and wants text on both sides, so "D9.0=" and "=T20" are refused. Blanks
// are not trimmed here; ReadPanelOptions does that before it calls.
std::optional<std::string> FixingRefusal(std::string_view entry) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == entry.size())
        return Message::TrCodePage("not DIE=COMMAND (D9.0=T20)");
    if (!ParseDieShape(DieDescription(entry)).Known())
        return Message::TrCodePage("the die names no known shape and size (D9.0, SQ10, RE5x20, OB5x10)");
    return std::nullopt;
}

PanelOptions ReadPanelOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    PanelOptions options;
    const std::string panels = ini.ReadString(OptionSection, PanelsKey, "");
    // A value of blanks counts as absent: the default stays, without a warning.
    if (!Words(panels).empty()) {
        if (const auto sides = ParsePanels(panels)) {
            options.columns = sides->first;
            options.rows = sides->second;
        } else {
            warnings.push_back(Message::TrCodePage("[OPTION] %1=%2: %3; the default is used",
                                                   {"Panels", panels,
                                                    Message::TrCodePage("not COLUMNSxROWS, each 1 to %1, at most %2 panels",
                                                                        {std::to_string(MaxPanelSide), std::to_string(MaxPanels)})}));
        }
    }
    // The option's current value serves as the default, so the defaults live in PanelOptions and
    // nowhere else.
    const auto readNumber = [&](std::string_view key) {
        for (const PanelNumber& number : PanelNumbers) {
            if (number.key == key) number.set(options, ReadOptionNumber(ini, key, number.get(options), number.min, number.max, warnings));
        }
    };
    readNumber("Joint");
    const std::string fixing = ini.ReadString(OptionSection, FixingKey, "");
    if (!Words(fixing).empty()) {
        // The test above guarantees a character that is not blank; without it the search could
        // return npos and substr would throw. The entry is a view into fixing, while trimmed is a
        // copy of its own.
        const std::string_view entry = std::string_view(fixing).substr(fixing.find_first_not_of(" \t"));
        const std::string trimmed(entry.substr(0, entry.find_last_not_of(" \t") + 1));
        if (const auto refusal = FixingRefusal(trimmed)) {
            warnings.push_back(Message::TrCodePage("[OPTION] %1=%2: %3; the default is used", {"Fixing", fixing, *refusal}));
        } else {
            options.fixing = trimmed;
        }
    }
    // Read after Fixing, so the warnings come in the order of the reads.
    for (std::string_view key : {"FixingInset", "FixingSpacing", "FixingClear", "KeepOutClear"}) readNumber(key);
    for (const std::string& line : ini.ReadSectionLines(KeepOutSection)) {
        // One bad line does not stop the others: its zone is dropped and the loop goes on.
        if (auto parsed = ReadKeepOutLine(line).zone) {
            options.keepOuts.push_back(std::move(*parsed));
        } else {
            warnings.push_back(Message::TrCodePage("[KEEPOUT] %1: not rect X Y W H or circle X Y R; the zone is left out", {line}));
        }
    }
    return options;
}

}  // namespace ombrelo
