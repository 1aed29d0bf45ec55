// SPDX-License-Identifier: GPL-3.0-or-later
// The two output commands of the main window: punch data framed by the fragments, and DXF.
#include <QApplication>
#include <QLocale>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/left_out_message.h"
#include "app/main_form.h"
#include "app/panel_output.h"
#include "core/settings/fragments.h"
#include "core/settings/options.h"
#include "core/sheet/outputs.h"
#include "core/profiles/post_file.h"
#include "core/settings/settings.h"
#include "core/sheet/sheet.h"
#include "dialog/conditions_dialog.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/press/fixing_press.h"
#include "engine/press/reposition_checks.h"
#include "engine/write/gcode.h"
#include "engine/write/post_cut.h"
#include "engine/write/punch_data.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/qt/busy_cursor.h"
#include "platform/qt/prompts.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {

constexpr std::string_view OutputFolderKey = "OutputFolder";

ConditionsDialog& TheConditionsDialog() {
    if (!SpanForm) throw Error(Message::Tr("The conditions dialog has not been created"));
    return *SpanForm;
}

// The user's decimal separator for the header line; "." where code page 932 cannot hold it.
std::string LocaleDecimalSeparator() {
    const std::string separator = QLocale().decimalPoint().toStdString();
    return FitsCp932(separator) ? Utf8ToCp932(separator) : std::string(".");
}

// The name the save dialog proposes: the picture's with the output's extension, in the picture's
// folder or, once the preview has been used, in the folder of the last output ([OPTION]
// OutputFolder) when it still exists.
std::string ProposedTarget(const std::string& extension) {
    const std::string proposed = ProposedFileName(ImageFileName.toStdString(), extension);
    if (!SpanForm || !SpanForm->PreviewUsed() || !IniFile) return proposed;
    const std::string folder = IniFile->ReadString(OptionSection, OutputFolderKey, "");
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(PathFromUtf8(folder), error)) return proposed;
    return Utf8Of(PathFromUtf8(folder) / PathFromUtf8(FileNameOf(proposed)));
}

// Kept once the preview has been used: where the next save dialog opens.
void NoteOutputFolder(const std::string& path) {
    if (!SpanForm || !SpanForm->PreviewUsed() || !IniFile) return;
    try {
        IniFile->WriteString(OptionSection, OutputFolderKey, Utf8Of(PathFromUtf8(path).parent_path()));
    } catch (const Error&) {
        // A settings file that cannot be written leaves the dialog where it opened before.
    }
}

std::optional<std::string> AskTarget(QWidget* parent, const std::string& extension) {
    const std::string proposed = ProposedTarget("." + extension);
    const std::optional<QString> chosen =
        CurrentPrompts().SaveFile(parent, QString::fromStdString(extension), QString::fromStdString(proposed));
    if (!chosen) return std::nullopt;
    NoteOutputFolder(chosen->toStdString());
    return chosen->toStdString();
}

// The options of the settings file's [OPTION] section; the classic behaviour without one.
SheetOptions CurrentSheetOptions() { return IniFile ? ReadSheetOptions(*IniFile) : SheetOptions{}; }

// The conditions dialog's preview punches the picture while the dialog shows, and no longer.
class PreviewedPicture {
public:
    explicit PreviewedPicture(const Picture& picture) {
        if (SpanForm) SpanForm->SetPreviewPicture(&picture);
    }
    ~PreviewedPicture() {
        if (SpanForm) SpanForm->SetPreviewPicture(nullptr);
    }
    PreviewedPicture(const PreviewedPicture&) = delete;
    PreviewedPicture& operator=(const PreviewedPicture&) = delete;
};

// What the dialog confirmed, with the [OPTION] section as it is then, and the grid built for it.
struct ConfirmedSheet {
    PunchConditions conditions;
    SheetOptions options;
    HoleGrid grid;
    ZonePlan zones;  // of the press chosen; one zone without one
    LeftOut leftOut;  // the holes the grid leaves out, by cause
};

