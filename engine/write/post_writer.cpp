// SPDX-License-Identifier: GPL-3.0-or-later
// The post-processor's writer: the sections around the hits, the hit lines from word tables
// formatted once per column and row, runs of equal steps as pattern lines, and the split into
// files of at most MaxLines lines.
#include "engine/write/post_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>

#include "engine/base/byte_masks.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/base/portable.h"
#include "engine/write/line_blocks.h"
#include "engine/write/punch_data.h"

namespace ombrelo {

namespace {

// No hole lies there: the next hit line carries both words.
constexpr double NoPosition = -999999.9999;
constexpr std::size_t NumberRoom = 340;
// A written coordinate that does not fit 64 bits as a whole number of its last digit: such a
// hit never joins a pattern.
constexpr std::int64_t NoScaled = std::numeric_limits<std::int64_t>::min();

char* WriteWhole(char* out, std::uint64_t value) { return ToChars(out, out + 24, value).ptr; }

std::string Whole(std::uint64_t value) {
    char buffer[24];
    return std::string(buffer, WriteWhole(buffer, value));
}

// The words of a set of positions as the post writes them, each in a slot of a fixed width (a
// multiple of 16), so a word is copied with a fixed number of 16-byte moves; with the written
// value as a whole number of its last digit, for the patterns.
class PostWords {
public:
    static constexpr std::size_t Chunk = 16;

    PostWords(const std::vector<double>& values, const PostSettings& settings) {
        std::vector<std::string> words;
        words.reserve(values.size());
        scaled_.reserve(values.size());
        char buffer[NumberRoom];
        for (double value : values) {
            words.emplace_back(buffer, WritePostNumber(buffer, value, settings));
            scaled_.push_back(Scaled(value, settings.decimals));
            longest_ = std::max(longest_, words.back().size());
        }
        width_ = std::max<std::size_t>(Chunk, (longest_ + Chunk - 1) / Chunk * Chunk);
        slots_.assign(values.size() * width_, '\0');
        lengths_.resize(values.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            lengths_[i] = static_cast<std::uint16_t>(words[i].size());
            std::memcpy(&slots_[i * width_], words[i].data(), words[i].size());
        }
        // From the last index back: i steps on evenly as far as i + 1 does, where the step from i
        // to i + 1 is the step from i + 1 to i + 2.
        const std::size_t n = scaled_.size();
        std::vector<std::int64_t> steps(n > 0 ? n - 1 : 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (scaled_[i] == NoScaled) exact_ = false;
            if (i + 1 < n && (scaled_[i + 1] == NoScaled || __builtin_sub_overflow(scaled_[i + 1], scaled_[i], &steps[i]))) exact_ = false;
        }
        // A run's first word plus a multiple of its step is taken as far as any word of the row.
        if (exact_ && n > 0) {
            const auto [low, high] = std::minmax_element(scaled_.begin(), scaled_.end());
            std::int64_t span = 0;
            if (__builtin_sub_overflow(*high, *low, &span)) exact_ = false;
        }
        evenUntil_.resize(n);
        for (std::size_t i = n; i-- > 0;) {
            if (i + 1 >= n) evenUntil_[i] = i;
            else if (i + 2 < n && steps[i] == steps[i + 1]) evenUntil_[i] = evenUntil_[i + 1];
            else evenUntil_[i] = i + 1;
        }
    }

    std::size_t Width() const { return width_; }
    char* CopyTo(char* out, std::size_t i) const {
        const char* slot = &slots_[i * width_];
        for (std::size_t k = 0; k < width_; k += Chunk) std::memcpy(out + k, slot + k, Chunk);
        return out + lengths_[i];
    }
    std::int64_t ScaledAt(std::size_t i) const { return scaled_[i]; }
    // The last index e >= i such that the scaled values i, i + 1, ..., e step evenly (by the step
    // from i to i + 1); i itself when i is the last. Meant for words that all scale (Exact).
    std::size_t EvenUntil(std::size_t i) const { return evenUntil_[i]; }
    // Every value written as a whole number of its last digit, and the difference of any two
    // within 64 bits.
    bool Exact() const { return exact_; }

private:
    // The value rounded to `decimals` digits as a whole number of the last one: 12.35 at one
    // decimal is 124 (its stored value lies above 12.35).
    static std::int64_t Scaled(double value, int decimals) {
        char buffer[NumberRoom];
        const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        char digits[NumberRoom];
        std::size_t n = 0;
        for (const char* p = buffer; p != result.ptr; ++p) {
            if (*p != '.') digits[n++] = *p;
        }
        std::int64_t scaled = 0;
        const auto parsed = FromChars(digits, digits + n, scaled);
        if (parsed.ec != std::errc() || parsed.ptr != digits + n || scaled == NoScaled) return NoScaled;
        return scaled;
    }

