// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs streamed into the safe writer, one file or a façade's files together.
#include "core/sheet/outputs.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/settings/fragments.h"
#include "engine/write/dies_dxf.h"
#include "engine/write/dxf.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "engine/base/progress.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/write/svg.h"
#include "platform/process.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/safe_file.h"

namespace ombrelo {

// Makes punch data, post programs, DXF, SVG and G-code files for one sheet or for many panels. A
// single file follows one order: a size bound, a ReplacingFile opened with it, the text, then
// Commit. The OutputWriter factories wrap the same bound and write calls as closures that leave
// the commit to their caller; WritePanelFiles runs them over the panels in parallel. Post programs
// are instead made twice, first into counting sinks and then into files. Runs of several files end
// in one CommitTogether, and cancelling is possible only before it. A bound and its text must be
// given the same inputs.
void WritePunchFile(const std::string& path, const std::string& start, const HoleGrid& grid,
                    const PunchConditions& conditions, const PunchDataOptions& options, const std::string& stopPath) {
    const std::size_t bytes = start.size() + PunchBodySizeBound(grid, conditions, options) + FragmentSizeBound(stopPath);
    ReplacingFile file(path, static_cast<long long>(bytes));
    file.Write(start);
    MakePunchBody(file, grid, conditions, options);
    std::string stop;
    ReadFragmentFile(stop, stopPath);
    file.Write(stop);
    file.Commit();
}

DrawingPlace WithDieTexts(DrawingPlace place, const PunchConditions& conditions, const FixingHoles& fixings) {
    // Texts already in the given place are dropped, so a place passed through here twice does not
    // hold each die twice.
    place.dieTexts.clear();
    auto add = [&](const DieEntry& entry) {
        const std::string text = DieLayerText(entry);
        try {
            place.dieTexts.push_back(DxfUnicodeText(Cp932ToUtf8(text)));
        } catch (const std::exception&) {
            place.dieTexts.push_back(text);  // bytes no code page 932 text is made of: as they stand
        }
    };
    for (const DieEntry& entry : conditions.Dies) add(entry);
    if (!fixings.empty()) add(fixings.die);
    return place;
}

// The machine's name is code page 932 text, while the messages and post programs that quote it
// take UTF-8. A name that does not convert must not stop the output or hide the error being
// reported, so the exception ends here.
std::string PressName(const Machine& machine) {
    try {
        return Cp932ToUtf8(machine.name);
    } catch (const std::exception&) {
        return machine.name;  // quoted as it stands
    }
}

// Returns silently when the plan needs no reposition, and otherwise throws. It writes nothing
// itself, so a caller has to call it before opening any punch data file for the message's "nothing
// was written" to hold.
void RefuseRepositions(const ZonePlan& zones, const Machine& machine) {
    if (!zones.NeedsReposition()) return;
    const std::string name = PressName(machine);
    std::string distances;
    // Starts at the second zone: a zone's reposition is the move that leads to it, and the first
    // has none before it. Three zones therefore list two distances, joined by ", " and each with
    // its own "mm".
    for (std::size_t z = 1; z < zones.zones.size(); ++z) {
        if (!distances.empty()) distances += ", ";
        AppendGeneral(distances, zones.zones[z].reposition, ".");
        distances += " mm";
    }
    // What to do instead, after the refusal.
    const std::string advice = " " + Message::Tr("Choose a post that can reposition, such as iso-punch, or a larger press.");
    // One move and several have separate sentences rather than a number put into one, so that each
    // can be translated whole. The singular takes the distance and the press; the plural takes the
    // count first, which shifts the other two places by one.
    if (zones.Repositions() == 1) {
        throw Error(Message::Tr("The sheet needs a reposition of %1 on %2 to be punched whole; punch data framed by the "
                                "start and stop fragments cannot hold one, so nothing was written.",
                                {distances, name}) + advice);
    }
    throw Error(Message::Tr("The sheet needs %1 repositions (%2) on %3 to be punched whole; punch data framed by the "
                            "start and stop fragments cannot hold them, so nothing was written.",
                            {std::to_string(zones.Repositions()), distances, name}) + advice);
}

namespace {

// A null flag means a run that cannot be cancelled. The message promises that no file was written,
// so this may be called only before CommitTogether, never after it.
void ThrowIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel && cancel->load()) throw Cancelled(Message::Tr("Cancelled: no file was written."));
}