// The dialog, then the grid with the busy cursor once it has closed, and the fixing holes the
// press cannot punch named; nullopt when it was closed without OK. A façade of panels gets no grid
// here: the run that writes its panels builds them.
std::optional<ConfirmedSheet> Confirm(QWidget* parent, const Raster& picture, bool clampZone = true) {
    std::optional<PunchConditions> conditions;
    {
        const PreviewedPicture previewed(picture);
        if (SpanForm) SpanForm->SetKeptSheet(MainForm ? MainForm->KeptSheet() : std::nullopt);
        conditions = AskPunchConditions(TheConditionsDialog(), picture.Width(), picture.Height());
    }
    if (!conditions) return std::nullopt;
    if (SpanForm && MainForm) MainForm->SheetConfirmed(SpanForm->Values(), SpanForm->PreviewUsed());
    std::optional<ConfirmedSheet> sheet;
    {
        BusyCursor busy;
        SheetOptions options = CurrentSheetOptions();
        options.clampZone = clampZone;
        // A part's sheet is its flat blank; one that cannot be folded is told, and nothing made.
        try {
            ResolvePart(*conditions, options);
        } catch (const Error& refusal) {
            // A schedule or drawing that does not read as well.
            CurrentPrompts().MessageBox(parent, QString::fromUtf8(refusal.what()), QStringLiteral("Ombrelo"), MessageIcon::Stop);
            return std::nullopt;
        }
        ZonePlan zones;
        LeftOut leftOut;
        HoleGrid grid = options.panels.Panels() ? HoleGrid{} : BuildSheetGrid(picture, *conditions, options, zones, &leftOut);
        sheet = ConfirmedSheet{std::move(*conditions), std::move(options), std::move(grid), std::move(zones), leftOut};
    }
    // The fixing holes the press cannot punch are left out of every output: named first.
    if (const std::optional<Machine>& machine = sheet->options.machine.machine) {
        QStringList lost;
        for (const std::string& message : LostFixingMessages(sheet->grid.fixings, *machine))
            lost << QString::fromStdString(Cp932ToUtf8(message));
        if (!lost.isEmpty()) CurrentPrompts().MessageBox(parent, lost.join(QLatin1Char('\n')), QStringLiteral("Ombrelo"));
    }
    return sheet;
}

// Writes the output; true when done. A failure is told with the file's name and reason, and the
// old file stays as it was; a file system without room for it goes to the general error report.
// The work runs off the window's thread, which keeps drawing; once it takes longer than a moment
// a progress dialog shows, whose cancel stops it (false, nothing said, the old file as it was).
template <typename Write>
bool WriteOutput(QWidget* parent, Write&& write) {
    try {
        const std::function<void()> work = [&write] { write(); };
        return RunOffWindow(parent, TMainForm::tr("ファイルを作成しています…"), work);
    } catch (const NotEnoughSpace&) {
        throw;
    } catch (const Error& error) {
        CurrentPrompts().MessageBox(parent, QString::fromUtf8(error.what()), QStringLiteral("Ombrelo"),
                                    MessageIcon::Stop);
        return false;
    }
}

// Tells why the options cannot be written as this output yet; true when they cannot.
bool Refused(QWidget* parent, const SheetOptions& options, OutputFormat format) {
    const std::optional<std::string> refusal = UnsupportedFor(options, format);
    if (!refusal) return false;
    CurrentPrompts().MessageBox(parent, QString::fromStdString(*refusal), QStringLiteral("Ombrelo"), MessageIcon::Stop);
    return true;
}

// Whether the messages of success name the files made whatever the options: once the preview
// has been used. Where the options count what is left out they always do.
bool FilesNamed() { return SpanForm && SpanForm->PreviewUsed(); }

// The post the [OPTION] section chooses, read, with the values of its header; nullopt for none.
struct ChosenPostOutput {
    PostTemplate post;
    PostOptions options;
};
std::optional<ChosenPostOutput> CurrentPost() {
    if (!IniFile) return std::nullopt;
    std::vector<std::string> ignored;  // the dialog's options pane marks what it refuses
    PostOptions options = ReadPostOptions(*IniFile, ignored);
    std::optional<PostTemplate> post = ChosenPost(IniFile->Path(), std::nullopt, options);
    if (!post) return std::nullopt;
    return ChosenPostOutput{std::move(*post), std::move(options)};
}

// The post's values for this sheet: the options of its header, the fragments, the order.
PostValues PostValuesFor(const ChosenPostOutput& chosen, const ConfirmedSheet& sheet, std::string start) {
    PostValues values;
    values.startFragment = std::move(start);
    values.thickness = chosen.options.thickness;
    values.material = PostMaterialText(chosen.options.material, sheet.options);
    values.program = chosen.options.program;
    values.date = TodayIso();
    values.delimiter = Delimiter;
    values.decimalSeparator = LocaleDecimalSeparator();
    values.order = sheet.options.analysis.order;
    values.dieOrder = sheet.options.analysis.dieOrder;
    values.orderBudget = sheet.options.analysis.orderBudget;
    if (const std::optional<Machine>& machine = sheet.options.machine.machine) values.machine = &*machine;
    if (sheet.options.pattern) values.note = PartPunchNote(*sheet.options.pattern);
    return values;
}

