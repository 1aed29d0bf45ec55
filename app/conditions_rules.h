// The pure rules of the conditions dialog and its die list editor, shared by the dialog and the
// batch command: the coupled sheet size, the fill and the checks of OK, and the two warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conditions.h"

namespace ombrelo {

// Texts of the OK checks and of the die list editor's warnings, UTF-8.
inline constexpr std::string_view IncompleteInputMessage = "入力が不完全です";
inline constexpr std::string_view WidthTooNarrowMessage = "幅が狭すぎです";
inline constexpr std::string_view HeightTooNarrowMessage = "縦が狭すぎです";
inline constexpr std::string_view WrongPitchMessage = "Pitchが間違っています";
inline constexpr std::string_view NoDiesMessage = "使用ダイを指定して下さい";
inline constexpr std::string_view NoTWarning = "(警告)ダイ選択指令にT文字がありません";
inline constexpr std::string_view SameCommandWarning = "(警告)同じダイ選択指令が有ります";

// A whole number with one decimal: 640 gives "640.0", -7 gives "-7.0".
std::string FormatOneDecimal(long long n);

// The height that follows a change of the width: width > 0 ? width ÷ aspectRatio : height, cut
// toward zero. nullopt when that is not finite or lies outside the signed 32-bit range.
std::optional<std::int32_t> CoupledHeight(double width, double height, double aspectRatio);
// The width that follows a change of the height: height > 0 ? height × aspectRatio : width.
std::optional<std::int32_t> CoupledWidth(double width, double height, double aspectRatio);

// The five field texts of the dialog, as OK sees them.
struct ConditionFields {
    std::string width;    // Edit_haba
    std::string height;   // Edit_tate
    std::string centerX;  // Edit_ctrX
    std::string centerY;  // Edit_ctrY
    std::string pitch;    // Edit_Pitch
};

// The first step of OK: fills each empty field in the order width, height, centre X, centre Y,
// pitch ("100.0", "100.0", "0.0", "0.0", "0.0"). A filled width sets the height by CoupledHeight
// and a filled height the width by CoupledWidth, as the change handlers would (a coupled value
// out of range leaves the other field as it was). Returns the number of fields filled.
int FillEmptyFields(ConditionFields& fields, double aspectRatio);

// What the checks of OK look at once the fill step has run.
struct OkCheck {
    int filledFields = 0;  // from FillEmptyFields
    double width = 0.0;    // FieldValue of each text
    double height = 0.0;
    double pitch = 0.0;
    std::size_t dieCount = 0;
};

// The message of the first check that fails, in the order of OK, or nullopt when OK may close.
std::optional<std::string_view> CheckConditions(const OkCheck& check);

// The T test of a new selection command: true when its first byte is "T" or "t".
bool StartsWithT(std::string_view command);

// The same-command test: true when some entry ends with the bytes of `command` (letter case
// counts; the whole entry's tail is compared, so "50" matches "D5.0=T50").
bool SameCommandListed(const std::vector<DieEntry>& entries, std::string_view command);

}  // namespace ombrelo
