// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a façade's schedule of parts from CSV text.
#include "core/profiles/part_schedule.h"

#include <cmath>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "core/options/panel_options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/base/portable.h"
#include "engine/layout/part.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// The order matters: ParsePartSchedule reads the values by these positions, 0 to 3. The names must
// be lower case, because header fields are lowered before they are compared.
constexpr std::string_view Needed[] = {"row", "column", "face_width", "face_height"};

std::string_view Trimmed(std::string_view text) {
    // The carriage return counts as blank, which is how the CR of a CR LF line end drops off the
    // last field.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// A value as a message may show it: printable ASCII, the rest as '?', and not too long.
std::string Shown(std::string_view value) {
    std::string shown;
    for (char c : value.substr(0, 40)) shown += c >= 0x20 && c < 0x7F ? c : '?';
    if (value.size() > 40) shown += "...";
    return shown;
}

// Splits the text into records, one for each call of Next, moving a single position forward
// through it. It keeps a view of the text and a reference to the name, so both must outlive it.
class Reader {
public:
    Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {
        // Left in place, the byte order mark would become part of the first column's name, and
        // that column would not be found.
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    }

    [[noreturn]] void Refuse(std::size_t line, const std::string& what) const {
        throw Error(Message::Tr("%1, line %2: %3", {name_, std::to_string(line), what}));
    }

    // The fields of the next line that is not blank; false at the end.
    bool Next(std::vector<std::string>& fields, std::size_t& line) {
        while (pos_ < text_.size()) {
            ++line_;
            fields.clear();
            std::string field;
            // `quoted` is true between an opening quote and its closing one; `any` becomes true
            // once the record holds more than blanks and commas.
            bool quoted = false, any = false;
            // A quoted field may run over several lines, so the line where the record starts is
            // kept apart from the running count. Messages and the caller get this one.
            const std::size_t start = line_;
            for (;;) {
                // The last record needs no line end after it. Inside an open quote the end of the
                // text is refused, naming the line where the record began.
                if (pos_ >= text_.size()) {
                    if (quoted) Refuse(start, Message::Tr("a quote that is not closed"));
                    break;
                }
                const char c = text_[pos_++];
                if (quoted) {
                    if (c == '"') {
                        // Two quotes in a row inside a quoted field stand for one: "a""b" in
                        // quotes gives a"b. A single one ends the quoted part.
                        if (pos_ < text_.size() && text_[pos_] == '"') {
                            field += '"';
                            ++pos_;
                        } else {
                            quoted = false;
                        }
                    } else {
                        // A line break inside quotes belongs to the field, but it must still be
                        // counted or later messages would name the wrong line.
                        if (c == '\n') ++line_;
                        field += c;
                    }
                    continue;
                }
                if (c == '\n') break;
                // A quote opens a quoted field only when nothing but blanks came before it, and
                // those blanks are dropped. In 5"x the quote is ordinary text.
                if (c == '"' && Trimmed(field).empty()) {
                    field.clear();
                    // Setting `any` here means that a line holding only "" is a record and is not
                    // skipped as blank.
                    quoted = any = true;
                } else if (c == ',') {
                    fields.push_back(std::move(field));
                    // A moved-from string has no guaranteed content, so it is emptied before the
                    // next field.
                    field.clear();
                } else {
                    field += c;
                    if (c != ' ' && c != '\t' && c != '\r') any = true;
                }
            }
            // The last field has no comma after it, so it is added here: a record with three
            // commas gives four fields.
            fields.push_back(std::move(field));
            if (!any) continue;  // a blank line, or one of blank fields (an empty row of a spreadsheet)
            line = start;
            return true;
        }
        return false;
    }

private:
    std::string_view text_;
    const std::string& name_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

}  // namespace

PartSchedule ParsePartSchedule(std::string_view text, const std::string& name) {
    Reader reader(text, name);
    std::vector<std::string> fields;
    std::size_t line = 0;
    if (!reader.Next(fields, line))
        throw Error(Message::Tr("%1: the schedule is empty: it needs a header line naming the columns row, column, face_width and face_height",
                                {name}));
    // Where each needed column is.
    std::size_t at[std::size(Needed)];
    // Notes where each needed column stands in the header.
    // "Column,ROW,mark,face_width,face_height" gives at = {1, 0, 3, 4}, and "mark" is never read.
    for (std::size_t k = 0; k < std::size(Needed); ++k) {
        std::optional<std::size_t> found;
        // The search goes on after a match, since only then can a second column of the same name
        // be noticed.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (Lower(Trimmed(fields[i])) != Needed[k]) continue;
            if (found) reader.Refuse(line, Message::Tr("the column %1 is named twice", {std::string(Needed[k])}));
            found = i;
        }
        if (!found)
            reader.Refuse(line, Message::Tr("the header names no column %1 (it needs row, column, face_width and face_height)",
                                            {std::string(Needed[k])}));
        at[k] = *found;
    }
    PartSchedule schedule;
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> given;  // panel: its line
    while (reader.Next(fields, line)) {
        ScheduledFace face;
        face.line = line;
        // These views point into `fields`, so they hold only until the next call of Next clears
        // it.
        std::string_view value[std::size(Needed)];
        for (std::size_t k = 0; k < std::size(Needed); ++k) {
            // A record may be shorter or longer than the header, as long as it reaches the needed
            // columns.
            if (at[k] >= fields.size()) reader.Refuse(line, Message::Tr("no value in the column %1", {std::string(Needed[k])}));
            value[k] = Trimmed(fields[at[k]]);
        }
        const auto whole = [&](std::size_t k) {
            std::int32_t number = 0;
            const std::string_view v = value[k];
            const auto [end, error] = FromChars(v.data(), v.data() + v.size(), number);
            // The number has to use up the whole value, so "12x" is refused rather than read as
            // 12.
            if (v.empty() || error != std::errc() || end != v.data() + v.size() || number < 1 || number > MaxPanelSide)
                reader.Refuse(line, Message::Tr("%1 \"%2\" is not a whole number from 1 to %3",
                                                {std::string(Needed[k]), Shown(v), std::to_string(MaxPanelSide)}));
            return number;
        };
        const auto length = [&](std::size_t k) {
            double number = 0.0;
            const std::string_view v = value[k];
            const auto [end, error] = FromChars(v.data(), v.data() + v.size(), number);
            // The comparisons are written as negations so that a NaN, for which both are false, is
            // refused as well.
            if (v.empty() || error != std::errc() || end != v.data() + v.size() || !(number >= 0.01) || !(number <= MaxPartSide))
                reader.Refuse(line, Message::Tr("%1 \"%2\" is not a length from 0.01 to %3 mm",
                                                {std::string(Needed[k]), Shown(v), General(MaxPartSide)}));
            return number;
        };
        face.row = whole(0);
        face.column = whole(1);
        face.width = length(2);
        face.height = length(3);
        const auto [there, fresh] = given.emplace(std::pair{face.row, face.column}, line);
        if (!fresh)
            reader.Refuse(line, Message::Tr("the panel R%1C%2 is given again (first at line %3)",
                                            {std::to_string(face.row), std::to_string(face.column), std::to_string(there->second)}));
        // Tested before the face is added, so exactly MaxPanels faces are accepted and the next
        // one is refused.
        if (schedule.faces.size() >= static_cast<std::size_t>(MaxPanels))
            reader.Refuse(line, Message::Tr("more than %1 panels", {std::to_string(MaxPanels)}));
        schedule.faces.push_back(face);
    }
    if (schedule.faces.empty()) throw Error(Message::Tr("%1: the schedule gives no panel", {name}));
    return schedule;
}