    std::vector<char> slots_;
    std::vector<std::uint16_t> lengths_;
    std::vector<std::int64_t> scaled_;
    std::vector<std::size_t> evenUntil_;
    bool exact_ = true;
    std::size_t width_ = Chunk;
    std::size_t longest_ = 0;
};

// A whole number of the last digit written as the post writes lengths: 125 at one decimal "12.5".
std::string ScaledNumber(std::int64_t scaled, const PostSettings& settings) {
    const bool negative = scaled < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t unit = 1;
    for (int i = 0; i < settings.decimals; ++i) unit *= 10;
    std::string text = negative ? "-" : "";
    text += Whole(magnitude / unit);
    if (settings.decimals == 0) return text;
    std::string fraction = Whole(magnitude % unit);
    fraction.insert(0, static_cast<std::size_t>(settings.decimals) - fraction.size(), '0');
    if (!settings.trailingZeros) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    }
    return text + "." + fraction;
}

// A hit line's pieces with the program's values put in: what is left to fill per hit.
struct LineOp {
    enum Kind : std::uint8_t { Literal, X, Y, Command, Description, Step, Angle, Count } kind;
    std::string text;  // the literal, or the address of X and Y
};

struct CompiledLine {
    std::vector<LineOp> ops;
    bool numbered = true;
    std::size_t room = 0;  // bytes it may take, beyond the words and the die's texts
};

// One hit to be written: its grid place and, for a pattern, the run.
struct HitPlace {
    std::int32_t level = 0, r = 0, c = 0;
};

struct PatternRun {
    HitPlace first;
    std::size_t more = 0;         // hits after the first
    std::int64_t step = 0;        // as a whole number of the last digit
    int angle = 0;
};

// A part's text with every line ending in CR LF: the writer's LF each made CR LF on the way.
class CrlfSink final : public TextSink {
public:
    explicit CrlfSink(TextSink& sink) : sink_(sink) {}
    void Write(std::string_view block) override {
        std::size_t start = 0;
        for (std::size_t end = block.find('\n'); end != std::string_view::npos; end = block.find('\n', start)) {
            buffer_.append(block.data() + start, end - start);
            buffer_ += "\r\n";
            start = end + 1;
        }
        buffer_.append(block.data() + start, block.size() - start);
        sink_.Write(buffer_);
        buffer_.clear();
    }
    void Expect(std::size_t bytes) override { sink_.Expect(bytes); }

private:
    TextSink& sink_;
    std::string buffer_;
};

class Writer {
public:
    Writer(PostParts& parts, const HoleGrid& grid, const PunchConditions& conditions, const PostTemplate& post,
           const PostValues& values, const PostZones* zones)
        : parts_(parts), grid_(grid), conditions_(conditions), post_(post), settings_(post.settings), values_(values),
          zones_(zones && zones->plan.NeedsReposition() ? zones : nullptr), evenX_(grid.evenRowX, settings_),
          oddX_(grid.oddRowX, settings_), y_(Heights(grid, conditions), settings_) {
        CheckValues();
        patterns_ = settings_.patterns && post.Has(PostSection::Pattern);
        for (std::int32_t count : grid.counts) {
            hits_ += static_cast<std::uint64_t>(std::max(count, 0));
            if (count > 0) ++dies_;
        }
        hits_ += grid.fixings.size();
        if (!grid.fixings.empty()) ++dies_;
        if (post.Uses(Placeholder::Header)) {
            PunchDataOptions head;
            head.delimiter = values.delimiter;
            head.decimalSeparator = values.decimalSeparator;
            head.note = values.note;
            header_ = PunchBodyHead(grid, conditions, head);
        }
        for (std::size_t s = 0; s < PostSectionCount; ++s) sectionLines_[s] = CountLines(static_cast<PostSection>(s));
        blocks_ = std::make_unique<LineBlocks>(LineRoom());
    }

    void Write() {
        BeginPart(1);
        WriteSection(PostSection::Start);
        if (ClassicHits()) {
            WriteClassicHits();
        } else {
            if (grid_.size() > 0) WriteHits();
            FlushRun();
            // With repositions, each zone's fixing holes follow its perforation.
            if (!zones_ || grid_.size() == 0) WriteFixings(std::nullopt);
        }
        WriteSection(PostSection::End);
        blocks_->Flush();
    }

    const PostProgramFacts& Facts() const { return facts_; }

private:
    static std::vector<double> Heights(const HoleGrid& grid, const PunchConditions& conditions) {
        std::vector<double> heights(grid.rowY.size());
        for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = conditions.Height - grid.rowY[r];
        return heights;
    }

    void CheckValues() const { CheckPostProgram(post_, values_, zones_); }

    // --- The values of the placeholders -----------------------------------------------------

    std::string Number(double value) const { return PostNumber(value, settings_); }

    std::uint64_t ProgramOfPart(int part) const {
        return values_.program + (settings_.nextProgramPerPart ? static_cast<std::uint64_t>(part - 1) : 0);
    }

    // The text of a placeholder that does not change from hit to hit.
    std::string Value(Placeholder placeholder) const {
        switch (placeholder) {
            case Placeholder::SheetWidth: return Number(conditions_.Width);
            case Placeholder::SheetHeight: return Number(conditions_.Height);
            case Placeholder::Pitch: return Number(conditions_.Pitch);
            case Placeholder::Thickness: return Number(values_.thickness);
            case Placeholder::Material: return values_.material;
            case Placeholder::Program: return Whole(ProgramOfPart(part_));
            case Placeholder::Date: return values_.date;
            case Placeholder::File: return parts_.FileName(part_);
            case Placeholder::Hits: return Whole(hits_);
            case Placeholder::Dies: return Whole(dies_);
            case Placeholder::Part: return Whole(static_cast<std::uint64_t>(part_));
            case Placeholder::Distance: return Number(distance_);
            case Placeholder::Command: return std::string(SelectionCommand(CurrentDie()));
            case Placeholder::Description: return std::string(DieDescription(CurrentDie()));
            case Placeholder::StartFragment: return values_.startFragment;
            case Placeholder::StopFragment: return values_.stopFragment;
            case Placeholder::Header: return header_;
            case Placeholder::Note: return values_.note.empty() ? std::string() : "(" + values_.note + ")\n";
            default: return {};
        }
    }