// The text after the last "/", or the whole path when it has none: "/out/a.nct" gives "a.nct".
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The parts counted, not written: how many there are and how long each is.
class CountedParts final : public PostParts {
public:
    // Keeps a reference to the path, not a copy, so the string must outlive this object.
    // WritePanelPostFiles sizes its vector of paths once, before the first reference is taken,
    // because growing it would leave these references dangling.
    explicit CountedParts(const std::string& path) : path_(path) {}
    // Parts are numbered from 1. Asking for part 3 first makes the sinks of 1 and 2 as well, so
    // that a sink's index is its part number less one. The sinks are held by pointer, so a
    // reference handed out earlier stays good while the vector grows.
    TextSink& Part(int part) override {
        while (sinks.size() < static_cast<std::size_t>(part)) sinks.push_back(std::make_unique<CountingSink>());
        return *sinks[static_cast<std::size_t>(part - 1)];
    }
    // Gives the same name as FileParts does for the same part, so that a program quoting its
    // files' names has the same length when counted and when written.
    std::string FileName(int part) const override { return BaseName(PartFileName(path_, part)); }
    std::vector<std::unique_ptr<CountingSink>> sinks;

private:
    const std::string& path_;
};

// The parts written for real, each file opened with the size counted for it. Unlike CountedParts,
// each call to Part opens a new file, so the parts must be asked for once each and in rising
// order. The files stay uncommitted here; whoever owns this object commits them.
class FileParts final : public PostParts {
public:
    FileParts(const std::string& path, const CountedParts& sizes) : path_(path), sizes_(sizes) {}
    TextSink& Part(int part) override {
        const auto index = static_cast<std::size_t>(part - 1);
        // A part that was not counted gets -1 in place of a size. This does not arise while both
        // passes are given the same input.
        const long long bytes = index < sizes_.sinks.size() ? static_cast<long long>(sizes_.sinks[index]->Bytes()) : -1;
        // A part the writer has left is complete: on disk and closed, so that a program of many
        // parts never holds a descriptor for each.
        if (!files.empty()) files.back()->Finish();
        paths.push_back(PartFileName(path_, part));
        files.push_back(std::make_unique<ReplacingFile>(paths.back(), bytes));
        return *files.back();
    }
    std::string FileName(int part) const override { return BaseName(PartFileName(path_, part)); }
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<ReplacingFile>> files;

private:
    const std::string& path_;
    const CountedParts& sizes_;
};

// The files NAME-(parts + 1).ext, NAME-(parts + 2).ext, ... that are there, up to the first that
// is not: what an earlier split of the same program into more parts left.
std::vector<std::string> StaleParts(const std::string& path, int parts) {
    std::vector<std::string> stale;
    // The walk starts at part 2 at the lowest, even for a count of 0 or 1. With two parts written
    // and NAME-3 and NAME-4 on disk but no NAME-5, it returns the latter two; a NAME-6 beyond the
    // gap is not looked at.
    for (int part = std::max(parts, 1) + 1;; ++part) {
        const std::string name = PartFileName(path, part);
        std::error_code error;
        // symlink_status does not follow links, so a symbolic link under a part's name is not a
        // regular file: it ends the walk and is not listed for removal. The error code overload
        // makes a name that cannot be examined end the walk too, instead of throwing.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(PathFromUtf8(name), error))) break;
        stale.push_back(name);
    }
    return stale;
}

}  // namespace

// Empty when the numbering never started again, so a caller can test the text itself. The result
// is UTF-8; PostProgramWarning says the same in code page 932.
std::string PostProgramNote(const PostTemplate& post, const PostProgramFacts& facts) {
    if (facts.numberingRestarts == 0) return {};
    return Message::Tr("The line numbers start again at the first number %1 times: the post %2 numbers lines up to %3 "
                       "(MaxLineNumber).",
                       {std::to_string(facts.numberingRestarts), post.name, std::to_string(post.settings.maxLineNumber)});
}

