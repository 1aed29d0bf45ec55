// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON report for a table of sheets: the text it has always been, and the values a JSON
// reader gets from it (the same doubles, the texts as UTF-8).
#include "core/sheet/report_output.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ombrelo {
namespace {

// Writes sheet reports through WriteReport as JSON and compares them with stored text. Plain gives
// one small report, which the cases and the round-trip test then alter field by field. Cases pairs
// each report and its picture adjustments with the text expected for it, and Json does the
// writing. The first test parses both texts and compares values and member order, then looks at
// the raw text where the spelling matters. The second sends hard doubles through writer and parser
// and wants them back exactly.
SheetReport Plain() {
    SheetReport r;
    r.width = 40;
    r.height = 30;
    r.pitch = 10;
    r.dies = {{"D5", "T1", {DieShapeKind::Round, 5, 5}, 0, 0}};
    r.holesPerSquareMetre = 10000;
    r.path = {153.2455532033676, 4.4};
    return r;
}

// The name is more than a label for failure messages: the test compares the raw text as well for
// the cases called "plain" and "empty", so renaming one of those drops that check.
struct Case {
    const char* name;
    SheetReport report;
    PictureAdjustments adjustments;
    std::string expected;
};

// The list is built anew on each call. Its order matters, because the test takes the second entry
// by index as the "shapes" case.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The empty braces leave the adjustments at their defaults, which the expected text spells
    // out: gamma 1, point sampling, tone by bands. A round die carries two equal measures, but its
    // "size" lists one.
    cases.push_back({"plain", Plain(), {},
                     R"json({
  "sheet": {"width": 40, "height": 30, "pitch": 10, "honeycomb": false, "margin": 0},
  "adjustments": {"invert": false, "brightness": 0, "contrast": 0, "gamma": 1, "sampling": "point", "diffusion": false, "tone": "bands"},
  "dies": [
    {"description": "D5", "command": "T1", "shape": "round", "size": [5], "holes": 0}
  ],
  "hits": 0,
  "open_area_percent": 0,
  "open_area_partial": false,
  "holes_per_m2": 10000,
  "order": "rows",
  "travel_mm": 153.2455532033676,
  "estimated_seconds": 4.4,
  "warnings": []
}
)json"});

    // Unlike Plain, this case has a die for each shape and one with no shape, whose "shape" and
    // "size" are expected as null.
    SheetReport shapes = Plain();
    shapes.honeycomb = true;
    shapes.margin = 2.5;
    // The sum is not the double nearest 0.3 but 0.30000000000000004, so a writer that rounds to
    // fewer digits changes the value and fails.
    shapes.pitch = 0.1 + 0.2;
    // Japanese descriptions in code page 932 (丸5, 角4), a quote, a backslash and a control byte.
    shapes.dies = {{"\x8a\xdb" "5", "T10", {DieShapeKind::Round, 5, 5}, 120, 0.5},
                   {"\x8a\x70" "4", "T11", {DieShapeKind::Square, 4, 4}, 60, 0.25},
                   {"RE3x8", "T12", {DieShapeKind::Rectangle, 3, 8}, 30, 0.125},
                   {"OB4x10", "T13", {DieShapeKind::Obround, 4, 10}, 30, 0.125},
                   {"P\"1\\\x01", "T\t14", {}, 0, 0}};
    // The sum of the dies' holes: 120 + 60 + 30 + 30.
    shapes.hits = 240;
    shapes.diesUsed = 4;
    shapes.openAreaPercent = 12.345678901234567;
    shapes.openAreaPartial = false;
    shapes.holesPerSquareMetre = 1.0 / 3.0;
    shapes.order = PunchOrder::Serpentine;
    // The stored text spells these 1e-07 and 1e+300. Another valid spelling, such as 1e-7, parses
    // to the same double, so the test compares this case by value.
    shapes.path = {1e-7, 1e300};
    shapes.warnings = {{WarningKind::Web, "\x95\x9d 0.5 mm", {"\x8a\xdb" "5", "RE3x8"}, 17},
                       {WarningKind::Setting, "[OPTION] MinWeb=0,8: not a number", {}, 0}};
    // The contrast of -0.0 is expected as 0: the two compare equal as numbers, so either sign
    // passes.
    cases.push_back({"shapes", shapes, {true, -12.5, -0.0, 1.7, Sampling::Area, true, ToneRule::Area},
                     R"json({
  "sheet": {"width": 40, "height": 30, "pitch": 0.30000000000000004, "honeycomb": true, "margin": 2.5},
  "adjustments": {"invert": true, "brightness": -12.5, "contrast": 0, "gamma": 1.7, "sampling": "area", "diffusion": true, "tone": "area"},
  "dies": [
    {"description": "丸5", "command": "T10", "shape": "round", "size": [5], "holes": 120},
    {"description": "角4", "command": "T11", "shape": "square", "size": [4], "holes": 60},
    {"description": "RE3x8", "command": "T12", "shape": "rectangle", "size": [3, 8], "holes": 30},
    {"description": "OB4x10", "command": "T13", "shape": "obround", "size": [4, 10], "holes": 30},
    {"description": "P\"1\\\u0001", "command": "T\u000914", "shape": null, "size": null, "holes": 0}
  ],
  "hits": 240,
  "open_area_percent": 12.345678901234567,
  "open_area_partial": false,
  "holes_per_m2": 0.3333333333333333,
  "order": "serpentine",
  "travel_mm": 1e-07,
  "estimated_seconds": 1e+300,
  "warnings": [
    {"kind": "web", "message": "幅 0.5 mm", "dies": ["丸5", "RE3x8"], "places": 17},
    {"kind": "setting", "message": "[OPTION] MinWeb=0,8: not a number", "dies": [], "places": 0}
  ]
}
)json"});