    const DieEntry& CurrentDie() const {
        static const DieEntry none;
        if (fixing_) return grid_.fixings.die;
        return currentLevel_ > 0 ? conditions_.Dies[static_cast<std::size_t>(currentLevel_ - 1)] : none;
    }

    // Lines a section writes: one per template line, and those of the texts it brings in whole.
    std::uint64_t CountLines(PostSection section) const {
        std::uint64_t lines = 0;
        for (const TemplateLine& line : SectionLines(post_, section)) {
            if (!line.IsVerbatimOnly()) ++lines;
            for (const TemplatePiece& piece : line.pieces) {
                if (piece.placeholder && IsVerbatim(*piece.placeholder)) {
                    const std::string text = Value(*piece.placeholder);
                    lines += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
                }
            }
        }
        return lines;
    }

    std::uint64_t Lines(PostSection section) const { return sectionLines_[static_cast<std::size_t>(section)]; }

    bool Numbered(const TemplateLine& line) const {
        if (!settings_.lineNumbers || line.IsVerbatimOnly()) return false;
        const TemplatePiece& first = line.pieces.empty() ? TemplatePiece{} : line.pieces.front();
        if (first.placeholder && IsVerbatim(*first.placeholder)) return false;
        return first.placeholder || first.text.empty() || first.text.front() != '%';
    }

    char* WriteLineNumber(char* out) {
        if (settings_.maxLineNumber != 0 && lineNumber_ > settings_.maxLineNumber) {
            lineNumber_ = settings_.lineNumbers->first;
            ++facts_.numberingRestarts;
        }
        *out++ = settings_.lineNumbers->letter;
        out = WriteWhole(out, lineNumber_);
        lineNumber_ += settings_.lineNumbers->step;
        return out;
    }

    // --- Sections written whole: the frame, the tool, the reposition -------------------------

    void WriteSection(PostSection section) {
        std::string text, written;
        for (const TemplateLine& line : SectionLines(post_, section)) {
            written.clear();
            for (const TemplatePiece& piece : line.pieces) {
                written += piece.text;
                if (piece.placeholder) written += Value(*piece.placeholder);
            }
            // A program number ("O" and its digits) opens its line: the control reads no line
            // number before it.
            const bool programLine = written.size() >= 2 && written[0] == 'O' && written[1] >= '0' && written[1] <= '9';
            if (Numbered(line) && !programLine) {
                char number[32];
                text.append(number, WriteLineNumber(number));
            }
            text += written;
            if (!line.IsVerbatimOnly()) text += '\n';
        }
        blocks_->Append(text);
        linesInPart_ += Lines(section);
    }

    // --- Hit lines ---------------------------------------------------------------------------

    // Room a hit line may take while it is composed: its texts, its words at their longest
    // (slot and all), the die's texts, the numbers of a pattern and a line number. {file} may
    // grow by the digits of a part's number.
    std::size_t LineRoom() const {
        const std::size_t word = NumberRoom + std::max({evenX_.Width(), oddX_.Width(), y_.Width()});
        std::size_t room = 0;
        for (PostSection section : {PostSection::FirstHit, PostSection::Hit, PostSection::Pattern}) {
            for (const CompiledLine& line : Compile(section)) {
                std::size_t bytes = 64;
                for (const LineOp& op : line.ops) bytes += op.text.size() + 32 + word + LongestDie();
                room = std::max(room, bytes);
            }
        }
        return room;
    }

    std::size_t LongestDie() const {
        std::size_t longest = 0;
        for (const DieEntry& entry : conditions_.Dies) longest = std::max(longest, entry.size());
        return longest;
    }

    // The hit sections with this part's values put in.
    std::vector<CompiledLine> Compile(PostSection section) const {
        std::vector<CompiledLine> compiled;
        for (const TemplateLine& line : SectionLines(post_, section)) {
            CompiledLine out;
            out.numbered = Numbered(line);
            for (const TemplatePiece& piece : line.pieces) {
                LineOp op{LineOp::Literal, piece.text};
                if (piece.placeholder) {
                    switch (*piece.placeholder) {
                        case Placeholder::X: op.kind = LineOp::X; break;
                        case Placeholder::Y: op.kind = LineOp::Y; break;
                        case Placeholder::Command: op.kind = LineOp::Command; break;
                        case Placeholder::Description: op.kind = LineOp::Description; break;
                        case Placeholder::Step: op.kind = LineOp::Step; break;
                        case Placeholder::Angle: op.kind = LineOp::Angle; break;
                        case Placeholder::Count: op.kind = LineOp::Count; break;
                        default: op.text += Value(*piece.placeholder);
                    }
                }
                if (op.kind == LineOp::Literal && !out.ops.empty() && out.ops.back().kind == LineOp::Literal) {
                    out.ops.back().text += op.text;
                } else if (op.kind != LineOp::Literal || !op.text.empty()) {
                    out.ops.push_back(std::move(op));
                }
            }
            compiled.push_back(std::move(out));
        }
        return compiled;
    }