std::optional<SheetWarning> PostProgramWarning(const PostTemplate& post, const PostProgramFacts& facts) {
    if (facts.numberingRestarts == 0) return std::nullopt;
    // The post's name is UTF-8 and may hold characters that code page 932 lacks. Such a name is
    // replaced whole by "?", so that the warning still comes through with its counts.
    const std::string name = FitsCp932(post.name) ? Utf8ToCp932(post.name) : std::string("?");
    return SheetWarning{WarningKind::Post,
                        Message::TrCodePage("The line numbers start again at the first number %1 times: the post %2 numbers lines up to %3 "
                                            "(MaxLineNumber).",
                                            {std::to_string(facts.numberingRestarts), name, std::to_string(post.settings.maxLineNumber)}),
                        {},
                        static_cast<std::int64_t>(facts.numberingRestarts)};
}

// Returns the paths written, in part order. The facts come from the writing pass and are set
// before the commit, so they may be filled in even when the commit then throws.
std::vector<std::string> WritePostFiles(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                                        const PostTemplate& post, const PostValues& values, const PostZones* zones,
                                        PostProgramFacts* facts) {
    // Counted first: the free space is checked for every part before the first byte, and each
    // part's file knows its size.
    CountedParts counted(path);
    // Both passes must get identical arguments: the sizes counted here are the ones the free space
    // is checked against and the files are opened with.
    MakePostProgram(counted, grid, conditions, post, values, zones);
    long long total = 0;
    for (const auto& sink : counted.sinks) total += static_cast<long long>(sink->Bytes());
    CheckFreeSpace(path, total);
    FileParts parts(path, counted);
    const PostProgramFacts made = MakePostProgram(parts, grid, conditions, post, values, zones);
    if (facts) *facts = made;
    // Every part safely on disk before any of them replaces its target, and all of them or none;
    // the parts left from an earlier program of more parts go with them, so that none can be
    // loaded as part of this one.
    std::vector<ReplacingFile*> files;
    for (const auto& file : parts.files) files.push_back(file.get());
    // The stale parts are looked up by the number of parts just written: a program that shrinks
    // from five parts to three hands NAME-4 and NAME-5 over with the commit.
    ReplacingFile::CommitTogether(files, StaleParts(path, static_cast<int>(parts.paths.size())));
    return parts.paths;
}

