// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data of a post-processor: the program written through the post's template lines,
// with line numbers, patterns and files split to fit the control's memory.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/order/punch_order.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/write/post_template.h"

namespace ombrelo {

// What the program-wide placeholders stand for, beyond the conditions and the grid.
struct PostValues {
    double thickness = 0.0;      // mm; 0: not given, and a post that writes it is refused
    std::string material;        // code page 932; empty: not given, likewise
    std::uint64_t program = 1;   // {program}
    std::string date;            // {date}, YYYY-MM-DD
    std::string startFragment;   // {start.nct}, as the fragment reader gives it
    std::string stopFragment;    // {stop.nct}
    // A comment on the sheet (a part's: that the program only perforates), in {header} after the
    // size line as the classic head has it, and {note} as a line of its own: "(NOTE)". Empty: none.
    std::string note;
    std::string delimiter = "/";          // of the die summary lines in {header}
    std::string decimalSeparator = ".";   // of the sheet sizes in {header}
    // The walk, as the classic writer takes it (PunchDataOptions).
    PunchOrder order = PunchOrder::Rows;
    DieOrder dieOrder = DieOrder::List;
    double orderBudget = DefaultOrderBudget;
    const Machine* machine = nullptr;
};

// Where the files of one program go. The writer asks for part 1, then for each further part in
// turn as it splits; what it handed over so far stays with the parts.
class PostParts {
public:
    virtual ~PostParts() = default;
    virtual TextSink& Part(int part) = 0;
    // {file} of that part: the name of its file, without the folder.
    virtual std::string FileName(int part) const = 0;
};

// The parts as strings, named NAME.ext, NAME-2.ext, ... after `fileName`: for tests and sizes.
class StringParts final : public PostParts {
public:
    explicit StringParts(std::string fileName = "program.nct") : fileName_(std::move(fileName)) {}
    TextSink& Part(int part) override;
    std::string FileName(int part) const override;
    std::deque<std::string> texts;

private:
    std::string fileName_;
    std::deque<StringSink> sinks_;
};

// The name of part `part` of a program written as `name`: the name itself for the first,
// "NAME-2.ext" for the second (the number before the extension), and so on.
std::string PartFileName(const std::string& name, int part);

// The press a program is written for, where it has its zones planned: the grid PlanZones was
// given, the machine and the plan.
struct PostZones {
    const Machine& machine;
    const ZonePlan& plan;
    std::string pressName;  // the machine's name for messages (UTF-8)
};

// Writes the program. With zones, each zone's hits follow the zone's [reposition] (none before
// the first; with a press that parks, a [move] to ParkX, ParkY just before it), written with {distance} the mm the clamps move along the sheet's X from the zone
// before (positive: towards +X); the X words of a zone are measured from where its clamps grip,
// the sheet's X less the zone's offset, so the hits of every zone lie within the table's reach.
// Throws Error, before anything is handed over, when the post needs a value the sheet has not
// got (the thickness, the material), a reposition it has no [reposition] for or a park move it
// has no [move] for; and while
// writing when a line cannot fit MaxLines. The parts written by then are to be thrown away.
// What the writer did that the user is to be told of.
struct PostProgramFacts {
    std::uint64_t numberingRestarts = 0;  // times the line numbers started again (MaxLineNumber)
};
// With SplitPrograms=next, part k is program {program} + k - 1; a part whose number passes
// MaxProgram is refused when it is begun.
PostProgramFacts MakePostProgram(PostParts& parts, const HoleGrid& grid, const PunchConditions& conditions,
                                 const PostTemplate& post, const PostValues& values, const PostZones* zones = nullptr);

// The refusals MakePostProgram makes before anything is written, for a caller that would ask
// where to write first.
void CheckPostProgram(const PostTemplate& post, const PostValues& values, const PostZones* zones);
// A program number outside the post's MinProgram .. MaxProgram is refused (for a post that
// writes {program}).
void CheckProgramNumber(const PostTemplate& post, std::uint64_t program);

// Formats a length as the post writes it: `decimals` digits, the exact value rounded half to
// even, trailing zeros dropped (the point kept) when the post says so. `out` has room for 340.
char* WritePostNumber(char* out, double value, const PostSettings& settings);
std::string PostNumber(double value, const PostSettings& settings);

}  // namespace ombrelo