    // The lines of one hit (or pattern): its X and Y words where they are due.
    void WriteHitLines(const std::vector<CompiledLine>& lines, const HitPlace& hit, const PatternRun* run) {
        const bool shifted = IsShiftedRow(grid_.geometry, hit.r);
        const double x = grid_.X(hit.r, hit.c);
        const double y = grid_.Y(hit.r);
        const bool writeX = !settings_.modal || run || x != lastX_;
        const bool writeY = !settings_.modal || run || y != lastY_;
        const PostWords& xWords = shifted ? oddX_ : evenX_;
        const DieEntry& entry = conditions_.Dies[static_cast<std::size_t>(hit.level - 1)];
        for (const CompiledLine& line : lines) {
            char* out = blocks_->Out();
            if (line.numbered) out = WriteLineNumber(out);
            for (const LineOp& op : line.ops) {
                switch (op.kind) {
                    case LineOp::Literal:
                        std::memcpy(out, op.text.data(), op.text.size());
                        out += op.text.size();
                        break;
                    case LineOp::X:
                        if (!writeX) break;
                        std::memcpy(out, op.text.data(), op.text.size());
                        out = xWords.CopyTo(out + op.text.size(), static_cast<std::size_t>(hit.c));
                        break;
                    case LineOp::Y:
                        if (!writeY) break;
                        std::memcpy(out, op.text.data(), op.text.size());
                        out = y_.CopyTo(out + op.text.size(), static_cast<std::size_t>(hit.r));
                        break;
                    case LineOp::Command: {
                        const std::string_view command = SelectionCommand(entry);
                        std::memcpy(out, command.data(), command.size());
                        out += command.size();
                        break;
                    }
                    case LineOp::Description: {
                        const std::string_view description = DieDescription(entry);
                        std::memcpy(out, description.data(), description.size());
                        out += description.size();
                        break;
                    }
                    case LineOp::Step: {
                        const std::string step = ScaledNumber(run ? run->step : 0, settings_);
                        std::memcpy(out, step.data(), step.size());
                        out += step.size();
                        break;
                    }
                    case LineOp::Angle:
                        out = WriteWhole(out, static_cast<std::uint64_t>(run ? run->angle : 0));
                        break;
                    case LineOp::Count:
                        out = WriteWhole(out, run ? run->more : 0);
                        break;
                }
            }
            *out++ = '\n';
            blocks_->Written(out);
        }
        linesInPart_ += lines.size();
        if (run) {
            // Where a pattern leaves the head is the control's matter: the next line says both.
            lastX_ = lastY_ = NoPosition;
        } else {
            lastX_ = x;
            lastY_ = y;
        }
    }

    // --- The hits after the first of a row, in the rows order ----------------------------------

    // Where a [hit] of one line of X, Y and literals alone follows a hit of the same die in its
    // row, with modal words, no patterns and no MaxLines: only the X word changes (the Y word is
    // the one before, and left out), so the line is its texts and the X word, with no question
    // asked per hit. BeginPart makes the line's two texts.
    bool QuickRowHits() const { return quickLine_ && !patterns_ && settings_.modal && settings_.maxLines == 0; }

    void CompileQuickLine() {
        quickLine_ = false;
        if (hit_.size() != 1) return;
        int xs = 0;
        for (const LineOp& op : hit_.front().ops) {
            if (op.kind == LineOp::X) ++xs;
            else if (op.kind != LineOp::Literal && op.kind != LineOp::Y) return;
        }
        if (xs != 1) return;
        quickBefore_.clear();
        quickAfter_.clear();
        bool afterX = false;
        for (const LineOp& op : hit_.front().ops) {
            if (op.kind == LineOp::X) {
                quickBefore_ += op.text;
                afterX = true;
            } else if (op.kind == LineOp::Literal) {
                (afterX ? quickAfter_ : quickBefore_) += op.text;
            }
        }
        quickAfter_ += '\n';
        quickNumbered_ = hit_.front().numbered;
        quickShort_ = quickBefore_.size() <= 16 && quickAfter_.size() <= 16;
        std::memset(quickBefore16_, 0, 16);
        std::memset(quickAfter16_, 0, 16);
        if (quickShort_) {
            std::memcpy(quickBefore16_, quickBefore_.data(), quickBefore_.size());
            std::memcpy(quickAfter16_, quickAfter_.data(), quickAfter_.size());
        }
        quickLine_ = true;
    }

    void WriteQuickHit(const PostWords& xWords, std::size_t c) {
        char* out = blocks_->Out();
        if (quickNumbered_) out = WriteLineNumber(out);
        // Texts of up to 16 bytes go as one fixed move each, the line room taking what lies past them.
        if (quickShort_) {
            std::memcpy(out, quickBefore16_, 16);
            out = xWords.CopyTo(out + quickBefore_.size(), c);
            std::memcpy(out, quickAfter16_, 16);
        } else {
            std::memcpy(out, quickBefore_.data(), quickBefore_.size());
            out = xWords.CopyTo(out + quickBefore_.size(), c);
            std::memcpy(out, quickAfter_.data(), quickAfter_.size());
        }
        blocks_->Written(out + quickAfter_.size());
    }

    // --- Files -------------------------------------------------------------------------------

    void BeginPart(int part) {
        part_ = part;
        blocks_->Flush();
        if (part > 1 && post_.Uses(Placeholder::Program)) CheckProgramNumber(post_, ProgramOfPart(part));
        sink_ = &parts_.Part(part);
        if (settings_.crlf) {
            crlf_ = std::make_unique<CrlfSink>(*sink_);
            sink_ = crlf_.get();
        }
        blocks_->To(sink_);
        linesInPart_ = 0;
        unitsInPart_ = 0;
        if (settings_.lineNumbers) lineNumber_ = settings_.lineNumbers->first;
        firstHit_ = Compile(PostSection::FirstHit);
        hit_ = Compile(PostSection::Hit);
        pattern_ = Compile(PostSection::Pattern);
        CompileQuickLine();
    }