// Handles panels one after another, since each panel's first program number depends on the number
// of parts before it. The result lists the program files only, not the ready ones. The facts hold
// one entry per panel and are set only after the commit.
std::vector<std::string> WritePanelPostFiles(const std::string& output, const std::vector<PanelSheet>& panels,
                                             const PostTemplate& post, const PostValues& values, const Machine* machine,
                                             const std::vector<ReadyFile>& ready, std::vector<PostProgramFacts>* facts,
                                             const std::atomic<bool>* cancel, std::atomic<std::size_t>* written) {
    ThrowIfCancelled(cancel);
    const std::string press = machine ? PressName(*machine) : std::string();
    // Counted first, panel after panel: the parts of each say where the next one's numbers start.
    std::vector<std::string> paths(panels.size());
    // Each panel has its own copy of the values, holding its program number and note. The second
    // pass reads the same copy, so what was counted is what is written.
    std::vector<PostValues> own(panels.size(), values);
    std::vector<std::unique_ptr<CountedParts>> counted;
    long long total = 0;
    std::uint64_t program = values.program;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ThrowIfCancelled(cancel);
        paths[i] = PartFilePath(output, panels[i].place.Id());
        own[i].program = program;
        // A part's panel says in its head that it only perforates.
        if (panels[i].part) own[i].note = PartPunchNote(*panels[i].part);
        const std::optional<PostZones> zones =
            machine ? std::optional<PostZones>(PostZones{*machine, panels[i].zones, press}) : std::nullopt;
        counted.push_back(std::make_unique<CountedParts>(paths[i]));
        MakePostProgram(*counted.back(), panels[i].grid, panels[i].conditions, post, own[i], zones ? &*zones : nullptr);
        for (const auto& sink : counted.back()->sinks) total += static_cast<long long>(sink->Bytes());
        // With nextProgramPerPart every part uses up a number, otherwise a whole panel uses one.
        // From 100, a first panel of three parts puts the second panel at 103 in the first case
        // and at 101 in the other.
        program += post.settings.nextProgramPerPart ? counted.back()->sinks.size() : 1;
    }
    for (const ReadyFile& file : ready) total += static_cast<long long>(file.second.size());
    // One check for all the panels and ready files together, made before any of them is opened, so
    // a disk too small for the whole run is noticed at the start.
    CheckFreeSpace(output, total);
    std::vector<std::unique_ptr<FileParts>> parts;
    std::vector<ReplacingFile*> files;
    std::vector<std::string> stale, programs;
    std::vector<PostProgramFacts> made(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ThrowIfCancelled(cancel);
        const std::optional<PostZones> zones =
            machine ? std::optional<PostZones>(PostZones{*machine, panels[i].zones, press}) : std::nullopt;
        parts.push_back(std::make_unique<FileParts>(paths[i], *counted[i]));
        made[i] = MakePostProgram(*parts.back(), panels[i].grid, panels[i].conditions, post, own[i], zones ? &*zones : nullptr);
        // FileParts finishes a file only when the next part of the same panel is asked for, so the
        // panel's last one is finished here. Without this, each panel would keep a file open until
        // the commit.
        if (!parts.back()->files.empty()) parts.back()->files.back()->Finish();
        for (const auto& file : parts.back()->files) files.push_back(file.get());
        for (const std::string& path : StaleParts(paths[i], static_cast<int>(parts.back()->paths.size()))) stale.push_back(path);
        programs.insert(programs.end(), parts.back()->paths.begin(), parts.back()->paths.end());
        // Counts panels, not parts: a panel split into four files adds one. Each ready file below
        // adds one as well.
        if (written) written->fetch_add(1);
    }
    std::vector<std::unique_ptr<ReplacingFile>> extras;
    for (const ReadyFile& file : ready) {
        extras.push_back(std::make_unique<ReplacingFile>(file.first, static_cast<long long>(file.second.size())));
        extras.back()->Write(file.second);
        extras.back()->Finish();
        files.push_back(extras.back().get());
        if (written) written->fetch_add(1);
    }
    // The last chance to cancel. All files are finished but none has replaced its target yet.
    ThrowIfCancelled(cancel);
    ReplacingFile::CommitTogether(files, stale);
    if (facts) *facts = std::move(made);
    return programs;
}

// The local day as YYYY-MM-DD, or an empty string when the time cannot be converted or does not
// fit. The usual ten characters and the closing null fit easily in the 16 bytes.
std::string TodayIso() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (!LocalTime(now, local) || std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return "";
    return text;
}

void WriteDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions) {
    ReplacingFile file(path, static_cast<long long>(DxfSizeBound(grid, conditions)));
    MakeDxfText(file, grid, conditions);
    file.Commit();
}

// The place of a sheet's drawing with the clamps' dead zones marked, or an empty place when no
// machine is given. The dead zones are taken once for each zone's offset, so two zones with three
// dead zones each give six rectangles.
DrawingPlace SheetDrawingPlace(const Machine* machine, const ZonePlan& zones) {
    DrawingPlace place;
    if (!machine) return place;
    std::vector<double> offsets;
    for (const Zone& zone : zones.zones) offsets.push_back(zone.offsetX);
    // A plan without zones still has the sheet held in one position, so the clamps are drawn at
    // offset 0.
    if (offsets.empty()) offsets.push_back(0.0);
    for (double offset : offsets) {
        for (const DeadZone& dead : DeadZones(*machine, offset)) place.clamps.push_back({dead.x0, dead.y0, dead.x1, dead.y1});
    }
    return place;
}

