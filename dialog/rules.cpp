// The conditions dialog's own texts and rules.
#include "dialog/rules.h"

namespace ombrelo {

std::string DieCountLabel(std::size_t count) { return std::to_string(count) + "本"; }

std::string NotInCodePageMessage(std::string_view text) {
    return "\"" + std::string(text) +
           "\" holds characters that code page 932 cannot store; the die list is kept in that code page.";
}

}  // namespace ombrelo