// The program through the post, in one file or in as many as its MaxLines makes.
void WritePostOutput(QWidget* parent, const ChosenPostOutput& chosen, const ConfirmedSheet& sheet, std::string start) {
    PostValues values = PostValuesFor(chosen, sheet, std::move(start));
    const std::optional<Machine>& machine = sheet.options.machine.machine;
    const std::optional<PostZones> zones =
        machine ? std::optional<PostZones>(PostZones{*machine, sheet.zones, PressName(*machine)}) : std::nullopt;
    // Refused before the save dialog asks where to put what cannot be written.
    CheckPostProgram(chosen.post, values, zones ? &*zones : nullptr);
    if (!TellLeftOut(parent, sheet.leftOut, sheet.options, sheet.zones, sheet.conditions.Width)) return;
    const std::optional<std::string> path = AskTarget(parent, chosen.post.settings.extension.substr(1));
    if (!path) return;
    std::vector<std::string> written;
    PostProgramFacts facts;
    if (!WriteOutput(parent, [&] {
            // The stop fragment is read once the dialog has closed, as without a post.
            ReadFragmentFile(values.stopFragment, StopFileName.toStdString());
            written = WritePostFiles(*path, sheet.grid, sheet.conditions, chosen.post, values, zones ? &*zones : nullptr, &facts);
        }))
        return;
    const std::size_t files = written.size();
    const QString done = files > 1 ? TMainForm::tr("パンチファイルを%1個に分けて作成しました").arg(files)
                                   : TMainForm::tr("パンチファイルを作成しました");
    QString text = WrittenWithLeftOut(done, written, sheet.leftOut, sheet.options, FilesNamed());
    // What the post did to the program: the line numbers started again.
    if (const std::string note = PostProgramNote(chosen.post, facts); !note.empty()) text += QLatin1Char('\n') + QString::fromStdString(note);
    CurrentPrompts().MessageBox(parent, text, QStringLiteral("Ombrelo"));
}

// The panels of the façade, each in its file under the name `path` gives, and the layout beside
// them; nullopt when the run was cancelled. Failures go to the general error report.
std::optional<PanelRunDone> WritePanels(QWidget* parent, const Raster& view, const ConfirmedSheet& sheet, PanelRun run) {
    // The worker reads its own copy: the window keeps handling events while the run goes on, and
    // a picture dropped before the progress dialog blocks the window must not change it.
    const Raster picture = view;
    const LayoutPicture named{ImageFileName.toStdString(), picture.Width(), picture.Height()};
    return RunPanelOutput(parent, picture, named, sheet.conditions, sheet.options, run);
}

// "Panels of 6 (8 files with the layout)", then the files and what the panels left out as one
// sheet's message has them.
QString PanelsWritten(const QString& text, const PanelRunDone& done, const SheetOptions& options) {
    return WrittenWithLeftOut(text.arg(done.panels).arg(done.files), done.paths, done.leftOut, options, FilesNamed());
}

// A façade's panels through the post, as the batch command writes them: each panel's program
// (split where the post's MaxLines says) with the press's repositions, the program numbers
// running on panel after panel, and the layout beside them. What the post did to a program (line
// numbers started again) follows the message.
void WritePanelPostOutput(QWidget* parent, const ChosenPostOutput& chosen, const ConfirmedSheet& confirmed, const Raster& view,
                          std::string start) {
    // A post that repositions may punch the holes under the clamps in a further zone, panel by panel.
    ConfirmedSheet sheet = confirmed;
    sheet.options.clampZone = chosen.post.Has(PostSection::Reposition);
    PanelRun::ThroughPost through{chosen.post, PostValuesFor(chosen, sheet, std::move(start)), nullptr};
    if (const std::optional<Machine>& machine = sheet.options.machine.machine) through.machine = &*machine;
    // Refused before the save dialog where it can be: the program numbers, the sheet's values; a
    // panel's repositions are checked by the run, which builds the panels.
    CheckPostProgram(chosen.post, through.values, nullptr);
    const std::optional<std::string> path = AskTarget(parent, chosen.post.settings.extension.substr(1));
    if (!path) return;
    // The stop fragment is read once the dialog has closed, as for one sheet.
    ReadFragmentFile(through.values.stopFragment, StopFileName.toStdString());
    PanelRun run{*path, OutputWriter{}};
    run.post = std::move(through);
    const std::optional<PanelRunDone> done = WritePanels(parent, view, sheet, std::move(run));
    if (!done) return;
    QString text = PanelsWritten(TMainForm::tr("パネル%1枚分のパンチファイルを作成しました（配置表とあわせて%2ファイル）"), *done, sheet.options);
    for (const std::string& note : done->notes) text += QLatin1Char('\n') + QString::fromStdString(note);
    CurrentPrompts().MessageBox(parent, text, QStringLiteral("Ombrelo"));
}

}  // namespace

