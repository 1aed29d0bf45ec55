// SPDX-License-Identifier: GPL-3.0-or-later
// The pure rules and texts of the conditions dialog, shared with the batch command.
#include "core/settings/conditions_rules.h"

#include <cmath>

#include "engine/base/message.h"

namespace ombrelo {

std::string WholeWithOneDecimal(long long n) {
    return std::to_string(n) + ".0";
}

namespace {

std::optional<std::int32_t> CutToInt32(double v) {
    // The range test runs after the cut, so -2147483648.9 still gives -2147483648.
    if (!std::isfinite(v)) return std::nullopt;
    const double cut = std::trunc(v);
    // Both bounds are exact in a double, and the test has to come before the cast, because
    // converting an out-of-range double to an integer is undefined.
    if (cut < -2147483648.0 || cut > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(cut);
}

}  // namespace

// A changed size that is not above zero gives the other field's own value, cut to a whole number.
// With ratio 1.5, width 100 gives 66; with width 0 and height 12.7 it gives 12.
std::optional<std::int32_t> CoupledValue(ChangedField changed, double w, double h, double aspectRatio) {
    if (changed == ChangedField::Width) return CutToInt32(w > 0 ? w / aspectRatio : h);
    return CutToInt32(h > 0 ? h * aspectRatio : w);
}

int FillEmptyFields(ConditionFields& fields, double aspectRatio, bool coupled) {
    int filled = 0;
    if (fields.width.empty()) {
        fields.width = "100.0";
        if (auto v = CoupledValue(ChangedField::Width, FieldValue(fields.width), FieldValue(fields.height), aspectRatio);
            v && coupled)
            fields.height = WholeWithOneDecimal(*v);
        ++filled;
    }
    // Tested after the width step, which may just have written the height: both empty at ratio 2
    // give "100.0" and "50.0" and count as one filled field. Only a height still empty is filled
    // here, and then it resets the width.
    if (fields.height.empty()) {
        fields.height = "100.0";
        if (auto v = CoupledValue(ChangedField::Height, FieldValue(fields.width), FieldValue(fields.height), aspectRatio);
            v && coupled)
            fields.width = WholeWithOneDecimal(*v);
        ++filled;
    }
    for (std::string* text : {&fields.centerX, &fields.centerY, &fields.pitch}) {
        if (text->empty()) {
            *text = "0.0";
            ++filled;
        }
    }
    return filled;
}

std::optional<std::string_view> CheckConditions(const OkCheck& check) {
    if (check.filledFields > 0) return IncompleteInputText;
    // Twice the pitch may equal the width here; the one-third test below still refuses it. At
    // width 100, pitch 60 stops here, while 40 passes and is reported as a wrong pitch.
    if (check.width < 1 || 2 * check.pitch > check.width) return WidthTooNarrowText;
    if (check.height < 1 || 2 * check.pitch > check.height) return HeightTooNarrowText;
    // Written as a negated "less than" so that a NaN pitch, which passes the comparisons above, is
    // refused.
    if (!(check.pitch < check.width * (1.0 / 3.0))) return WrongPitchText;
    if (check.dieCount == 0) return NoDiesText;
    return std::nullopt;
}

bool StartsWithT(std::string_view command) {
    return !command.empty() && (command.front() == 'T' || command.front() == 't');
}

bool SameCommandListed(const std::vector<DieEntry>& entries, std::string_view command) {
    for (const DieEntry& entry : entries) {
        // An empty command matches the first entry, since every string ends with the empty one.
        if (std::string_view(entry).ends_with(command)) return true;
    }
    return false;
}

std::string Delimiter{DefaultDelimiter};

std::string DieCountLabel(std::size_t count) { return Substitute(DieCountFormat, {std::to_string(count)}); }

std::string NotInCodePageMessage(std::string_view text) {
    return Message::Tr("\"%1\" holds characters that code page 932 cannot store; the die list is kept in that code page.",
                       {text});
}

}  // namespace ombrelo
