// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the part of the settings file's [PART] section.
#include "core/options/part_options.h"

#include <cmath>

#include "core/settings/options.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"

namespace ombrelo {

namespace {

// Builds the part from the [PART] section. Small parsers each turn one text into numbers or
// nullopt, and ReadPartOptions turns a refusal into a warning and keeps the default. The order of
// its reads matters, as later keys replace what earlier ones set: the form decides which sides
// fold, Flange gives those one depth, and Flanges then sets all four. With neither Form nor
// Drawing it returns nullopt.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// With `above` set, min itself is refused: a face of 0 fails, while a flange of 0 passes.
// MaxPartSide is still allowed. The negated comparisons also turn away a NaN, which a plain "less
// than" test would let through.
std::optional<double> Length(std::string_view text, double min, bool above) {
    const std::optional<double> value = CleanNumber(text);
    if (!value || *value > MaxPartSide || (above ? !(*value > min) : !(*value >= min))) return std::nullopt;
    return value;
}

}  // namespace

// Splits at the first x, so "1200x600" is 1200 wide and 600 high. Both sides must read, or neither
// is used.
std::optional<std::pair<double, double>> ParseFace(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = Length(text.substr(0, x), 0.0, true);
    const auto height = Length(text.substr(x + 1), 0.0, true);
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

std::optional<std::array<double, 4>> ParseFlanges(std::string_view text) {
    std::array<double, 4> depths{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',');
        // The first three depths must be followed by a comma and the fourth must not. "10,20,30"
        // fails at the third, "1,2,3,4,5" at the fourth.
        if ((i < 3) == (comma == std::string_view::npos)) return std::nullopt;
        const auto depth = Length(text.substr(0, comma), 0.0, false);
        if (!depth) return std::nullopt;
        depths[i] = *depth;
        // Drops the depth just read and its comma; in the last round, nothing is left to read.
        text = i < 3 ? text.substr(comma + 1) : std::string_view();
    }
    return depths;
}

// "rect:5" gives the shape and 5.0. Plain "none" stands without a size and carries 0.
std::optional<std::pair<ReliefShape, double>> ParseRelief(std::string_view text) {
    text = Trimmed(text);
    if (text == "none") return std::pair{ReliefShape::None, 0.0};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto shape = ReliefShapeNamed(Trimmed(text.substr(0, colon)));
    const auto size = Length(text.substr(colon + 1), 0.0, true);
    // Refuses "none:5" too, since None takes no size.
    if (!shape || *shape == ReliefShape::None || !size) return std::nullopt;
    return std::pair{*shape, *size};
}

// Both arrays count the sides in the same order, so index s is one side in each.
std::array<double, 4> FormFlanges(PartForm form, double depth) {
    const std::array<bool, 4> folded = FoldedSides(form);
    std::array<double, 4> flanges{};
    for (std::size_t s = 0; s < 4; ++s) flanges[s] = folded[s] ? depth : 0.0;
    return flanges;
}

std::optional<PartOptions> ReadPartOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    // An absent key and a blank one both come out empty, which the code below takes as "keep the
    // default", without a warning. The copy is made at once because Trimmed returns just a view.
    auto value = [&](std::string_view key) { return std::string(Trimmed(ini.ReadString(PartSection, key, ""))); };
    auto refused = [&](std::string_view key, const std::string& text, const std::string& why) {
        warnings.push_back(Message::TrCodePage("[PART] %1=%2: %3; the default is used", {key, text, why}));
    };
    const std::string form = value("Form");
    PartOptions options;
    options.drawing = value("Drawing");
    // A drawing alone is enough for a part; the spec then keeps its default form.
    if (form.empty() && options.drawing.empty()) return std::nullopt;
    if (!form.empty()) {
        const auto named = PartFormNamed(form);
        if (!named) {
            warnings.push_back(Message::TrCodePage("[PART] %1=%2: %3; no part is made",
                                                   {"Form", form, Message::TrCodePage("not one of flat, top-fold, side-returns, cassette")}));
            if (options.drawing.empty()) return std::nullopt;
        } else {
            options.spec.form = *named;
        }
    }
    PartSpec& spec = options.spec;
    if (const std::string face = value("Face"); !face.empty()) {
        if (const auto size = ParseFace(face)) std::tie(spec.faceWidth, spec.faceHeight) = *size;
        else refused("Face", face, Message::TrCodePage("not WIDTHxHEIGHT in mm"));
    }
    double flange = DefaultFlange;
    if (const std::string text = value("Flange"); !text.empty()) {
        if (const auto depth = Length(text, 0.0, true)) flange = *depth;
        else refused("Flange", text, Message::TrCodePage("not a depth above 0 mm"));
    }
    // Has to follow both Form and Flange. With a depth of 30, the folded sides get 30 and the
    // others 0.
    spec.flanges = FormFlanges(spec.form, flange);
    if (const std::string text = value("Flanges"); !text.empty()) {
        // Replaces all four depths, also on sides the form does not fold.
        if (const auto depths = ParseFlanges(text)) spec.flanges = *depths;
        else refused("Flanges", text, Message::TrCodePage("not TOP,RIGHT,BOTTOM,LEFT in mm"));
    }
    // A number of the part, in its range.
    auto number = [&](std::string_view key, double& into, double min, double max) {
        const std::string text = value(key);
        if (text.empty()) return;
        const std::optional<double> read = CleanNumber(text);
        if (read && *read >= min && *read <= max) into = *read;
        else refused(key, text, Message::TrCodePage("not a number from %1 to %2", {General(min), General(max)}));
    };
    // The [OPTION] value, or 1.0 without one, becomes the default that the [PART] key may then
    // replace; swapping the two lines would turn that round.
    spec.thickness = ReadOptionNumber(ini, "Thickness", 1.0, 0.01, 100.0, warnings);
    number("Thickness", spec.thickness, 0.01, 100.0);
    number("BendRadius", spec.radius, 0.0, MaxBendRadius);
    number("BendAngle", spec.angle, MinBendAngle, MaxBendAngle);
    number("KFactor", spec.kFactor, MinKFactor, MaxKFactor);
    if (const std::string text = value("BendClear"); !text.empty()) {
        double clear = 0.0;
        number("BendClear", clear, 0.0, MaxPartSide);
        // After a refusal clear is still 0, so comparing it with the text tells an accepted 0 from
        // a refused value: "0" sets the clearance, "-1" leaves it as it was.
        if (CleanNumber(text) && clear == *CleanNumber(text)) spec.bendClear = clear;
    }
    if (const std::string text = value("Relief"); !text.empty()) {
        if (const auto relief = ParseRelief(text)) std::tie(spec.relief, spec.reliefSize) = *relief;
        else refused("Relief", text, Message::TrCodePage("not none, rect:SIZE or round:SIZE"));
    }
    // Read as a double, so that 2.5 passes the range check and is then refused as a fraction, not
    // cut to 2. The cast below therefore loses nothing.
    double tabs = 0.0;
    number("Tabs", tabs, 0.0, MaxTabs);
    if (tabs != std::floor(tabs)) {
        refused("Tabs", value("Tabs"), Message::TrCodePage("not a whole number"));
        tabs = 0.0;
    }
    options.tabs = static_cast<int>(tabs);
    number("TabWidth", options.tabWidth, 0.1, 1000.0);
    if (const std::string layer = value("BendLayer"); !layer.empty()) options.bendLayer = layer;
    // Taken as text, like Drawing; neither file is opened here.
    options.schedule = value("Schedule");
    return options;
}

}  // namespace ombrelo
