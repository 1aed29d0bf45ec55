// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of our own punch data bodies, as a control would take them: modal X and Y words, the
// selection command in force from the line that carries it. Written apart from the writer, so a
// test can read every punch order back to its hits.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/write/post_template.h"
#include "engine/write/post_writer.h"

namespace ombrelo::test {

struct PunchedHit {
    double x = 0.0, y = 0.0;  // mm, as written: from the sheet's left and bottom edges
    std::string command;      // the selection command in force
    bool operator==(const PunchedHit&) const = default;
    bool operator<(const PunchedHit& other) const {
        if (command != other.command) return command < other.command;
        if (x != other.x) return x < other.x;
        return y < other.y;
    }
};

struct PunchedBody {
    std::vector<std::string> comments;  // the header line and the die summary lines
    std::vector<PunchedHit> hits;       // in the order written
    std::vector<std::size_t> commandLines;  // indices of the hits whose line carries a command
};

inline PunchedBody ReadPunchedBody(const std::string& text) {
    PunchedBody body;
    bool haveX = false, haveY = false;
    double x = 0.0, y = 0.0;
    std::string command;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) throw std::runtime_error("the last line has no line feed");
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '(') {
            if (!body.hits.empty()) throw std::runtime_error("a comment among the hole lines: " + line);
            body.comments.push_back(line);
            continue;
        }
        std::size_t at = 0;
        auto word = [&](char letter, double& value, bool& have) {
            if (at >= line.size() || line[at] != letter) return;
            const char* first = line.data() + at + 1;
            const auto [ptr, error] = std::from_chars(first, line.data() + line.size(), value);
            if (error != std::errc()) throw std::runtime_error("a bad " + std::string(1, letter) + " word: " + line);
            at = static_cast<std::size_t>(ptr - line.data());
            have = true;
        };
        const std::size_t before = at;
        word('X', x, haveX);
        word('Y', y, haveY);
        if (at == before) throw std::runtime_error("a hole line without a coordinate: " + line);
        if (!haveX || !haveY) throw std::runtime_error("a hole before both words were written: " + line);
        if (at < line.size()) {
            command = line.substr(at);
            body.commandLines.push_back(body.hits.size());
        }
        if (command.empty()) throw std::runtime_error("a hole before any selection command: " + line);
        body.hits.push_back({x, y, command});
    }
    return body;
}

// --- Programs written through a post -------------------------------------------------------

struct PostProgram {
    std::vector<PunchedHit> hits;      // every hit on the sheet, patterns expanded, in the order punched
    std::vector<double> repositions;   // the {distance} of each reposition, in order
    // Each move without a hit: where it goes as written (the frame of the clamps then), and how
    // many hits and repositions came before it.
    struct Move {
        double x = 0.0, y = 0.0;
        std::size_t hitsBefore = 0, repositionsBefore = 0;
    };
    std::vector<Move> moves;
    std::size_t patterns = 0;          // pattern lines read
    std::vector<std::size_t> lines;    // of each file
};

namespace post_reader {

// A number as written, exactly: the nearest double to its decimal value.
inline double Decimal(const std::string& text) {
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr != text.data() + text.size()) throw std::runtime_error("not a number: " + text);
    return value;
}

// Exact arithmetic on written numbers: as whole ten-thousandths.
inline std::int64_t TenThousandths(const std::string& text) { return std::llround(Decimal(text) * 10000.0); }
inline double FromTenThousandths(std::int64_t value) { return static_cast<double>(value) / 10000.0; }

inline std::string Escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// A template line as a pattern over a written line; captures in `roles` order.
struct Matcher {
    PostSection section;
    std::regex pattern;
    std::vector<Placeholder> roles;
};

inline Matcher MakeMatcher(PostSection section, const TemplateLine& line) {
    const std::string number = "(-?[0-9]+\\.?[0-9]*)";
    std::string expression = "^";
    Matcher matcher{section, {}, {}};
    for (const TemplatePiece& piece : line.pieces) {
        if (!piece.placeholder) {
            expression += Escaped(piece.text);
            continue;
        }
        switch (*piece.placeholder) {
            case Placeholder::X:
            case Placeholder::Y:
                expression += "(?:" + Escaped(piece.text) + number + ")?";
                matcher.roles.push_back(*piece.placeholder);
                break;
            case Placeholder::Command:
                expression += "(.+?)";
                matcher.roles.push_back(*piece.placeholder);
                break;
            case Placeholder::Distance:
            case Placeholder::Step:
            case Placeholder::Angle:
            case Placeholder::Count:
                expression += number;
                matcher.roles.push_back(*piece.placeholder);
                break;
            default:
                expression += ".*?";
        }
    }
    matcher.pattern = std::regex(expression + "$");
    return matcher;
}

// Lines a frame section takes, as the writer counts them.
inline std::size_t FrameLines(const PostTemplate& post, PostSection section, const PostValues& values, const std::string& header) {
    std::size_t lines = 0;
    for (const TemplateLine& line : SectionLines(post, section)) {
        if (!line.IsVerbatimOnly()) ++lines;
        for (const TemplatePiece& piece : line.pieces) {
            if (!piece.placeholder || !IsVerbatim(*piece.placeholder)) continue;
            const std::string& text = *piece.placeholder == Placeholder::StartFragment ? values.startFragment
                                      : *piece.placeholder == Placeholder::StopFragment ? values.stopFragment
                                                                                         : header;
            lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        }
    }
    return lines;
}

}  // namespace post_reader