    // Makes room in this file for a unit of `lines` lines and the lines that end a file; splits
    // when there is none. After a split the die is selected again, which `lines` may grow by.
    void MakeRoom(std::uint64_t (Writer::*linesOfUnit)() const) {
        if (settings_.maxLines == 0) return;
        const std::uint64_t closing = std::max(Lines(PostSection::Split), Lines(PostSection::End));
        if (linesInPart_ + (this->*linesOfUnit)() + closing <= settings_.maxLines) return;
        if (unitsInPart_ > 0) {
            WriteSection(PostSection::Split);
            BeginPart(part_ + 1);
            WriteSection(PostSection::Continue);
            lastX_ = lastY_ = NoPosition;
            toolDue_ = true;
            if (linesInPart_ + (this->*linesOfUnit)() + closing <= settings_.maxLines) return;
        }
        throw Error(Message::Tr("The post %1 cannot keep to MaxLines=%2: a file's frame and one hit take more lines.",
                                {post_.name, Whole(settings_.maxLines)}));
    }

    std::uint64_t HitUnitLines() const {
        return toolDue_ ? Lines(PostSection::Tool) + firstHit_.size() : hit_.size();
    }
    std::uint64_t PatternUnitLines() const { return pattern_.size(); }

    void WriteHit(const HitPlace& hit) {
        MakeRoom(&Writer::HitUnitLines);
        if (toolDue_) {
            WriteSection(PostSection::Tool);
            WriteHitLines(firstHit_, hit, nullptr);
            toolDue_ = false;
        } else {
            WriteHitLines(hit_, hit, nullptr);
        }
        ++unitsInPart_;
    }

    // --- The classic hit lines ----------------------------------------------------------------

    // A post whose hits are the classic program's own (the default [first_hit] and [hit], no
    // [tool], one decimal with its zeros, modal words, no line numbers, patterns, limit or
    // reposition) has them written by the classic writer itself, whose walk is the fastest.
    bool ClassicHits() const {
        return settings_.decimals == 1 && settings_.trailingZeros && settings_.modal && !settings_.lineNumbers &&
               settings_.maxLines == 0 && !patterns_ && !zones_ && SectionLines(post_, PostSection::Tool).empty() &&
               SectionLines(post_, PostSection::FirstHit) == DefaultSectionLines(PostSection::FirstHit) &&
               SectionLines(post_, PostSection::Hit) == DefaultSectionLines(PostSection::Hit);
    }

    // The classic body less its head: every die's hit lines, then the fixing holes'.
    void WriteClassicHits() {
        class HeadSkipped final : public TextSink {
        public:
            HeadSkipped(TextSink& sink, std::size_t head) : sink_(sink), skip_(head) {}
            void Write(std::string_view block) override {
                const std::size_t n = std::min(skip_, block.size());
                skip_ -= n;
                block.remove_prefix(n);
                if (!block.empty()) sink_.Write(block);
            }
            void Expect(std::size_t bytes) override { sink_.Expect(bytes > skip_ ? bytes - skip_ : 0); }

        private:
            TextSink& sink_;
            std::size_t skip_;
        };
        PunchDataOptions options;
        options.delimiter = values_.delimiter;
        options.decimalSeparator = values_.decimalSeparator;
        options.order = values_.order;
        options.dieOrder = values_.dieOrder;
        options.orderBudget = values_.orderBudget;
        options.machine = values_.machine;
        blocks_->Flush();
        HeadSkipped sink(*sink_, PunchBodyHead(grid_, conditions_, options).size());
        MakePunchBody(sink, grid_, conditions_, options);
    }

    // --- The fixing holes, after the perforation ---------------------------------------------

    // As the classic program has them: their die selected on the first, which carries both words,
    // then the words that change. Few, anywhere on the sheet: formatted one by one. With `zone`,
    // only the holes the press punches in that zone (in its frame).
    void WriteFixings(std::optional<std::size_t> zone) {
        const FixingHoles& fixings = grid_.fixings;
        bool any = false;
        for (std::size_t i = 0; i < fixings.size(); ++i) {
            if (zone && (i >= fixings.zone.size() || fixings.zone[i] != *zone)) continue;
            if (!any) {
                fixing_ = true;
                toolDue_ = true;
                lastX_ = lastY_ = NoPosition;
                any = true;
            }
            MakeRoom(&Writer::HitUnitLines);
            if (toolDue_) WriteSection(PostSection::Tool);
            WriteLooseHit(toolDue_ ? firstHit_ : hit_, fixings.x[i], conditions_.Height - fixings.y[i]);
            toolDue_ = false;
            ++unitsInPart_;
        }
        if (!any) return;
        // A perforation die after them is selected again.
        fixing_ = false;
        currentLevel_ = 0;
    }

    void WriteLooseHit(const std::vector<CompiledLine>& lines, double x, double y) {
        const bool writeX = !settings_.modal || x != lastX_;
        const bool writeY = !settings_.modal || y != lastY_;
        std::string text;
        for (const CompiledLine& line : lines) {
            if (line.numbered) {
                char number[32];
                text.append(number, WriteLineNumber(number));
            }
            for (const LineOp& op : line.ops) {
                switch (op.kind) {
                    case LineOp::Literal: text += op.text; break;
                    case LineOp::X:
                        if (writeX) text += op.text + Number(x - offsetX_);
                        break;
                    case LineOp::Y:
                        if (writeY) text += op.text + Number(y);
                        break;
                    case LineOp::Command: text += SelectionCommand(CurrentDie()); break;
                    case LineOp::Description: text += DieDescription(CurrentDie()); break;
                    default: break;  // a pattern's numbers: no pattern is made of fixing holes
                }
            }
            text += '\n';
        }
        blocks_->Append(text);
        linesInPart_ += lines.size();
        lastX_ = x;
        lastY_ = y;
    }

