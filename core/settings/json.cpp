// SPDX-License-Identifier: GPL-3.0-or-later
// JSON as this project writes it: the values and their texts by nlohmann/json, the layout ours.
#include "core/settings/json.h"

#include <cmath>
#include <cstdint>

#include "platform/codepage.h"

namespace ombrelo {

namespace {

// Whole doubles as JSON integers: nlohmann/json would write 40.0, and every reader takes 40 for
// the same number.
constexpr double LargestExactWhole = 9007199254740992.0;  // 2^53

std::string Scalar(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An empty array answers false, so it is written as [] on its member's line instead of being
// opened over two lines.
bool ArrayOfObjects(const Json& value) {
    if (!value.is_array() || value.empty()) return false;
    for (const Json& element : value) {
        if (!element.is_object()) return false;
    }
    return true;
}

}  // namespace

Json JsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    // The size test keeps the cast within the range of int64_t, and the test for finite numbers
    // has to come before it. 40.0 gives 40, -0.0 gives 0, and 2.5 falls through and stays a
    // double.
    if (value == std::floor(value) && std::fabs(value) <= LargestExactWhole) return static_cast<std::int64_t>(value);
    return value;
}

Json JsonText(std::string_view cp932) { return Cp932ToUtf8(cp932); }

// Calls itself for each member and element, so nesting of any depth ends up on one line; Scalar
// ends the descent and also quotes and escapes the keys.
std::string JsonLine(const Json& value) {
    if (value.is_object()) {
        std::string text = "{";
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (member != value.begin()) text += ", ";
            text += Scalar(member.key()) + ": " + JsonLine(member.value());
        }
        return text + "}";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + JsonLine(value[i]);
        return text + "]";
    }
    return Scalar(value);
}

void WriteJsonDocument(std::ostream& out, const Json& document) {
    if (!document.is_object()) {
        out << JsonLine(document) << "\n";
        return;
    }
    out << "{\n";
    for (auto member = document.begin(); member != document.end(); ++member) {
        out << "  " << Scalar(member.key()) << ": ";
        const Json& value = member.value();
        if (ArrayOfObjects(value)) {
            out << "[";
            for (std::size_t i = 0; i < value.size(); ++i) out << (i ? ",\n    " : "\n    ") << JsonLine(value[i]);
            out << "\n  ]";
        } else {
            out << JsonLine(value);
        }
        // JSON allows no comma after the last member, hence the look ahead.
        out << (std::next(member) == document.end() ? "\n" : ",\n");
    }
    out << "}\n";
}

}  // namespace ombrelo