    SheetReport extreme = Plain();
    extreme.width = 1e15;
    extreme.height = 123456789.125;
    extreme.dies[0].shape = {DieShapeKind::Round, 1e308, 1e308};
    // Too large for 32 bits, so the count has to stay a 64-bit integer all the way to the text;
    // the same number stands in the warning's places.
    extreme.hits = 9'000'000'000'000LL;
    // JSON has no spelling for infinity or NaN, so this value and the next are expected as null.
    extreme.openAreaPercent = std::numeric_limits<double>::infinity();
    extreme.holesPerSquareMetre = std::numeric_limits<double>::quiet_NaN();
    extreme.order = PunchOrder::Nearest;
    // Negative zero, and the smallest double above zero, which would be lost if the writer or the
    // parser flushed tiny values to 0.
    extreme.path = {-0.0, 5e-324};
    extreme.warnings = {{WarningKind::TooManyHits, "too many", {"D5"}, 9'000'000'000'000LL}};
    cases.push_back({"extreme", extreme, {},
                     R"json({
  "sheet": {"width": 1e+15, "height": 123456789.125, "pitch": 10, "honeycomb": false, "margin": 0},
  "adjustments": {"invert": false, "brightness": 0, "contrast": 0, "gamma": 1, "sampling": "point", "diffusion": false, "tone": "bands"},
  "dies": [
    {"description": "D5", "command": "T1", "shape": "round", "size": [1e+308], "holes": 0}
  ],
  "hits": 9000000000000,
  "open_area_percent": null,
  "open_area_partial": false,
  "holes_per_m2": null,
  "order": "nearest",
  "travel_mm": -0,
  "estimated_seconds": 5e-324,
  "warnings": [
    {"kind": "too-many-hits", "message": "too many", "dies": ["D5"], "places": 9000000000000}
  ]
}
)json"});

    // A report nobody filled in: the lists must come out as empty arrays, not be left out or be
    // null.
    SheetReport empty;
    cases.push_back({"empty", empty, {},
                     R"json({
  "sheet": {"width": 0, "height": 0, "pitch": 0, "honeycomb": false, "margin": 0},
  "adjustments": {"invert": false, "brightness": 0, "contrast": 0, "gamma": 1, "sampling": "point", "diffusion": false, "tone": "bands"},
  "dies": [],
  "hits": 0,
  "open_area_percent": 0,
  "open_area_partial": false,
  "holes_per_m2": 0,
  "order": "rows",
  "travel_mm": 0,
  "estimated_seconds": 0,
  "warnings": []
}
)json"});
    return cases;
}

std::string Json(const Case& c) {
    std::ostringstream out;
    WriteReport(out, c.report, c.adjustments, ReportFormat::Json);
    return out.str();
}

// What the report was before nlohmann/json wrote it: the same values for every sheet, the texts
// readable UTF-8; and for the sheets whose numbers and texts have one spelling only, the same text.
TEST(ReportJson, TheValuesOfATableOfSheetsAreAsTheyWere) {
    for (const Case& c : Cases()) {
        const std::string written = Json(c);
        // ordered_json keeps the members as they stand in the text, where plain json would sort
        // them by key and hide a changed order. Parsing throws on malformed JSON or invalid UTF-8,
        // which fails the test too.
        const nlohmann::ordered_json now = nlohmann::ordered_json::parse(written);
        const nlohmann::ordered_json before = nlohmann::ordered_json::parse(c.expected);
        EXPECT_EQ(now, before) << c.name << "\n" << written;
        // The members in the order they always had.
        std::vector<std::string> keys, keysBefore;
        // Only the names at the top level are collected here.
        for (auto it = now.begin(); it != now.end(); ++it) keys.push_back(it.key());
        for (auto it = before.begin(); it != before.end(); ++it) keysBefore.push_back(it.key());
        EXPECT_EQ(keys, keysBefore) << c.name;
        // The name is a char pointer; wrapping it in a string compares the characters, not the
        // addresses.
        if (std::string(c.name) == "plain" || std::string(c.name) == "empty") {
            EXPECT_EQ(written, c.expected) << c.name;
        }
    }
    const std::string shapes = Json(Cases()[1]);
    EXPECT_NE(shapes.find("\"description\": \"丸5\""), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("\"message\": \"幅 0.5 mm\""), std::string::npos) << shapes;
}

// Every double of a report reads back as the very same double.
TEST(ReportJson, NumbersReadBackAsTheSameDouble) {
    SheetReport report = Plain();
    // Fractions with no exact binary form, values that need up to 17 digits, and both ends of the
    // range: the smallest subnormal and the largest finite double.
    const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-9, 153.2455532033676, 1e22, 123456789.123456789, 4.35, 5e-324, 1.7976931348623157e308};
    for (const double value : values) {
        report.path.travel = value;
        // The negated value goes through a second field, so the sign is tested in the same pass.
        report.openAreaPercent = -value;
        std::ostringstream out;
        WriteReport(out, report, {}, ReportFormat::Json);
        const nlohmann::json read = nlohmann::json::parse(out.str());
        // Exact equality on purpose: a tolerance would hide a lost last digit.
        EXPECT_EQ(read["travel_mm"].get<double>(), value) << out.str();
        EXPECT_EQ(read["open_area_percent"].get<double>(), -value) << out.str();
    }
}

}  // namespace
}  // namespace ombrelo