PartSchedule ReadPartSchedule(const std::string& path) {
    const FileDescriptor file = OpenRegularFile(path, FolderNotFileReason());
    const std::string text = ReadWhole(file.Get(), path);
    if (static_cast<long long>(text.size()) > MaxPartScheduleBytes)
        throw Error(Message::Tr("%1: the schedule is larger than %2 MB", {path, std::to_string(MaxPartScheduleBytes >> 20)}));
    return ParsePartSchedule(text, path);
}

void CheckPartSchedule(const PartSchedule& schedule, std::int32_t columns, std::int32_t rows, const std::string& name) {
    // One flag for each panel, row after row. The two counts must not be negative, since the
    // conversion would turn them into huge sizes.
    std::vector<bool> given(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false);
    for (const ScheduledFace& face : schedule.faces) {
        // This must come before the flag is set, because it keeps the index within the vector. The
        // lower bound of 1 is not tested here: ParsePartSchedule refuses smaller numbers, and a
        // schedule built in another way has to respect it too.
        if (face.row > rows || face.column > columns)
            throw Error(Message::Tr("%1, line %2: the panel R%3C%4 lies beyond the facade of %5 x %6 panels",
                                    {name, std::to_string(face.line), std::to_string(face.row), std::to_string(face.column),
                                     std::to_string(columns), std::to_string(rows)}));
        // Rows and columns count from 1, the flags from 0: with 4 columns, R2C3 is flag 1 * 4 + 2
        // = 6.
        given[static_cast<std::size_t>(face.row - 1) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(face.column - 1)] = true;
    }
    // Walks the facade row by row and stops at the first gap, so one missing panel is named even
    // if more are absent.
    for (std::int32_t r = 1; r <= rows; ++r) {
        for (std::int32_t c = 1; c <= columns; ++c) {
            if (!given[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c - 1)])
                throw Error(Message::Tr("%1: the panel R%2C%3 of the facade is not in the schedule", {name, std::to_string(r), std::to_string(c)}));
        }
    }
}

}  // namespace ombrelo
