// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's job: the page's fields mapped onto core/ and engine/ as the batch command maps
// its arguments, so that the same options give the same bytes.
#include "web/run.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/options/adjustment_options.h"
#include "core/options/analysis_options.h"
#include "core/options/drawing_options.h"
#include "core/options/panel_options.h"
#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "core/profiles/post_file.h"
#include "core/settings/conditions_rules.h"
#include "core/settings/fragments.h"
#include "core/settings/options.h"
#include "core/settings/settings.h"
#include "core/sheet/facade_layout.h"
#include "core/sheet/outputs.h"
#include "core/sheet/report_output.h"
#include "core/sheet/sheet.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/conditions.h"
#include "engine/grid/picture_adjust.h"
#include "engine/layout/fixing.h"
#include "engine/press/fixing_press.h"
#include "engine/report/left_out.h"
#include "engine/report/sheet_pixels.h"
#include "engine/write/post_cut.h"
#include "platform/codepage.h"
#include "platform/picture_reader.h"
#include "platform/posix_file.h"
#include "platform/profile.h"
#include "platform/safe_file.h"

namespace ombrelo::web {

namespace {

using nlohmann::json;

// A fault of the conditions or the options the page gave, as the batch command's usage errors.
class Refusal : public Error {
public:
    using Error::Error;
};

enum class Kind { PunchData, Drawing, Svg, Gcode, ReportOnly };

std::optional<Kind> KindOf(const std::string& output) {
    const std::string extension = LowerCaseExtension(output);
    if (extension == ".nct") return Kind::PunchData;
    if (extension == ".dxf") return Kind::Drawing;
    if (extension == ".svg") return Kind::Svg;
    if (extension == ".gcode" || extension == ".ngc") return Kind::Gcode;
    return std::nullopt;
}

std::optional<std::string> Text(const json& request, const char* key) {
    const auto found = request.find(key);
    if (found == request.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::string ToCodePage(const char* field, const std::string& utf8) {
    try {
        return Utf8ToCp932(utf8);
    } catch (const Error& e) {
        throw Refusal(std::string(field) + ": " + e.what());
    }
}

struct Answer {
    std::vector<std::string> warnings;
    std::vector<std::string> files;
    std::string report;
    std::optional<json> preview;
};

// The sheet as the batch command's --preview draws it, fitted into fitWidth x fitHeight, as RGBA
// bytes in a file: the holes' coverage is the desktop's own; holes too large to stamp are filled
// by 4 x 4 samples of their outline.
json WritePreview(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, int fitWidth, int fitHeight,
                  bool backlit) {
    const double w = conditions.Width, h = conditions.Height;
    if (!(w > 0.0) || !(h > 0.0) || fitWidth < 1 || fitHeight < 1 || fitWidth > 8192 || fitHeight > 8192)
        throw Refusal("--preview-size needs WxH, each 1 to 8192 pixels");
    const double scale = std::min(fitWidth / w, fitHeight / h);
    const int width = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(h * scale)));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::vector<DieShape> outlines = HoleOutlines(grid, conditions);
    const SheetPixelColours colours = SheetPixelColoursFor(backlit);
    const CoveredSheet covered =
        CoverSheet({pixels.data(), width, height, static_cast<std::size_t>(width)}, &grid, w, h, outlines, scale, 0.0, 0.0, colours);
    for (const auto& [r, c] : covered.large) {
        const DieShape& outline = outlines[grid.levels[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) +
                                                       static_cast<std::size_t>(c)]];
        const double cx = grid.X(r, c) * scale, cy = grid.Y(r) * scale;
        const int x0 = std::max(covered.sheet.left, static_cast<int>(std::floor(cx - outline.sizeX * scale / 2)));
        const int x1 = std::min(covered.sheet.right, static_cast<int>(std::ceil(cx + outline.sizeX * scale / 2)));
        const int y0 = std::max(covered.sheet.top, static_cast<int>(std::floor(cy - outline.sizeY * scale / 2)));
        const int y1 = std::min(covered.sheet.bottom, static_cast<int>(std::ceil(cy + outline.sizeY * scale / 2)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                int inside = 0;
                for (int s = 0; s < 16; ++s) {
                    inside += InsideOutline(outline, (x + (s % 4 + 0.5) / 4 - cx) / scale, (y + (s / 4 + 0.5) / 4 - cy) / scale) ? 1 : 0;
                }
                if (inside == 0) continue;
                std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                std::uint32_t mixed = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int from = static_cast<int>((pixel >> shift) & 0xFFu), to = static_cast<int>((colours.hole >> shift) & 0xFFu);
                    mixed |= static_cast<std::uint32_t>(from + ((to - from) * inside + 8) / 16) << shift;
                }
                pixel = mixed;
            }
        }
    }
    // 0xAARRGGBB to the canvas's R, G, B, A bytes.
    std::string rgba(pixels.size() * 4, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[4 * i] = static_cast<char>((pixels[i] >> 16) & 0xFFu);
        rgba[4 * i + 1] = static_cast<char>((pixels[i] >> 8) & 0xFFu);
        rgba[4 * i + 2] = static_cast<char>(pixels[i] & 0xFFu);
        rgba[4 * i + 3] = static_cast<char>(0xFF);
    }
    WriteFileReplacing(path, rgba);
    return json{{"path", path}, {"width", width}, {"height", height}};
}

