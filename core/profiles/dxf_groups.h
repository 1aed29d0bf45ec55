// SPDX-License-Identifier: GPL-3.0-or-later
// An ASCII DXF file read as its groups: a code line and a value line at a time, with the numbers
// read as the drawings' readers read them and every fault naming the file and the line.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"

namespace ombrelo::dxf {

// A value line without the blanks (and the CR) round it.
inline std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

struct Group {
    int code = 0;
    std::string_view value;
    std::size_t line = 0;  // of the code, from 1
};

// The groups one pair of lines at a time.
class GroupReader {
public:
    GroupReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    bool Next(Group& group) {
        std::string_view codeLine;
        if (!Line(codeLine)) return false;
        if (Trimmed(codeLine).empty() && pos_ >= text_.size()) return false;
        group.line = line_;
        const std::string_view code = Trimmed(codeLine);
        int value = 0;
        const auto [end, error] = FromChars(code.data(), code.data() + code.size(), value);
        if (code.empty() || error != std::errc() || end != code.data() + code.size()) Refuse(group.line, Message::Tr("no group code"));
        std::string_view valueLine;
        if (!Line(valueLine)) Refuse(group.line, Message::Tr("a group without its value"));
        group.code = value;
        group.value = Trimmed(valueLine);
        return true;
    }

    [[noreturn]] void Refuse(std::size_t line, const std::string& what) const {
        throw Error(Message::Tr("%1: not a DXF drawing that can be read (line %2: %3)", {name_, std::to_string(line), what}));
    }

    double Number(const Group& group) const {
        double value = 0.0;
        const std::string_view text = group.value;
        const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            std::abs(value) > 1e9)
            Refuse(group.line + 1, Message::Tr("a number that does not read"));
        return value;
    }
    int Whole(const Group& group) const {
        int value = 0;
        const std::string_view text = group.value;
        const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) Refuse(group.line + 1, Message::Tr("a number that does not read"));
        return value;
    }

private:
    bool Line(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t lf = text_.find('\n', pos_);
        const std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
        line = text_.substr(pos_, end - pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        ++line_;
        return true;
    }

    std::string_view text_;
    const std::string& name_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

}  // namespace ombrelo::dxf