OutputWriter PunchFileWriter(std::string start, PunchDataOptions options, std::string stopPath) {
    // The closures share one constant tuple: copies of the writer stay cheap, and calls from
    // several threads read the same data without a lock. The parameters are moved from here, and
    // the bindings of the same names inside the closures refer to the tuple instead.
    auto shared = std::make_shared<const std::tuple<std::string, PunchDataOptions, std::string>>(
        std::move(start), std::move(options), std::move(stopPath));
    OutputWriter writer;
    writer.sizeBound = [shared](const HoleGrid& grid, const PunchConditions& conditions) {
        const auto& [start, options, stopPath] = *shared;
        return start.size() + PunchBodySizeBound(grid, conditions, options) + FragmentSizeBound(stopPath);
    };
    writer.write = [shared](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
        const auto& [start, options, stopPath] = *shared;
        sink.Write(start);
        MakePunchBody(sink, grid, conditions, options);
        std::string stop;
        // The stop fragment is read anew for each file written, so its path must remain readable
        // for the whole run, not just when the writer is made.
        ReadFragmentFile(stop, stopPath);
        sink.Write(stop);
    };
    // A part's panel says in its head that it only perforates.
    writer.placedSizeBound = [shared](const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        const auto& [start, options, stopPath] = *shared;
        // The note goes into a copy, because the shared options are constant and serve the other
        // panels too. The bound and the write each set it in the same way, so the note's length is
        // part of the size.
        PunchDataOptions noted = options;
        if (place.part) noted.note = PartPunchNote(*place.part);
        return start.size() + PunchBodySizeBound(grid, conditions, noted) + FragmentSizeBound(stopPath);
    };
    writer.placedWrite = [shared](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        const auto& [start, options, stopPath] = *shared;
        PunchDataOptions noted = options;
        if (place.part) noted.note = PartPunchNote(*place.part);
        sink.Write(start);
        MakePunchBody(sink, grid, conditions, noted);
        std::string stop;
        ReadFragmentFile(stop, stopPath);
        sink.Write(stop);
    };
    return writer;
}

// Has no placed forms. WritePanelFiles then uses the plain ones even for a panel with a part.
OutputWriter DrawingFileWriter() {
    OutputWriter writer;
    writer.sizeBound = [](const HoleGrid& grid, const PunchConditions& conditions) { return DxfSizeBound(grid, conditions); };
    writer.write = [](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) { MakeDxfText(sink, grid, conditions); };
    return writer;
}

// The plain forms build the die texts themselves, in the bound as well as in the write, so that
// both see the same texts. The placed forms pass on the place they are given.
OutputWriter DiesDrawingFileWriter() {
    OutputWriter writer;
    writer.sizeBound = [](const HoleGrid& grid, const PunchConditions& conditions) {
        return DiesDxfSizeBound(grid, conditions, WithDieTexts({}, conditions, grid.fixings));
    };
    writer.write = [](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
        MakeDiesDxfText(sink, grid, conditions, WithDieTexts({}, conditions, grid.fixings));
    };
    writer.placedSizeBound = [](const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        return DiesDxfSizeBound(grid, conditions, place);
    };
    writer.placedWrite = [](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        MakeDiesDxfText(sink, grid, conditions, place);
    };
    return writer;
}

// The labels are worked out again in each call from the conditions and the grid, since the fixing
// holes belong to the grid and may differ from panel to panel.
OutputWriter SvgFileWriter() {
    OutputWriter writer;
    writer.sizeBound = [](const HoleGrid& grid, const PunchConditions& conditions) {
        return SvgSizeBound(grid, conditions, {}, SvgLabels(conditions, grid));
    };
    writer.write = [](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
        MakeSvgText(sink, grid, conditions, {}, SvgLabels(conditions, grid));
    };
    writer.placedSizeBound = [](const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        return SvgSizeBound(grid, conditions, place, SvgLabels(conditions, grid));
    };
    writer.placedWrite = [](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        MakeSvgText(sink, grid, conditions, place, SvgLabels(conditions, grid));
    };
    return writer;
}

