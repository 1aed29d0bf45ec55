// The conditions dialog's pure rules.
#include "dialog/rules.h"

#include <cmath>

namespace ombrelo {

std::optional<std::string_view> FirstFailedCheck(int fillCount, double w, double h, double p,
                                                 std::size_t dieCount) {
    if (fillCount > 0) return IncompleteInputMessage;
    if (w < 1 || 2 * p > w) return WidthTooNarrowMessage;
    if (h < 1 || 2 * p > h) return HeightTooNarrowMessage;
    if (!(p < w * (1.0 / 3.0))) return WrongPitchMessage;
    if (dieCount == 0) return NoDiesMessage;
    return std::nullopt;
}

std::optional<int> CutToWhole(double v) {
    // Both bounds are exact doubles; anything strictly between them truncates into int.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::nullopt;
    return static_cast<int>(std::trunc(v));
}

std::optional<int> CoupledHeight(double w, double h, double aspectRatio) {
    return CutToWhole(w > 0 ? w / aspectRatio : h);
}

std::optional<int> CoupledWidth(double w, double h, double aspectRatio) {
    return CutToWhole(h > 0 ? h * aspectRatio : w);
}

bool BeginsWithT(std::string_view command) {
    return !command.empty() && (command.front() == 'T' || command.front() == 't');
}

bool HasSameCommand(const std::vector<std::string>& entries, std::string_view command) {
    // UTF-8 is self-synchronising: a byte tail equal to a whole command starts on a character.
    for (const std::string& entry : entries) {
        if (std::string_view(entry).ends_with(command)) return true;
    }
    return false;
}

std::string DieCountLabel(std::size_t count) { return std::to_string(count) + "本"; }

}  // namespace ombrelo