void TMainForm::Button_OutputClick() {
    if (!CheckPictureLoaded()) return;
    std::string start;
    ReadFragmentFile(start, StartFileName.toStdString());
    // The classic punch data writes no reposition: the holes under the clamps take no further zone.
    std::optional<ConfirmedSheet> sheet = Confirm(this, ViewPicture(), false);
    if (!sheet) return;
    if (Refused(this, sheet->options, OutputFormat::PunchData)) return;

    std::optional<ChosenPostOutput> post;
    if (!WriteOutput(this, [&] { post = CurrentPost(); })) return;
    if (post) {
        if (Refused(this, sheet->options, OutputFormat::Post)) return;
        if (sheet->options.machine.machine && post->post.Has(PostSection::Reposition) && !sheet->options.panels.Panels()) {
            // A post that repositions may punch them in a further zone.
            BusyCursor busy;
            sheet->options.clampZone = true;
            sheet->grid = BuildSheetGrid(ViewPicture(), sheet->conditions, sheet->options, sheet->zones, &sheet->leftOut);
        }
        // The clamps that grip again over holes punched before a reposition are named first.
        if (const std::optional<Machine>& machine = sheet->options.machine.machine) {
            QStringList over;
            for (const std::string& message :
                 ClampOverHolesMessages(ClampsOverPunchedHoles(sheet->grid, sheet->conditions, *machine, sheet->zones)))
                over << QString::fromStdString(Cp932ToUtf8(message));
            if (!over.isEmpty()) CurrentPrompts().MessageBox(this, over.join(QLatin1Char('\n')), QStringLiteral("Ombrelo"));
        }
        if (sheet->options.panels.Panels()) WritePanelPostOutput(this, *post, *sheet, ViewPicture(), std::move(start));
        else WritePostOutput(this, *post, *sheet, std::move(start));
        return;
    }
    const bool panels = sheet->options.panels.Panels();
    const Machine* machine = sheet->options.machine.machine ? &*sheet->options.machine.machine : nullptr;
    // Refused before the save dialog asks where to put what cannot be written; the panels are
    // checked by their run, which builds them.
    if (machine && !panels) RefuseRepositions(sheet->zones, *machine);
    if (!panels && !TellLeftOut(this, sheet->leftOut, sheet->options, sheet->zones, sheet->conditions.Width)) return;
    const std::optional<std::string> path = AskTarget(this, "nct");
    if (!path) return;
    PunchDataOptions options{Delimiter, LocaleDecimalSeparator()};
    options.order = sheet->options.analysis.order;
    options.dieOrder = sheet->options.analysis.dieOrder;
    options.orderBudget = sheet->options.analysis.orderBudget;
    options.machine = machine;
    if (sheet->options.pattern) options.note = PartPunchNote(*sheet->options.pattern);
    // The stop fragment is read once the body is made: an edit made meanwhile counts for this output.
    const std::string stop = StopFileName.toStdString();
    if (panels) {
        const std::optional<PanelRunDone> done =
            WritePanels(this, ViewPicture(), *sheet, PanelRun{*path, PunchFileWriter(std::move(start), options, stop), machine});
        if (!done) return;
        CurrentPrompts().MessageBox(this, PanelsWritten(tr("パネル%1枚分のパンチファイルを作成しました（配置表とあわせて%2ファイル）"), *done, sheet->options),
                                    QStringLiteral("Ombrelo"));
        return;
    }
    if (!WriteOutput(this, [&] { WritePunchFile(*path, start, sheet->grid, sheet->conditions, options, stop); })) return;
    CurrentPrompts().MessageBox(this, WrittenWithLeftOut(tr("パンチファイルを作成しました"), {*path}, sheet->leftOut, sheet->options, FilesNamed()),
                                QStringLiteral("Ombrelo"));
}