void Run(const json& request, Answer& answer) {
    const std::string picturePath = Text(request, "picture").value_or("");
    const std::string settingsPath = Text(request, "settings").value_or("");
    const std::string fragments = Text(request, "fragments").value_or(".");
    const std::string output = Text(request, "output").value_or("");
    const std::optional<std::string> reportFormat = Text(request, "report");
    const bool previewAsked = request.contains("preview");
    if (output.empty() && !reportFormat && !previewAsked) throw Refusal(Message::Tr("no output file given (-o FILE)"));
    const std::optional<Kind> known = output.empty() ? Kind::ReportOnly : KindOf(output);
    const Kind kind = known.value_or(Kind::PunchData);
    const std::string startPath = fragments + "/start.nct";
    const std::string stopPath = fragments + "/stop.nct";

    const ProfileFile ini(settingsPath);
    std::vector<std::string> warnings;
    const PostOptions postOptions = ReadPostOptions(ini, warnings);
    std::optional<PostTemplate> post;
    if (kind == Kind::PunchData || kind == Kind::Gcode) post = ChosenPost(settingsPath, std::nullopt, postOptions);
    if (!known && (!post || LowerCaseExtension(output) != LowerCaseExtension("x" + post->settings.extension))) {
        if (post && LowerCaseExtension("x" + post->settings.extension) != ".nct")
            throw Refusal(Message::Tr("the output file must end in .nct, %1 or .dxf: %2", {post->settings.extension, output}));
        throw Refusal(Message::Tr("the output file must end in .nct or .dxf: %1", {output}));
    }
    const AnalysisOptions analysis = ReadAnalysisOptions(ini, warnings);
    std::vector<DieEntry> dies;
    if (const auto given = request.find("dies"); given != request.end() && given->is_array() && !given->empty()) {
        for (const json& die : *given) {
            const std::string text = die.is_string() ? die.get<std::string>() : "";
            const std::size_t equals = text.find('=');
            if (equals == std::string::npos) throw Refusal(Message::Tr("--die needs DESC=CMD: %1", {text}));
            if (equals == 0 || equals + 1 == text.size())
                throw Refusal(Message::Tr("--die needs a description and a command: %1", {text}));
            dies.push_back(ToCodePage("--die", text));
        }
    } else {
        dies = LoadDieList(ini);
        if (dies.empty()) dies.emplace_back(DefaultDieEntry);
    }
    const PictureAdjustments adjustments = ReadAdjustmentOptions(ini, warnings);
    if (adjustments.tone == ToneRule::Area) {
        if (const auto k = FirstDieWithoutSize(dies)) {
            throw Refusal(Message::Tr("tone by hole area needs the size of every die: die %1 (%2) names no known shape and size",
                                      {std::to_string(*k + 1), Cp932ToUtf8(DieDescription(dies[*k]))}));
        }
    }
    const PanelOptions panels = ReadPanelOptions(ini, warnings);
    DrawingOptions drawing = ReadDrawingOptions(ini, warnings);
    drawing.cut.order = analysis.order;
    drawing.cut.dieOrder = analysis.dieOrder;
    const bool cutting = kind == Kind::Gcode;
    std::string pitch = ini.ReadString("DATA", "Pitch", "10.0");
    if (pitch.empty()) pitch = "10.0";
    if (const auto given = Text(request, "pitch")) pitch = ToCodePage("--pitch", *given);
    const std::string delimiter = ini.ReadString("DATA", "Delimiter", DefaultDelimiter);
    std::optional<std::string> width, height;
    if (const auto given = Text(request, "width")) width = ToCodePage("--width", *given);
    if (const auto given = Text(request, "height")) height = ToCodePage("--height", *given);

    const Raster picture = ReadPictureFileWithoutQt(picturePath);
    const double aspectRatio = static_cast<double>(picture.Width()) / static_cast<double>(picture.Height());

    // The dialog opens with the picture's size and couples the other field to the one typed.
    ConditionFields fields{width.value_or(WholeWithOneDecimal(picture.Width())),
                           height.value_or(WholeWithOneDecimal(picture.Height())), "0.0", "0.0", pitch};
    if (const auto given = Text(request, "centerX")) fields.centerX = ToCodePage("centerX", *given);
    if (const auto given = Text(request, "centerY")) fields.centerY = ToCodePage("centerY", *given);
    const double w = FieldValue(fields.width);
    const double h = FieldValue(fields.height);
    if (width && !height) {
        const auto v = CoupledValue(ChangedField::Width, w, h, aspectRatio);
        if (!v) throw Refusal(Message::Tr("the height that the width %1 gives is out of range", {*Text(request, "width")}));
        fields.height = WholeWithOneDecimal(*v);
    } else if (height && !width) {
        const auto v = CoupledValue(ChangedField::Height, w, h, aspectRatio);
        if (!v) throw Refusal(Message::Tr("the width that the height %1 gives is out of range", {*Text(request, "height")}));
        fields.width = WholeWithOneDecimal(*v);
    }
    OkCheck check;
    check.filledFields = FillEmptyFields(fields, aspectRatio);
    check.width = FieldValue(fields.width);
    check.height = FieldValue(fields.height);
    check.pitch = FieldValue(fields.pitch);
    check.dieCount = dies.size();
    if (const auto message = CheckConditions(check)) throw Refusal(std::string(*message));
    if (!(check.pitch > 0.0) || !std::isfinite(check.pitch))
        throw Refusal(Message::Tr("--pitch must be above 0: %1", {Cp932ToUtf8(pitch)}));

    DialogValues values;
    values.width = fields.width;
    values.height = fields.height;
    values.centerX = fields.centerX;
    values.centerY = fields.centerY;
    values.pitch = fields.pitch;
    values.honeycomb = request.value("honeycomb", false);
    values.dies = dies;
    PunchConditions conditions;
    GetPunchConditions(values, conditions);

    SheetOptions sheet;
    sheet.analysis = analysis;
    sheet.adjustments = adjustments;
    sheet.panels = panels;
    sheet.machine = ReadChosenMachine(ini, analysis.maxHits, warnings);
    sheet.material = ReadChosenMaterial(ini, warnings);
    sheet.strict = ReadOptionFlag(ini, StrictKey, false, warnings);
    sheet.allowPartial = ReadOptionFlag(ini, AllowPartialKey, false, warnings);
    for (const std::string& warning : warnings) answer.warnings.push_back(Cp932ToUtf8(warning));

    if (!panels.fixing.empty()) {
        try {
            LayOutFixingHoles(panels.fixing, conditions.Width, conditions.Height, panels.fixingInset, panels.fixingSpacing);
        } catch (const Error& e) {
            throw Refusal(e.what());
        }
    }
    if (kind != Kind::ReportOnly) {
        const OutputFormat format = kind == Kind::PunchData ? (post ? OutputFormat::Post : OutputFormat::PunchData)
                                    : kind == Kind::Svg     ? OutputFormat::Svg
                                    : kind == Kind::Gcode   ? OutputFormat::Gcode
                                    : drawing.dxfHoles == DxfHoles::Dies ? OutputFormat::DiesDxf
                                                                         : OutputFormat::LevelsDxf;
        if (const auto refusal = UnsupportedFor(sheet, format)) throw Refusal(*refusal);
    }

    const Machine* machine = sheet.machine.machine ? &*sheet.machine.machine : nullptr;
    PunchDataOptions punchOptions;
    punchOptions.delimiter = delimiter;
    punchOptions.decimalSeparator = ".";
    punchOptions.order = analysis.order;
    punchOptions.dieOrder = analysis.dieOrder;
    punchOptions.orderBudget = analysis.orderBudget;
    punchOptions.machine = machine;
    std::ostringstream report;
    constexpr unsigned Jobs = 1;  // the module runs on the page's worker alone
    if (panels.Panels()) {
        if (post) throw Refusal(Message::Tr("a post does not write the panels of a facade yet: leave out the post or the panels"));
        const Facade facade = BuildFacade(picture, conditions, sheet, Jobs);
        LeftOut leftOut;
        for (const PanelSheet& panel : facade.panels) leftOut += panel.leftOut;
        for (const std::string& line : LeftOutMessages(leftOut)) answer.warnings.push_back(line);
        if (kind != Kind::ReportOnly || previewAsked) {
            if (const auto refusal = LeftOutRefusal(leftOut, sheet)) throw Error(*refusal);
        }
        if (machine) {
            for (const PanelSheet& panel : facade.panels) {
                for (const std::string& message : LostFixingMessages(panel.grid.fixings, *machine))
                    answer.warnings.push_back(panel.place.Id() + ": " + Cp932ToUtf8(message));
            }
        }
        if (kind == Kind::PunchData && machine) {
            for (const PanelSheet& panel : facade.panels) RefuseRepositions(panel.zones, *machine);
        }
        if (kind != Kind::ReportOnly) {
            OutputWriter writer;
            if (kind == Kind::PunchData) {
                std::string start;
                ReadFragmentFile(start, startPath);
                writer = PunchFileWriter(std::move(start), punchOptions, stopPath);
            } else if (kind == Kind::Svg) {
                writer = SvgFileWriter();
            } else if (kind == Kind::Gcode) {
                writer = GcodeFileWriter(drawing.cut);
            } else {
                writer = drawing.dxfHoles == DxfHoles::Dies ? DiesDrawingFileWriter() : DrawingFileWriter();
            }
            const std::string pictureName = Text(request, "pictureName").value_or(picturePath);
            const LayoutPicture named{pictureName, picture.Width(), picture.Height()};
            const std::string layoutJson = PartFilePath(output, "layout", ".json");
            const std::string layoutCsv = PartFilePath(output, "layout", ".csv");
            WritePanelFiles(output, writer, facade.panels,
                            {{layoutJson, FacadeLayoutJson(facade, named)}, {layoutCsv, FacadeLayoutCsv(facade)}}, Jobs);
            for (const PanelSheet& panel : facade.panels) answer.files.push_back(PartFilePath(output, panel.place.Id()));
            answer.files.push_back(layoutJson);
            answer.files.push_back(layoutCsv);
        }
        if (cutting) {
            for (const CutRefusal& refusal : CutRefusals(facade.lattice.dies, conditions, drawing.cut)) {
                const bool used = std::any_of(facade.panels.begin(), facade.panels.end(), [&](const PanelSheet& panel) {
                    return panel.grid.counts[refusal.level - 1] > 0;
                });
                if (used) answer.warnings.push_back(Cp932ToUtf8(refusal.message));
            }
            if (!facade.panels.empty()) {
                if (const auto fixing = FixingCutRefusal(facade.panels.front().grid.fixings, drawing.cut))
                    answer.warnings.push_back(Cp932ToUtf8(fixing->message));
            }
        }
        if (reportFormat)
            WritePanelReports(report, facade, adjustments, warnings, *reportFormat == "json" ? ReportFormat::Json : ReportFormat::Text);
        answer.report = report.str();
        return;
    }
    ZonePlan zones;
    LeftOut leftOut;
    const HoleGrid grid = BuildSheetGrid(picture, conditions, sheet, zones, &leftOut);
    // What is left out unasked is said, and refused before anything is written where it must be.
    for (const std::string& line : LeftOutMessages(leftOut)) answer.warnings.push_back(line);
    if (kind != Kind::ReportOnly || previewAsked) {
        if (const auto refusal = LeftOutRefusal(leftOut, sheet)) throw Error(*refusal);
    }
    if (const auto asked = request.find("preview"); asked != request.end() && asked->is_object()) {
        const std::string path = asked->value("path", std::string());
        answer.preview = WritePreview(path, grid, conditions, asked->value("width", 1600), asked->value("height", 1200),
                                      asked->value("backlit", false));
    }
    if (machine) {
        for (const std::string& message : LostFixingMessages(grid.fixings, *machine)) answer.warnings.push_back(Cp932ToUtf8(message));
    }
    if (kind == Kind::PunchData && post) {
        PostValues postValues;
        ReadFragmentFile(postValues.startFragment, startPath);
        ReadFragmentFile(postValues.stopFragment, stopPath);
        postValues.thickness = postOptions.thickness;
        postValues.material = PostMaterialText(postOptions.material, sheet);
        postValues.program = postOptions.program;
        postValues.date = TodayIso();
        postValues.delimiter = delimiter;
        postValues.decimalSeparator = ".";
        postValues.order = analysis.order;
        postValues.dieOrder = analysis.dieOrder;
        postValues.orderBudget = analysis.orderBudget;
        postValues.machine = machine;
        const std::optional<PostZones> press =
            machine ? std::optional<PostZones>(PostZones{*machine, zones, PressName(*machine)}) : std::nullopt;
        answer.files = WritePostFiles(output, grid, conditions, *post, postValues, press ? &*press : nullptr);
    } else if (kind == Kind::PunchData) {
        if (machine) RefuseRepositions(zones, *machine);
        std::string start;
        ReadFragmentFile(start, startPath);
        WritePunchFile(output, start, grid, conditions, punchOptions, stopPath);
        answer.files.push_back(output);
    } else if (kind == Kind::Drawing) {
        if (drawing.dxfHoles == DxfHoles::Dies) WriteDiesDrawingFile(output, grid, conditions, SheetDrawingPlace(machine, zones));
        else WriteDrawingFile(output, grid, conditions);
        answer.files.push_back(output);
    } else if (kind == Kind::Svg) {
        WriteSvgFile(output, grid, conditions, SheetDrawingPlace(machine, zones));
        answer.files.push_back(output);
    } else if (kind == Kind::Gcode) {
        CutSettings cut = drawing.cut;
        if (post) {
            if (post->cut) {
                for (const std::string& warning : post->cut->warnings) answer.warnings.push_back(warning);
            }
            PostValues postValues;
            postValues.thickness = postOptions.thickness;
            postValues.material = PostMaterialText(postOptions.material, sheet);
            postValues.program = postOptions.program;
            postValues.date = TodayIso();
            cut = WithPostCut(cut, *post, grid, conditions, postValues, Utf8Of(PathFromUtf8(output).filename()));
        }
        WriteGcodeFile(output, grid, conditions, cut);
        answer.files.push_back(output);
    }
    std::vector<std::string> refused;
    if (cutting) {
        for (const std::string& message : CutRefusalMessages(grid, conditions, drawing.cut)) {
            refused.push_back(message);
            answer.warnings.push_back(Cp932ToUtf8(message));
        }
    }
    if (reportFormat) {
        AnalysisOptions measured = analysis;
        if (kind == Kind::PunchData && post) measured.positionDecimals = post->settings.decimals;
        SheetReport sheetReport = MakeSheetReport(grid, conditions, measured, warnings, machine, zones);
        if (LeftOutReported(sheet)) sheetReport.leftOut = leftOut;
        if (cutting) sheetReport.cut = SheetReport::Cut{drawing.cut.tool, MeasureCut(grid, conditions, drawing.cut), refused};
        WriteReport(report, sheetReport, adjustments, *reportFormat == "json" ? ReportFormat::Json : ReportFormat::Text);
    }
    answer.report = report.str();
}

}  // namespace

