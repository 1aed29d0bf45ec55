// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of our own punch data bodies, as a control would take them: modal X and Y words, the
// selection command in force from the line that carries it. Written apart from the writer, so a
// test can read every punch order back to its hits.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace ombrelo::test
