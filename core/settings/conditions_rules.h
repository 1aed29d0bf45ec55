// SPDX-License-Identifier: GPL-3.0-or-later
// The pure rules and texts of the conditions dialog and its die list editor, shared by the dialog
// and the batch command: the coupled sheet size, the fill and the checks of OK, the two warnings,
// the count label and the program-wide delimiter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/message.h"
#include "engine/grid/conditions.h"

namespace ombrelo {

// Texts of the OK checks and of the die list editor's warnings, UTF-8. The window shows them in
// its language through WindowText (dialog/); the batch command prints them as they stand.
inline constexpr const char* WindowTextContext = "ConditionsRules";
inline constexpr std::string_view IncompleteInputText = OMBRELO_WINDOW_TEXT("ConditionsRules", "入力が不完全です");
inline constexpr std::string_view WidthTooNarrowText = OMBRELO_WINDOW_TEXT("ConditionsRules", "幅が狭すぎです");
inline constexpr std::string_view HeightTooNarrowText = OMBRELO_WINDOW_TEXT("ConditionsRules", "縦が狭すぎです");
inline constexpr std::string_view WrongPitchText = OMBRELO_WINDOW_TEXT("ConditionsRules", "Pitchが間違っています");
inline constexpr std::string_view NoDiesText = OMBRELO_WINDOW_TEXT("ConditionsRules", "使用ダイを指定して下さい");
inline constexpr std::string_view NoLetterTText = OMBRELO_WINDOW_TEXT("ConditionsRules", "(警告)ダイ選択指令にT文字がありません");
inline constexpr std::string_view SameCommandText = OMBRELO_WINDOW_TEXT("ConditionsRules", "(警告)同じダイ選択指令が有ります");

// Titles of the dialog's message boxes: its input errors, and everything else.
inline constexpr std::string_view InputErrorTitle = "vodaded";
inline constexpr std::string_view MessageTitle = "Ombrelo";

inline constexpr std::string_view SelectInsertPositionMessage = OMBRELO_WINDOW_TEXT("ConditionsRules", "挿入位置を選択して下さい");
inline constexpr std::string_view SelectDeletePositionMessage = OMBRELO_WINDOW_TEXT("ConditionsRules", "削除位置を選択して下さい");

inline constexpr std::string_view EmptyCenterAtPreparation = "0.0";
inline constexpr std::string_view EmptyPitchAtPreparation = "10.0";

// Program-wide: replaces "=" in the punch data's die summary lines; set from DATA/Delimiter when
// the conditions dialog is created. Code page 932 bytes.
extern std::string Delimiter;

// The count label: "2本"; %1 is the count.
inline constexpr const char* DieCountFormat = OMBRELO_WINDOW_TEXT("ConditionsRules", "%1本");
std::string DieCountLabel(std::size_t count);

// Why a die description or selection command is refused: code page 932 cannot hold it, and the
// settings file and the punch data keep the die list in that code page.
std::string NotInCodePageMessage(std::string_view text);

// A whole number with one decimal, as the size fields show it: 640 gives "640.0", -7 "-7.0".
std::string WholeWithOneDecimal(long long n);

enum class ChangedField { Width, Height };

// The whole number the other size field follows with when one changes; w and h are the values of
// the two fields. Width changed: w > 0 ? w ÷ aspectRatio : h. Height changed: h > 0 ?
// h × aspectRatio : w. Cut toward zero; nullopt when not finite or outside the signed 32-bit range.
std::optional<std::int32_t> CoupledValue(ChangedField changed, double w, double h, double aspectRatio);

// The five field texts of the dialog, as OK sees them.
struct ConditionFields {
    std::string width;    // Edit_haba
    std::string height;   // Edit_tate
    std::string centerX;  // Edit_ctrX
    std::string centerY;  // Edit_ctrY
    std::string pitch;    // Edit_Pitch
};

// The first step of OK: fills each empty field in the order width, height, centre X, centre Y,
// pitch ("100.0", "100.0", "0.0", "0.0", "0.0"). A filled size field sets the other one by
// CoupledValue, as the change handlers would (a coupled value out of range leaves the other field
// as it was); with `coupled` false (the dialog's lock open), each size is filled alone. Returns the
// number of fields filled.
int FillEmptyFields(ConditionFields& fields, double aspectRatio, bool coupled = true);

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
