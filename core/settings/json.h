// SPDX-License-Identifier: GPL-3.0-or-later
// JSON as this project writes it: nlohmann/json values, texts from code page 932, numbers that
// read back as the same double, laid out as the reports have always been.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ombrelo {

// An object keeps its members in the order they were set.
using Json = nlohmann::ordered_json;

// Null where the number is not finite (JSON has no infinity); a whole number without ".0".
Json JsonNumber(double value);
// A text of the files and settings (code page 932) as UTF-8.
Json JsonText(std::string_view cp932);

// One line: {"width": 40, "size": [5, 8], "name": "丸5"}.
std::string JsonLine(const Json& value);
// A document: an object's members one to a line, and an array of objects among them one object
// to a line; everything deeper on the line of its member. Ends with a line end.
void WriteJsonDocument(std::ostream& out, const Json& document);

}  // namespace ombrelo
