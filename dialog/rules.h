// The conditions dialog's pure rules: the OK checks, the width/height coupling, the count label
// and the two doubtful-command tests of the die list editor. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrelo {

// Titles of the dialog's message boxes: its input errors, and everything else.
inline constexpr std::string_view InputErrorTitle = "vodaded";
inline constexpr std::string_view MessageTitle = "Ombrelo";

inline constexpr std::string_view IncompleteInputMessage = "入力が不完全です";
inline constexpr std::string_view WidthTooNarrowMessage = "幅が狭すぎです";
inline constexpr std::string_view HeightTooNarrowMessage = "縦が狭すぎです";
inline constexpr std::string_view WrongPitchMessage = "Pitchが間違っています";
inline constexpr std::string_view NoDiesMessage = "使用ダイを指定して下さい";

inline constexpr std::string_view NoLetterTMessage = "(警告)ダイ選択指令にT文字がありません";
inline constexpr std::string_view SameCommandMessage = "(警告)同じダイ選択指令が有ります";
inline constexpr std::string_view SelectInsertPositionMessage = "挿入位置を選択して下さい";
inline constexpr std::string_view SelectDeletePositionMessage = "削除位置を選択して下さい";

// What OK fills into an empty field.
inline constexpr std::string_view EmptySizeFill = "100.0";    // width, height
inline constexpr std::string_view EmptyCenterFill = "0.0";    // centre X, centre Y
inline constexpr std::string_view EmptyPitchFill = "0.0";
inline constexpr std::string_view EmptyPitchAtPreparation = "10.0";

// The message that OK shows, or nullopt when the dialog may close: an incomplete input first,
// then the width, the height, the pitch against the width, and the die list. w, h and p are the
// numbers of the width, height and pitch texts.
std::optional<std::string_view> FirstFailedCheck(int fillCount, double w, double h, double p,
                                                 std::size_t dieCount);

// v cut toward zero, or nullopt when the whole number lies outside the signed 32-bit range (or v
// is not a number): the coupling then leaves the other field as it is instead of inventing a
// value.
std::optional<int> CutToWhole(double v);

// The whole number the height field follows with after the width changed: w / aspectRatio when
// w > 0, else the height's own value; cut toward zero.
std::optional<int> CoupledHeight(double w, double h, double aspectRatio);
// The same for the width after the height changed: h * aspectRatio when h > 0, else w.
std::optional<int> CoupledWidth(double w, double h, double aspectRatio);

// True when the selection command's first character is T or t.
bool BeginsWithT(std::string_view command);

// True when some entry ends with the command (compared exactly, whole entries, so a command that
// is only the tail of another entry's command or of its "=" and command matches too).
bool HasSameCommand(const std::vector<std::string>& entries, std::string_view command);

// The count label: "2本".
std::string DieCountLabel(std::size_t count);

}  // namespace ombrelo