// Reads the files of a program written through `post` back to its hits, as the control would:
// the frame of each file ([start] or [continue] ahead, [end] or [split] behind) passed over,
// line numbers taken off, modal words carried, a pattern line expanded into its hits, the
// positions after a reposition taken back to the sheet's. `header` is the text {header} stood for.
inline PostProgram ReadPostProgram(const PostTemplate& post, const PostValues& values, const std::vector<std::string>& files,
                                   const std::string& header = "") {
    using namespace post_reader;
    std::vector<Matcher> matchers;
    for (PostSection section : {PostSection::Pattern, PostSection::Hit, PostSection::FirstHit, PostSection::Reposition,
                                PostSection::Move, PostSection::Tool}) {
        if (section == PostSection::Pattern && !post.Has(section)) continue;
        for (const TemplateLine& line : SectionLines(post, section)) matchers.push_back(MakeMatcher(section, line));
    }
    PostProgram program;
    // The position as written, in the frame of the clamps; unknown at the start of a file.
    std::int64_t x = 0, y = 0;
    bool haveX = false, haveY = false;
    std::int64_t offset = 0;           // that frame's X on the sheet
    std::string command;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& text = files[f];
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) throw std::runtime_error("the last line has no line feed");
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        program.lines.push_back(lines.size());
        const std::size_t head = FrameLines(post, f == 0 ? PostSection::Start : PostSection::Continue, values, header);
        const std::size_t tail = FrameLines(post, f + 1 == files.size() ? PostSection::End : PostSection::Split, values, header);
        if (head + tail > lines.size()) throw std::runtime_error("a file shorter than its frame");
        // A new program: the control knows no position yet.
        haveX = haveY = false;
        for (std::size_t i = head; i + tail < lines.size(); ++i) {
            std::string line = lines[i];
            if (post.settings.lineNumbers && !line.empty() && line.front() == post.settings.lineNumbers->letter) {
                std::size_t digits = 1;
                while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
                line.erase(0, digits);
            }
            bool matched = false;
            for (const Matcher& matcher : matchers) {
                std::smatch found;
                if (!std::regex_match(line, found, matcher.pattern)) continue;
                std::optional<std::int64_t> lineX, lineY, distance, step, angle, count;
                std::optional<std::string> lineCommand;
                for (std::size_t k = 0; k < matcher.roles.size(); ++k) {
                    if (!found[k + 1].matched) continue;
                    const std::string value = found[k + 1].str();
                    switch (matcher.roles[k]) {
                        case Placeholder::X: lineX = TenThousandths(value); break;
                        case Placeholder::Y: lineY = TenThousandths(value); break;
                        case Placeholder::Command: lineCommand = value; break;
                        case Placeholder::Distance: distance = TenThousandths(value); break;
                        case Placeholder::Step: step = TenThousandths(value); break;
                        case Placeholder::Angle: angle = TenThousandths(value) / 10000; break;
                        case Placeholder::Count: count = TenThousandths(value) / 10000; break;
                        default: break;
                    }
                }
                const bool punches = matcher.section == PostSection::Hit || matcher.section == PostSection::FirstHit ||
                                     matcher.section == PostSection::Pattern;
                if ((matcher.section == PostSection::Hit || matcher.section == PostSection::FirstHit || matcher.section == PostSection::Move) &&
                    !lineX && !lineY)
                    continue;  // a hit line always says where
                if (matcher.section == PostSection::Pattern && !lineX && !lineY && !count) continue;
                matched = true;
                if (lineX) x = *lineX, haveX = true;
                if (lineY) y = *lineY, haveY = true;
                if (lineCommand) command = *lineCommand;
                if (matcher.section == PostSection::Move) {
                    if (!haveX || !haveY) throw std::runtime_error("a move before both words were written: " + line);
                    program.moves.push_back({FromTenThousandths(x), FromTenThousandths(y), program.hits.size(), program.repositions.size()});
                }
                if (matcher.section == PostSection::Reposition) {
                    program.repositions.push_back(FromTenThousandths(*distance));
                    offset += *distance;
                    haveX = haveY = false;
                }
                if (!punches) break;
                auto punch = [&](std::int64_t atX, std::int64_t atY) {
                    if (command.empty()) throw std::runtime_error("a hole before any selection command: " + line);
                    program.hits.push_back({FromTenThousandths(atX + offset), FromTenThousandths(atY), command});
                };
                if (lineX || lineY) {
                    if (!haveX || !haveY) throw std::runtime_error("a hole before both words were written: " + line);
                    punch(x, y);
                }
                if (count) {
                    if (!haveX || !haveY || !step || !angle) throw std::runtime_error("a pattern without its start: " + line);
                    const std::int64_t dx = *angle == 0 ? *step : *angle == 180 ? -*step : 0;
                    const std::int64_t dy = *angle == 90 ? *step : *angle == 270 ? -*step : 0;
                    if (dx == 0 && dy == 0) throw std::runtime_error("a pattern off the axes: " + line);
                    for (std::int64_t k = 1; k <= *count; ++k) punch(x + k * dx, y + k * dy);
                    ++program.patterns;
                    haveX = haveY = false;  // where the head stands is the control's matter
                }
                break;
            }
            if (!matched) throw std::runtime_error("a line of no section: " + lines[i]);
        }
    }
    return program;
}

}  // namespace ombrelo::test