    // --- Patterns ----------------------------------------------------------------------------

    std::int64_t ScaledX(const HitPlace& hit) const {
        return (IsShiftedRow(grid_.geometry, hit.r) ? oddX_ : evenX_).ScaledAt(static_cast<std::size_t>(hit.c));
    }
    std::int64_t ScaledY(const HitPlace& hit) const { return y_.ScaledAt(static_cast<std::size_t>(hit.r)); }

    // A run goes on with a hit `count` steps from its first, on the same line at the same step in
    // the written coordinates and in the grid.
    bool Continues(const HitPlace& hit) const {
        const std::int64_t n = static_cast<std::int64_t>(runCount_);
        return static_cast<std::int64_t>(hit.r) == run_.first.r + n * runDr_ &&
               static_cast<std::int64_t>(hit.c) == run_.first.c + n * runDc_ && Ahead(runX_, n, runStepX_) == ScaledX(hit) &&
               Ahead(runY_, n, runStepY_) == ScaledY(hit);
    }

    // base + n * step, or NoScaled where that leaves 64 bits.
    static std::int64_t Ahead(std::int64_t base, std::int64_t n, std::int64_t step) {
        std::int64_t offset = 0, sum = 0;
        if (__builtin_mul_overflow(n, step, &offset) || __builtin_add_overflow(base, offset, &sum)) return NoScaled;
        return sum;
    }

    void AddToRun(const HitPlace& hit) {
        if (runCount_ > 0 && hit.level == run_.first.level) {
            if (runCount_ == 1) {
                std::int64_t dx = 0, dy = 0;
                const bool usable = ScaledX(hit) != NoScaled && ScaledY(hit) != NoScaled && runX_ != NoScaled &&
                                    runY_ != NoScaled && !__builtin_sub_overflow(ScaledX(hit), runX_, &dx) &&
                                    !__builtin_sub_overflow(ScaledY(hit), runY_, &dy) && dx != NoScaled && dy != NoScaled;
                // Along one axis only, where the control's sum of steps is exact.
                if (usable && ((dx == 0) != (dy == 0))) {
                    runDr_ = hit.r - run_.first.r;
                    runDc_ = hit.c - run_.first.c;
                    runStepX_ = dx;
                    runStepY_ = dy;
                    ++runCount_;
                    return;
                }
            } else if (Continues(hit)) {
                ++runCount_;
                return;
            }
        }
        FlushRun();
        run_.first = hit;
        runX_ = ScaledX(hit);
        runY_ = ScaledY(hit);
        runCount_ = 1;
    }

    HitPlace RunHit(std::size_t i) const {
        const auto k = static_cast<std::int32_t>(i);
        return {run_.first.level, run_.first.r + k * runDr_, run_.first.c + k * runDc_};
    }

    // The run as hits and, where three or more are left with the die selected, one pattern line.
    void FlushRun() {
        std::size_t i = 0;
        while (i < runCount_) {
            const HitPlace hit = RunHit(i);
            if (toolDue_ || runCount_ - i < 3) {
                WriteHit(hit);
                ++i;
                continue;
            }
            MakeRoom(&Writer::PatternUnitLines);
            if (toolDue_) continue;  // split: the die is selected again first
            PatternRun run;
            run.first = hit;
            run.more = runCount_ - i - 1;
            const std::int64_t step = runStepX_ != 0 ? runStepX_ : runStepY_;
            run.step = step < 0 ? -step : step;
            run.angle = runStepX_ > 0 ? 0 : runStepX_ < 0 ? 180 : runStepY_ > 0 ? 90 : 270;
            WriteHitLines(pattern_, hit, &run);
            ++unitsInPart_;
            i = runCount_;
        }
        runCount_ = 0;
    }

    // --- The walk ----------------------------------------------------------------------------

    void OnHit(std::int32_t level, std::int32_t r, std::int32_t c) {
        if (level != currentLevel_) {
            FlushRun();
            currentLevel_ = level;
            toolDue_ = true;
        }
        if (patterns_) {
            AddToRun({level, r, c});
        } else {
            WriteHit({level, r, c});
        }
    }

    // Every zone's hits after its reposition; the zones' X words from where their clamps grip.
    void WriteHits() {
        if (!zones_) {
            WriteGridHits(grid_);
            return;
        }
        const ZonePlan& plan = zones_->plan;
        for (std::size_t z = 0; z < plan.zones.size(); ++z) {
            const HoleGrid zone = ZoneGrid(grid_, conditions_, zones_->machine, plan, z);
            if (z > 0) {
                FlushRun();
                distance_ = plan.zones[z].reposition;
                MakeRoom(&Writer::RepositionUnitLines);
                if (zones_->machine.Parks()) WriteParkMove();
                WriteSection(PostSection::Reposition);
                ++unitsInPart_;
                // The control's position and tool are to be given again in the new grip.
                lastX_ = lastY_ = NoPosition;
                currentLevel_ = 0;
            }
            SetOffset(plan.zones[z].offsetX);
            WriteGridHits(zone);
            FlushRun();
            WriteFixings(z);
        }
    }

    void SetOffset(double offsetX) {
        if (offsetX == offsetX_) return;
        offsetX_ = offsetX;
        auto shifted = [&](const std::vector<double>& x) {
            std::vector<double> out(x.size());
            for (std::size_t c = 0; c < x.size(); ++c) out[c] = x[c] - offsetX;
            return out;
        };
        evenX_ = PostWords(shifted(grid_.evenRowX), settings_);
        oddX_ = PostWords(shifted(grid_.oddRowX), settings_);
    }

