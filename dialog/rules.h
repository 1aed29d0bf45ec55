// The conditions dialog's own texts and rules beyond those it shares with the batch command
// (app/conditions_rules.h). Texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrelo {

// Titles of the dialog's message boxes: its input errors, and everything else.
inline constexpr std::string_view InputErrorTitle = "vodaded";
inline constexpr std::string_view MessageTitle = "Ombrelo";

inline constexpr std::string_view SelectInsertPositionMessage = "挿入位置を選択して下さい";
inline constexpr std::string_view SelectDeletePositionMessage = "削除位置を選択して下さい";

inline constexpr std::string_view EmptyCenterAtPreparation = "0.0";
inline constexpr std::string_view EmptyPitchAtPreparation = "10.0";

// The count label: "2本".
std::string DieCountLabel(std::size_t count);

// Why a die description or selection command is refused: code page 932 cannot hold it, and the
// settings file and the punch data keep the die list in that code page.
std::string NotInCodePageMessage(std::string_view text);

}  // namespace ombrelo