// The settings are shared as constant data by all four closures. The plain forms are the placed
// ones with an empty place.
OutputWriter GcodeFileWriter(CutSettings settings) {
    auto shared = std::make_shared<const CutSettings>(std::move(settings));
    OutputWriter writer;
    writer.sizeBound = [shared](const HoleGrid& grid, const PunchConditions& conditions) {
        return GcodeSizeBound(grid, conditions, *shared, {});
    };
    writer.write = [shared](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions) {
        MakeGcodeText(sink, grid, conditions, *shared, {});
    };
    writer.placedSizeBound = [shared](const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        return GcodeSizeBound(grid, conditions, *shared, place);
    };
    writer.placedWrite = [shared](TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
        MakeGcodeText(sink, grid, conditions, *shared, place);
    };
    return writer;
}

// Puts "-" and the part before the extension: "/out/a.nct" with part "P1" gives "/out/a-P1.nct",
// and with extension ".dxf" "/out/a-P1.dxf". An empty extension keeps the output's own.
std::string PartFilePath(const std::string& output, std::string_view part, std::string_view extension) {
    const std::size_t slash = output.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may belong to a folder: in "/out.d/a" it comes before the name, so the name
    // counts as having no extension and the result is "/out.d/a-P1".
    std::size_t dot = output.rfind('.');
    // A name's leading dot (".nct") is no extension.
    if (dot == std::string::npos || dot <= nameStart) dot = output.size();
    const std::string_view own = std::string_view(output).substr(dot);
    return output.substr(0, dot) + "-" + std::string(part) + std::string(extension.empty() ? own : extension);
}

namespace {

// The sizes checked against the free space all at once: each file alone may fit where all do not.
void CheckRunSpace(const std::string& output, long long bytes) { CheckFreeSpace(output, bytes); }

// Hands every block on to the file, and stops the writer at its next block once the run is
// cancelled, so that a large panel does not hold up the cancel until it is written whole.
class CancellableSink final : public TextSink {
public:
    CancellableSink(TextSink& target, const std::atomic<bool>* cancel) : target_(target), cancel_(cancel) {}
    void Write(std::string_view block) override {
        ThrowIfCancelled(cancel_);
        target_.Write(block);
    }
    // The announced size is passed through without looking at the flag; the next block written
    // does that.
    void Expect(std::size_t bytes) override { target_.Expect(bytes); }

private:
    TextSink& target_;
    const std::atomic<bool>* cancel_;
};

// One more file of `total` made: counted for the window, reported for the page.
void CountWritten(std::atomic<std::size_t>* written, std::atomic<std::size_t>& made, std::size_t total) {
    if (written) written->fetch_add(1);
    // fetch_add returns the count before this file, hence the 1 added: the first file reports 1 of
    // the total. With several threads the reports may arrive out of order, though each number
    // comes once.
    ReportProgress(ProgressStage::Writing, made.fetch_add(1) + 1, total);
}

}  // namespace