    // A reposition, and the park move before it where the press parks the punch.
    std::uint64_t RepositionUnitLines() const {
        return Lines(PostSection::Reposition) + (zones_->machine.Parks() ? Lines(PostSection::Move) : 0);
    }

    // The [move] to the press's park position, in the press's coordinates, both words written.
    void WriteParkMove() {
        const Machine& machine = zones_->machine;
        std::string text;
        for (const TemplateLine& line : SectionLines(post_, PostSection::Move)) {
            std::string written;
            for (const TemplatePiece& piece : line.pieces) {
                written += piece.text;
                if (!piece.placeholder) continue;
                if (*piece.placeholder == Placeholder::X) written += Number(*machine.parkX);
                else if (*piece.placeholder == Placeholder::Y) written += Number(*machine.parkY);
                else written += Value(*piece.placeholder);
            }
            if (Numbered(line)) {
                char number[32];
                text.append(number, WriteLineNumber(number));
            }
            text += written;
            if (!line.IsVerbatimOnly()) text += '\n';
        }
        blocks_->Append(text);
        linesInPart_ += Lines(PostSection::Move);
        lastX_ = lastY_ = NoPosition;
    }

    // A grid's hits in the chosen order, die after die in the plan's order of the dies.
    void WriteGridHits(const HoleGrid& grid) {
        const PunchPlan plan = MakePunchPlan(values_.order, values_.dieOrder, conditions_.Dies, values_.orderBudget, values_.machine);
        if (IsListedOrder(values_.order)) {
            const std::size_t stride = static_cast<std::size_t>(grid.columns);
            for (const std::uint32_t index : ListedOrder(grid, plan)) {
                OnHit(grid.levels[index], static_cast<std::int32_t>(index / stride), static_cast<std::int32_t>(index % stride));
            }
            return;
        }
        for (const std::uint8_t k : PlannedDies(grid, plan)) {
            if (grid.counts[k - 1] <= 0) continue;
            const auto level = static_cast<std::int32_t>(k);
            if (values_.order == PunchOrder::Rows) {
                // Each row's hits of the die as a bit mask: a noisy picture's levels make a test
                // per point a branch no processor predicts.
                const auto columns = static_cast<std::size_t>(grid.columns);
                std::vector<std::uint64_t> mask(MaskWords(columns));
                const bool quick = QuickRowHits();
                for (std::int32_t r = 0; r < grid.rows; ++r) {
                    EqualMasks(grid.levels.data() + static_cast<std::size_t>(r) * columns, columns, &k, 1, mask.data(), mask.size());
                    if (patterns_) {
                        WriteRowRuns(level, r, mask);
                        continue;
                    }
                    bool first = true;
                    std::int32_t last = -1;
                    std::uint64_t quickHits = 0;
                    const PostWords& xWords = IsShiftedRow(grid_.geometry, r) ? oddX_ : evenX_;
                    for (std::size_t w = 0; w < mask.size(); ++w) {
                        for (std::uint64_t m = mask[w]; m != 0; m &= m - 1) {
                            const auto c = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
                            if (first || !quick) {
                                OnHit(level, r, c);
                                first = false;
                                continue;
                            }
                            WriteQuickHit(xWords, static_cast<std::size_t>(c));
                            last = c;
                            ++quickHits;
                        }
                    }
                    if (quickHits > 0) {
                        linesInPart_ += quickHits;
                        unitsInPart_ += quickHits;
                        lastX_ = grid_.X(r, last);
                    }
                }
                continue;
            }
            VisitHits(grid, values_.order, [&](std::int32_t l, std::int32_t r, std::int32_t c, std::size_t) {
                if (l == level) OnHit(level, r, c);
            });
        }
    }

    // A row's hits with patterns on, as OnHit takes them one by one; where the run being made
    // goes along the row a column at a time, the neighbouring hits that carry it on at its step
    // join it at once: the hits up to the first gap in the row, or to where the written X words
    // stop stepping evenly.
    void WriteRowRuns(std::int32_t level, std::int32_t r, const std::vector<std::uint64_t>& mask) {
        const std::size_t columns = static_cast<std::size_t>(grid_.columns);
        const PostWords& xWords = IsShiftedRow(grid_.geometry, r) ? oddX_ : evenX_;
        const bool even = xWords.Exact();
        for (std::size_t c = NextBit(mask, 0, true); c < columns; c = NextBit(mask, c + 1, true)) {
            const auto column = static_cast<std::int32_t>(c);
            if (even && runCount_ >= 2 && run_.first.level == level && runDr_ == 0 && runDc_ == 1 && run_.first.r == r &&
                static_cast<std::size_t>(run_.first.c) + runCount_ == c && ScaledX({level, r, column}) - ScaledX({level, r, column - 1}) == runStepX_) {
                // c carries the run on: so do the hits after it while the row's hits run on
                // without a gap and the words step evenly.
                const std::size_t gap = std::min(columns, NextBit(mask, c, false));
                const std::size_t last = std::min(gap - 1, xWords.EvenUntil(c - 1));
                runCount_ += last - c + 1;
                c = last;
                continue;
            }
            OnHit(level, r, column);
        }
    }

