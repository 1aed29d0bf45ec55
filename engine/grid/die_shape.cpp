// SPDX-License-Identifier: GPL-3.0-or-later
// Reading die shapes from their descriptions, and their areas.
#include "engine/grid/die_shape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// Turns a die description such as "OB 20x5" into a kind with its sizes, and works out areas and
// outlines from them. ParseDieShape goes through the prefix table, and the entry that matches
// settles the kind and how many sizes must follow; the helpers cut what they read off the front of
// one shared view. A description that does not fit to its last byte gives a default shape of kind
// Unknown, not an exception. HoleArea and DieOutlineOf work from the finished shape alone.
struct Prefix {
    std::string_view text;  // code page 932 bytes; letters upper case
    DieShapeKind kind;
    bool twoSizes;
};

// "φ" 83 D3, "Φ" 83 B3, "丸" 8A DB, "角" 8A 70 in code page 932.
constexpr Prefix Prefixes[] = {
    {"RO", DieShapeKind::Round, false},      {"D", DieShapeKind::Round, false},
    {"\x83\xD3", DieShapeKind::Round, false}, {"\x83\xB3", DieShapeKind::Round, false},
    {"\x8A\xDB", DieShapeKind::Round, false}, {"SQ", DieShapeKind::Square, false},
    {"\x8A\x70", DieShapeKind::Square, false}, {"RE", DieShapeKind::Rectangle, true},
    {"OB", DieShapeKind::Obround, true},
};

// "×" is 81 7E in code page 932.
constexpr std::string_view Separators[] = {"x", "X", "\x81\x7E", "*"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Cuts the prefix off only after a full match; on false the view is as it was.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the letters of the prefix match either case: a trail byte may be a letter's byte.
        const bool letter = prefix[i] >= 'A' && prefix[i] <= 'Z';
        // The byte 70 that ends one of the square prefixes is also the letter p: raised to upper
        // case it would become 50 and that entry could never match.
        if ((letter ? Upper(text[i]) : text[i]) != prefix[i]) return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// digits [. digits] | . digits, more than 0.
std::optional<double> TakeSize(std::string_view& text) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const std::size_t whole = i;
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++fraction;
        if (fraction == 0) return std::nullopt;  // "5." and "." are no sizes
    }
    if (whole == 0 && fraction == 0) return std::nullopt;
    double value = 0.0;
    const auto result = FromChars(text.data(), text.data() + i, value, std::chars_format::fixed);
    // "0.00" ends here, as does a number the conversion reports an error for. The text is cut only
    // after this check, so a refused size leaves it whole.
    if (result.ec != std::errc() || !(value > 0.0) || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(i);
    return value;
}

}  // namespace

DieShape ParseDieShape(std::string_view description) {
    for (const Prefix& prefix : Prefixes) {
        std::string_view rest = description;
        SkipBlanks(rest);
        // No prefix in the table begins another, so the order of the entries does not matter. A
        // new one that breaks this must stand after the longer one.
        if (!TakePrefix(rest, prefix.text)) continue;
        SkipBlanks(rest);
        const std::optional<double> first = TakeSize(rest);
        if (!first) return {};
        // Round and square dies keep this copy, which lets HoleArea multiply sizeX by sizeY for
        // squares too.
        double second = *first;
        if (prefix.twoSizes) {
            SkipBlanks(rest);
            bool separated = false;
            for (std::string_view separator : Separators) {
                if (rest.starts_with(separator)) {
                    rest.remove_prefix(separator.size());
                    separated = true;
                    break;
                }
            }
            if (!separated) return {};
            SkipBlanks(rest);
            const std::optional<double> size = TakeSize(rest);
            if (!size) return {};
            second = *size;
        }
        SkipBlanks(rest);
        // "D 9.0.5" reads 9.0 and leaves ".5", so it is unknown rather than a 9 mm die.
        if (!rest.empty()) return {};
        return {prefix.kind, *first, second};
    }
    return {};
}

const char* DieShapeName(DieShapeKind kind) {
    switch (kind) {
        case DieShapeKind::Round: return "round";
        case DieShapeKind::Square: return "square";
        case DieShapeKind::Rectangle: return "rectangle";
        case DieShapeKind::Obround: return "obround";
        case DieShapeKind::Unknown: break;
    }
    return nullptr;
}

double HoleArea(const DieShape& shape) {
    switch (shape.kind) {
        case DieShapeKind::Round: return std::numbers::pi / 4.0 * shape.sizeX * shape.sizeX;
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: return shape.sizeX * shape.sizeY;
        case DieShapeKind::Obround: {
            // A rectangle whose shorter sides are half circles.
            const double shorter = std::min(shape.sizeX, shape.sizeY);
            const double longer = std::max(shape.sizeX, shape.sizeY);
            // For 20 x 5: a 15 x 5 middle gives 75, the two half circles together a disc of
            // diameter 5, about 19.63; in all about 94.63 mm². With equal sizes only the disc
            // remains.
            return (longer - shorter) * shorter + std::numbers::pi / 4.0 * shorter * shorter;
        }
        case DieShapeKind::Unknown: break;
    }
    return 0.0;
}

DieOutline DieOutlineOf(const DieShape& shape) {
    switch (shape.kind) {
        case DieShapeKind::Round: return {0.0, 0.0, shape.sizeX / 2.0};
        case DieShapeKind::Obround: {
            const double shorter = std::min(shape.sizeX, shape.sizeY);
            // 20 x 5 gives half sizes 7.5 and 0 with radius 2.5: a line along X widened by the
            // disc. The shorter direction comes out as 0.
            return {(shape.sizeX - shorter) / 2.0, (shape.sizeY - shorter) / 2.0, shorter / 2.0};
        }
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle:
        case DieShapeKind::Unknown: break;
    }
    return {shape.sizeX / 2.0, shape.sizeY / 2.0, 0.0};
}

}  // namespace ombrelo