// Bounds every panel, checks the space, writes and finishes every file, and commits them together
// at the end. An exception on the way, a cancel included, leaves before the commit, so no target
// has been replaced by then.
void WritePanelFiles(const std::string& output, const OutputWriter& writer, const std::vector<PanelSheet>& panels,
                     const std::vector<ReadyFile>& ready, unsigned jobs, const std::atomic<bool>* cancel,
                     std::atomic<std::size_t>* written) {
    ThrowIfCancelled(cancel);
    std::atomic<std::size_t> made{0};
    const std::size_t fileCount = panels.size() + ready.size();
    std::vector<std::size_t> bounds(panels.size());
    // A part's panel goes through the writer's placed form, with its flat pattern.
    auto placed = [&](std::size_t i) { return panels[i].part && writer.placedWrite; };
    auto placeOf = [&](std::size_t i) {
        DrawingPlace place;
        place.part = panels[i].part;
        return place;
    };
    // Each call fills only its own slot of a vector that is already at full size, so the threads
    // need no lock. The files below are made in the same way.
    ParallelFor(panels.size(), jobs, [&](std::size_t i) {
        bounds[i] = placed(i) ? writer.placedSizeBound(panels[i].grid, panels[i].conditions, placeOf(i))
                              : writer.sizeBound(panels[i].grid, panels[i].conditions);
    });
    long long total = 0;
    for (std::size_t bound : bounds) total += static_cast<long long>(bound);
    for (const ReadyFile& file : ready) total += static_cast<long long>(file.second.size());
    CheckRunSpace(output, total);

    // Panels come first, then the ready files: with three panels and two ready files, slots 0 to 2
    // are the panels' and 3 and 4 the others'.
    std::vector<std::unique_ptr<ReplacingFile>> files(panels.size() + ready.size());
    ParallelFor(panels.size(), jobs, [&](std::size_t i) {
        ThrowIfCancelled(cancel);
        files[i] = std::make_unique<ReplacingFile>(PartFilePath(output, panels[i].place.Id()), static_cast<long long>(bounds[i]));
        CancellableSink cancellable(*files[i], cancel);
        // Without a flag the writer goes straight to the file, which spares a further call for
        // each block.
        TextSink& sink = cancel ? static_cast<TextSink&>(cancellable) : *files[i];
        if (placed(i)) writer.placedWrite(sink, panels[i].grid, panels[i].conditions, placeOf(i));
        else writer.write(sink, panels[i].grid, panels[i].conditions);
        // Finished inside the loop, so that a panel's file is complete before it is counted as
        // written and does not stay open until the commit.
        files[i]->Finish();
        CountWritten(written, made, fileCount);
    });
    for (std::size_t i = 0; i < ready.size(); ++i) {
        auto& file = files[panels.size() + i];
        file = std::make_unique<ReplacingFile>(ready[i].first, static_cast<long long>(ready[i].second.size()));
        file->Write(ready[i].second);
        file->Finish();
        CountWritten(written, made, fileCount);
    }
    ThrowIfCancelled(cancel);
    std::vector<ReplacingFile*> together;
    for (const auto& file : files) together.push_back(file.get());
    ReplacingFile::CommitTogether(together);
}

// The die texts are filled in once, and the same place serves for the bound and the text. Any
// texts in the given place are replaced by those of the conditions and the grid.
void WriteDiesDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                          const DrawingPlace& given) {
    const DrawingPlace place = WithDieTexts(given, conditions, grid.fixings);
    ReplacingFile file(path, static_cast<long long>(DiesDxfSizeBound(grid, conditions, place)));
    MakeDiesDxfText(file, grid, conditions, place);
    file.Commit();
}

void WriteGcodeFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                    const CutSettings& settings, const DrawingPlace& place) {
    ReplacingFile file(path, static_cast<long long>(GcodeSizeBound(grid, conditions, settings, place)));
    MakeGcodeText(file, grid, conditions, settings, place);
    file.Commit();
}

// One label per die in the order of the conditions: the selection command, a space and the
// description, joined in code page 932 and then converted to UTF-8. A text that does not convert
// throws to the caller; there is no fallback as in WithDieTexts.
std::vector<std::string> SvgLabels(const PunchConditions& conditions) {
    std::vector<std::string> labels;
    for (const DieEntry& entry : conditions.Dies)
        labels.push_back(Cp932ToUtf8(std::string(SelectionCommand(entry)) + " " + std::string(DieDescription(entry))));
    return labels;
}

// Adds the fixing holes' die as the last label, marked "FIX", so the labels before it keep the
// positions of their dies. Two dies and fixing holes give three labels.
std::vector<std::string> SvgLabels(const PunchConditions& conditions, const HoleGrid& grid) {
    std::vector<std::string> labels = SvgLabels(conditions);
    const DieEntry& fixing = grid.fixings.die;
    if (!grid.fixings.empty())
        labels.push_back(Cp932ToUtf8("FIX " + std::string(SelectionCommand(fixing)) + " " + std::string(DieDescription(fixing))));
    return labels;
}

void WriteSvgFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    // Made before the file is opened, so a label that fails to convert stops the run before any
    // writing, and the bound counts exactly the labels that are written.
    const std::vector<std::string> labels = SvgLabels(conditions, grid);
    ReplacingFile file(path, static_cast<long long>(SvgSizeBound(grid, conditions, place, labels)));
    MakeSvgText(file, grid, conditions, place, labels);
    file.Commit();
}

}  // namespace ombrelo