    // The first bit at or after `from` that is set (or clear); the mask's bit count when none is.
    static std::size_t NextBit(const std::vector<std::uint64_t>& mask, std::size_t from, bool set) {
        std::size_t w = from / 64;
        if (w >= mask.size()) return mask.size() * 64;
        std::uint64_t word = (set ? mask[w] : ~mask[w]) & (~std::uint64_t{0} << (from % 64));
        while (word == 0) {
            if (++w == mask.size()) return mask.size() * 64;
            word = set ? mask[w] : ~mask[w];
        }
        return 64 * w + static_cast<std::size_t>(std::countr_zero(word));
    }

    PostParts& parts_;
    const HoleGrid& grid_;
    const PunchConditions& conditions_;
    const PostTemplate& post_;
    const PostSettings& settings_;
    const PostValues& values_;
    const PostZones* zones_;
    PostWords evenX_, oddX_, y_;
    double offsetX_ = 0.0;
    std::unique_ptr<LineBlocks> blocks_;
    TextSink* sink_ = nullptr;  // of the part being written
    std::string header_;
    std::array<std::uint64_t, PostSectionCount> sectionLines_{};
    std::vector<CompiledLine> firstHit_, hit_, pattern_;
    bool quickLine_ = false, quickNumbered_ = false;
    std::string quickBefore_, quickAfter_;  // the [hit] line's texts before and after its X word
    bool quickShort_ = false;                // both within 16 bytes, kept as well in:
    char quickBefore16_[16] = {}, quickAfter16_[16] = {};
    std::uint64_t hits_ = 0, dies_ = 0;
    bool patterns_ = false;

    int part_ = 1;
    std::uint64_t linesInPart_ = 0, unitsInPart_ = 0;
    std::uint64_t lineNumber_ = 0;
    PostProgramFacts facts_;
    std::unique_ptr<TextSink> crlf_;  // the part's sink with CR LF line ends, where the post asks
    double lastX_ = NoPosition, lastY_ = NoPosition;
    double distance_ = 0.0;
    std::int32_t currentLevel_ = 0;
    bool toolDue_ = true;
    bool fixing_ = false;  // writing the fixing holes

    PatternRun run_;
    std::size_t runCount_ = 0;
    std::int32_t runDr_ = 0, runDc_ = 0;
    std::int64_t runX_ = 0, runY_ = 0, runStepX_ = 0, runStepY_ = 0;
};

}  // namespace

void CheckProgramNumber(const PostTemplate& post, std::uint64_t program) {
    if (program >= post.settings.minProgram && program <= post.settings.maxProgram) return;
    throw Error(Message::Tr("The post %1 takes program numbers from %2 to %3 (MinProgram, MaxProgram), not %4.",
                            {post.name, Whole(post.settings.minProgram), Whole(post.settings.maxProgram), Whole(program)}));
}

void CheckPostProgram(const PostTemplate& post, const PostValues& values, const PostZones* zones) {
    if (zones && zones->plan.NeedsReposition() && !post.Has(PostSection::Reposition)) {
        const ZonePlan& plan = zones->plan;
        throw Error(Message::Tr("The post %1 has no [reposition], and this sheet needs %2 of the clamps (the first %3 mm along X) "
                                "on the press %4.",
                                {post.name, std::to_string(plan.Repositions()), PostNumber(plan.zones[1].reposition, post.settings),
                                 zones->pressName}));
    }
    if (zones && zones->plan.NeedsReposition() && zones->machine.Parks() && !post.Has(PostSection::Move)) {
        throw Error(Message::Tr("The post %1 has no [move], and the press %2 takes the punch to its park position (ParkX, ParkY) "
                                "before each reposition.",
                                {post.name, zones->pressName}));
    }
    if (post.Uses(Placeholder::Program)) CheckProgramNumber(post, values.program);
    if (post.Uses(Placeholder::Thickness) && !(values.thickness > 0.0))
        throw Error(Message::Tr("The post %1 writes the sheet's thickness: give it (Thickness, --thickness MM).", {post.name}));
    if (post.Uses(Placeholder::Material) && values.material.empty())
        throw Error(Message::Tr("The post %1 writes the sheet's material: give it (Material, --material TEXT).", {post.name}));
}

char* WritePostNumber(char* out, double value, const PostSettings& settings) {
    if (settings.decimals == 1 && settings.trailingZeros) return WriteOneDecimal(out, value);
    char* end = ToChars(out, out + NumberRoom, value, std::chars_format::fixed, settings.decimals).ptr;
    if (!settings.trailingZeros && settings.decimals > 0) {
        while (end[-1] == '0') --end;
    }
    return end;
}

std::string PostNumber(double value, const PostSettings& settings) {
    char buffer[NumberRoom];
    return std::string(buffer, WritePostNumber(buffer, value, settings));
}

std::string PartFileName(const std::string& name, int part) {
    if (part <= 1) return name;
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : name.size();
    return name.substr(0, cut) + "-" + std::to_string(part) + name.substr(cut);
}

TextSink& StringParts::Part(int part) {
    while (texts.size() < static_cast<std::size_t>(part)) {
        texts.emplace_back();
        sinks_.emplace_back(texts.back());
    }
    return sinks_[static_cast<std::size_t>(part - 1)];
}

std::string StringParts::FileName(int part) const {
    const std::string name = PartFileName(fileName_, part);
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

PostProgramFacts MakePostProgram(PostParts& parts, const HoleGrid& grid, const PunchConditions& conditions,
                                 const PostTemplate& post, const PostValues& values, const PostZones* zones) {
    try {
        Writer writer(parts, grid, conditions, post, values, zones);
        writer.Write();
        return writer.Facts();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the punch data."));
    }
}

}  // namespace ombrelo