namespace {

// The cutting program's file type, by its tool.
QString GcodeTypeName(CutTool tool) {
    switch (tool) {
        case CutTool::Plasma: return TMainForm::tr("G-code（プラズマ）");
        case CutTool::Router: return TMainForm::tr("G-code（ルーター）");
        case CutTool::Laser: break;
    }
    return TMainForm::tr("G-code（レーザー）");
}

}  // namespace

void TMainForm::Button_dxfClick() {
    if (!CheckPictureLoaded()) return;
    const std::optional<ConfirmedSheet> sheet = Confirm(this, ViewPicture());
    if (!sheet) return;

    // The drawing's file types: the classic one first, and chosen unless [OPTION] DxfHoles says dies.
    enum Type : std::size_t { LevelsDxf, DiesDxf, Svg, CutGcode };
    const std::vector<FileType> types = {{tr("DXF（段階の円）"), QStringLiteral("dxf")},
                                         {tr("DXF（ダイの形・レイヤー）"), QStringLiteral("dxf")},
                                         {QStringLiteral("SVG"), QStringLiteral("svg")},
                                         {GcodeTypeName(sheet->options.drawing.cut.tool), QStringLiteral("gcode")}};
    const DrawingOptions& drawing = sheet->options.drawing;
    const std::string proposed = ProposedTarget(".dxf");
    if (!sheet->options.panels.Panels() &&
        !TellLeftOut(this, sheet->leftOut, sheet->options, sheet->zones, sheet->conditions.Width))
        return;
    const std::optional<ChosenFile> chosen = CurrentPrompts().SaveFileOfType(
        this, types, drawing.dxfHoles == DxfHoles::Dies ? DiesDxf : LevelsDxf, QString::fromStdString(proposed));
    if (!chosen) return;
    NoteOutputFolder(chosen->path.toStdString());
    const OutputFormat format = chosen->type == DiesDxf ? OutputFormat::DiesDxf
                                : chosen->type == Svg   ? OutputFormat::Svg
                                : chosen->type == CutGcode ? OutputFormat::Gcode
                                                             : OutputFormat::LevelsDxf;
    if (Refused(this, sheet->options, format)) return;
    const std::string path = chosen->path.toStdString();
    CutSettings cutting = drawing.cut;  // the tool the options chose: a laser unless told otherwise
    cutting.order = sheet->options.analysis.order;
    cutting.dieOrder = sheet->options.analysis.dieOrder;
    const MachineChoice& press = sheet->options.machine;
    DrawingPlace place = SheetDrawingPlace(press.machine ? &*press.machine : nullptr, sheet->zones);
    place.part = sheet->options.pattern;
    DrawingPlace cutPlace;
    cutPlace.part = sheet->options.pattern;
    if (sheet->options.part) cutting.tabs = sheet->options.part->tabs, cutting.tabWidth = sheet->options.part->tabWidth;
    // A cutter's outputs (the dies' DXF, the SVG, the G-code) keep the holes the press's clamps
    // would strike: the clamps are drawn, not taken out (WithoutPress).
    std::optional<ConfirmedSheet> unclamped;
    if (chosen->type != LevelsDxf && press.machine) {
        unclamped = *sheet;
        unclamped->options = WithoutPress(sheet->options);
        if (!unclamped->options.panels.Panels()) {
            BusyCursor busy;
            // What it leaves out is its own: the clamps' holes are in it.
            unclamped->leftOut = {};
            unclamped->grid = BuildSheetGrid(ViewPicture(), sheet->conditions, unclamped->options, unclamped->zones, &unclamped->leftOut);
        }
    }
    const ConfirmedSheet& drawn = unclamped ? *unclamped : *sheet;
    if (sheet->options.panels.Panels()) {
        if (chosen->type == CutGcode) {
            // A chosen post's [cut] lines would frame the program, and a post frames no façade's yet.
            std::optional<ChosenPostOutput> post;
            if (!WriteOutput(this, [&] { post = CurrentPost(); })) return;
            if (post && Refused(this, sheet->options, OutputFormat::PostGcode)) return;
        }
        // Each panel is a sheet of its own to the writer of the type chosen.
        OutputWriter writer = chosen->type == DiesDxf  ? DiesDrawingFileWriter()
                              : chosen->type == Svg     ? SvgFileWriter()
                              : chosen->type == CutGcode ? GcodeFileWriter(cutting)
                                                        : DrawingFileWriter();
        const std::optional<PanelRunDone> done = WritePanels(this, ViewPicture(), drawn, PanelRun{path, std::move(writer)});
        if (!done) return;
        if (chosen->type == CutGcode) {
            QStringList refused;
            for (const CutRefusal& refusal : CutRefusals(ReadSheetDies(sheet->conditions.Dies), sheet->conditions, cutting)) {
                if (done->holes[refusal.level - 1] > 0) refused << QString::fromStdString(Cp932ToUtf8(refusal.message));
            }
            if (!sheet->options.panels.fixing.empty()) {
                FixingHoles fixing;  // the panels' fixing die, for whether it can be cut
                fixing.die = sheet->options.panels.fixing;
                fixing.shape = ParseDieShape(DieDescription(fixing.die));
                fixing.x = fixing.y = {0.0};
                if (const auto why = FixingCutRefusal(fixing, cutting)) refused << QString::fromStdString(Cp932ToUtf8(why->message));
            }
            if (!refused.isEmpty()) CurrentPrompts().MessageBox(this, refused.join(QLatin1Char('\n')), QStringLiteral("Ombrelo"));
        }
        const QString text = chosen->type == CutGcode ? tr("パネル%1枚分のG-codeファイルを作成しました（配置表とあわせて%2ファイル）")
                             : chosen->type == Svg ? tr("パネル%1枚分のSVGファイルを作成しました（配置表とあわせて%2ファイル）")
                                                   : tr("パネル%1枚分のDXFファイルを作成しました（配置表とあわせて%2ファイル）");
        CurrentPrompts().MessageBox(this, PanelsWritten(text, *done, drawn.options), QStringLiteral("Ombrelo"));
        return;
    }
    std::vector<std::string> postWarnings;  // the lines of the post's [cut] it could not take
    if (!WriteOutput(this, [&] {
            switch (chosen->type) {
                case DiesDxf: WriteDiesDrawingFile(path, drawn.grid, sheet->conditions, place); break;
                case Svg: WriteSvgFile(path, drawn.grid, sheet->conditions, place); break;
                case CutGcode:
                    // The chosen post's [cut] lines open and close the program.
                    if (const std::optional<ChosenPostOutput> post = CurrentPost()) {
                        if (post->post.cut) postWarnings = post->post.cut->warnings;
                        PostValues values;
                        values.thickness = post->options.thickness;
                        values.material = PostMaterialText(post->options.material, sheet->options);
                        values.program = post->options.program;
                        values.date = TodayIso();
                        cutting = WithPostCut(cutting, post->post, drawn.grid, sheet->conditions, values,
                                            Utf8Of(PathFromUtf8(path).filename()));
                    }
                    WriteGcodeFile(path, drawn.grid, sheet->conditions, cutting, cutPlace);
                    break;
                default: WriteDrawingFile(path, sheet->grid, sheet->conditions); break;
            }
        }))
        return;
    if (chosen->type == CutGcode) {
        // The dies it could not cut, named before the file is reported made.
        QStringList refused;
        for (const std::string& warning : postWarnings) refused << QString::fromStdString(warning);
        for (const std::string& message : CutRefusalMessages(drawn.grid, sheet->conditions, cutting))
            refused << QString::fromStdString(Cp932ToUtf8(message));
        if (!refused.isEmpty()) CurrentPrompts().MessageBox(this, refused.join(QLatin1Char('\n')), QStringLiteral("Ombrelo"));
        CurrentPrompts().MessageBox(this, WrittenWithLeftOut(tr("G-codeファイルを作成しました"), {path}, drawn.leftOut, drawn.options, FilesNamed()),
                                    QStringLiteral("Ombrelo"));
    } else if (chosen->type == Svg) {
        CurrentPrompts().MessageBox(this, WrittenWithLeftOut(tr("SVGファイルを作成しました"), {path}, drawn.leftOut, drawn.options, FilesNamed()),
                                    QStringLiteral("Ombrelo"));
    } else {
        CurrentPrompts().MessageBox(this, WrittenWithLeftOut(tr("DXFファイルを作成しました"), {path}, drawn.leftOut, drawn.options, FilesNamed()),
                                    QStringLiteral("Ombrelo"));
    }
}

}  // namespace ombrelo