std::string RunJob(const std::string& request) {
    json answer = json::object();
    Answer result;
    try {
        Run(json::parse(request), result);
        answer["ok"] = true;
    } catch (const Refusal& e) {
        answer["ok"] = false;
        answer["usage"] = true;
        answer["error"] = e.what();
    } catch (const std::bad_alloc&) {
        answer["ok"] = false;
        answer["error"] = Message::Tr("out of memory");
    } catch (const std::exception& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    }
    answer["warnings"] = result.warnings;
    answer["files"] = result.files;
    answer["report"] = result.report;
    if (result.preview) answer["preview"] = *result.preview;
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

void SetLanguage(const std::string& code, const std::string& catalogue) {
    if (code != "ja") {
        InstallTranslator({});
        return;
    }
    auto texts = std::make_shared<json>(json::parse(catalogue, nullptr, false));
    Translator translator;
    translator.translate = [texts](const char* english) -> std::string {
        if (texts->is_object()) {
            const auto found = texts->find(english);
            if (found != texts->end() && found->is_string() && !found->get<std::string>().empty()) return found->get<std::string>();
        }
        return english;
    };
    translator.toCodePage = [](const std::string& utf8) { return Utf8ToCp932(utf8); };
    InstallTranslator(std::move(translator));
}

}  // namespace ombrelo::web
