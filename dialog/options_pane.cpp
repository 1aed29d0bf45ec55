// SPDX-License-Identifier: GPL-3.0-or-later
// The options pane: fields for every [OPTION] key of the sheet analysis and the adjustments.
#include "dialog/options_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/options/adjustment_options.h"
#include "core/options/analysis_options.h"
#include "core/options/drawing_options.h"
#include "core/settings/conditions_rules.h"
#include "core/settings/language.h"
#include "core/settings/options.h"
#include "core/options/panel_options.h"
#include "core/profiles/post_file.h"
#include "platform/codepage.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/prompts.h"
#include "dialog/preview_texts.h"
#include "engine/base/error.h"
#include "engine/base/message.h"

namespace ombrelo {

namespace {

// The cutting tools in the order the choice lists them.
constexpr std::array<CutTool, 3> CutTools = {CutTool::Laser, CutTool::Plasma, CutTool::Router};

// A profile's title is code page 932, as its file.
QString Utf8(const std::string& cp932) {
    // Bytes that do not convert are shown as they stand rather than keeping the profile out of the
    // list.
    try {
        return QString::fromStdString(Cp932ToUtf8(cp932));
    } catch (const std::exception&) {
        return QString::fromStdString(cp932);
    }
}

// The shortest plain form: 1, 0.1, 1000000.
std::string Plain(double value) {
    // to_chars writes the fewest digits that read back as the same number, with a point whatever
    // the locale. The fixed form has no exponent, so the buffer's 64 characters limit how large a
    // value may be.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Takes the length from the view, which need not end in a zero byte.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct FieldText {
    std::string_view key;
    const char* label;
    const char* unit;
    const char* tip;
};

// Joined to AnalysisNumbers by key in the constructor. A number without a row here gets no field,
// and Store looks up each key of this table with Find, so a row without a number would leave it
// with a null pointer.
const FieldText AnalysisTexts[] = {
    {"Margin", texts::Margin, texts::UnitMm, texts::MarginTip},
    {"MinWeb", texts::MinWeb, texts::UnitMm, texts::MinWebTip},
    {"MinHole", texts::MinHole, texts::UnitMm, texts::MinHoleTip},
    {"HitsPerMinute", texts::HitsPerMinute, texts::UnitHitsPerMinute, texts::HitsPerMinuteTip},
    {"AxisSpeed", texts::AxisSpeed, texts::UnitMetresPerMinute, texts::AxisSpeedTip},
    {"DieChange", texts::DieChange, texts::UnitSeconds, texts::DieChangeTip},
    {"MaxHits", texts::MaxHits, texts::UnitHits, texts::MaxHitsTip},
};

// The place in this table is the index in the Order box, so the box's items have to be added in
// the same order. Load searches it and Options indexes it.
const PunchOrder Orders[] = {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest, PunchOrder::Shortest,
                             PunchOrder::Spread};
constexpr int OrderCount = static_cast<int>(std::size(Orders));

// Takes off spaces and tabs at both ends and nothing else; other white space stays and is judged
// by the reader of the field.
QString Trimmed(const QString& text) {
    QString t = text;
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t'))) t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t'))) t.chop(1);
    return t;
}

}  // namespace

// First fills numbers_ with the description of every number, then builds the tabs, where addNumber
// gives each description its edit and its mark. The order of numbers_ matters later:
// FirstRefusedField goes through it. Nothing may be added once the fields are in use, since Find
// hands out pointers into the vector.
OptionsPane::OptionsPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OptionsPane"));
    const AnalysisOptions analysisDefaults;
    for (const AnalysisNumber& number : AnalysisNumbers) {
        const FieldText* text = nullptr;
        for (const FieldText& candidate : AnalysisTexts) {
            if (candidate.key == number.key) text = &candidate;
        }
        if (!text) continue;
        // The setter keeps the address of the table's entry and not of the loop's variable, so it
        // stays good for as long as the table does.
        const AnalysisNumber* n = &number;
        numbers_.push_back({number.key, text->label, text->unit, text->tip, number.min, number.max,
                            number.get(analysisDefaults), number.whole,
                            [n](SheetOptions& o, double v) { n->set(o.analysis, v); }});
    }
    // Ranges and defaults come from the engine's own constants and structures, so the pane shows
    // the same defaults as options that were never touched.
    const PictureAdjustments adjustmentDefaults;
    numbers_.push_back({"Brightness", texts::Brightness, "", texts::BrightnessTip, MinBrightness, MaxBrightness,
                        adjustmentDefaults.brightness, false, [](SheetOptions& o, double v) { o.adjustments.brightness = v; }});
    numbers_.push_back({"Contrast", texts::Contrast, "", texts::ContrastTip, MinContrast, MaxContrast,
                        adjustmentDefaults.contrast, false, [](SheetOptions& o, double v) { o.adjustments.contrast = v; }});
    numbers_.push_back({"Gamma", texts::Gamma, "", texts::GammaTip, MinGamma, MaxGamma, adjustmentDefaults.gamma, false,
                        [](SheetOptions& o, double v) { o.adjustments.gamma = v; }});
    // The header's values only go into the settings file: the sheet does not depend on them.
    // The thickness goes into the settings file, and with a cavity into the sound of the sheet.
    numbers_.push_back({ThicknessKey, texts::Thickness, texts::UnitMm, texts::ThicknessTip, 0.0, MaxThickness, 0.0, false,
                        [](SheetOptions& o, double v) { o.figures.thickness = v; }});
    // The setter does nothing because no option of the sheet holds the program number; Store
    // writes it from the field's text.
    numbers_.push_back({ProgramKey, texts::ProgramNumber, "", texts::ProgramNumberTip, 0.0, MaxProgram, 1.0, true,
                        [](SheetOptions&, double) {}});
    // The cutting program's numbers, with the reader's ranges; the tool is a choice of its own.
    const CutSettings cutDefaults;
    const FieldText cutTexts[] = {
        {"Kerf", texts::Kerf, texts::UnitMm, texts::KerfTip},
        {"Feed", texts::Feed, texts::UnitMmPerMinute, texts::FeedTip},
        {"Pierce", texts::Pierce, texts::UnitSeconds, texts::PierceTip},
    };
    // Goes through the reader's table, so the fields come in its order and with its limits; the
    // text is found by key.
    for (const CutNumber& number : CutNumbers) {
        for (const FieldText& text : cutTexts) {
            if (text.key != number.key) continue;
            const CutNumber* n = &number;
            numbers_.push_back({number.key, text.label, text.unit, text.tip, number.min, number.max, cutDefaults.*number.value,
                                false, [n](SheetOptions& o, double v) { o.drawing.cut.*n->value = v; }});
        }
    }
    // The panels' numbers, with the ranges the settings file's reader takes.
    const PanelOptions panelDefaults;
    const FieldText panelTexts[] = {
        {"Joint", texts::Joint, texts::UnitMm, texts::JointTip},
        {"FixingInset", texts::FixingInset, texts::UnitMm, texts::FixingInsetTip},
        {"FixingSpacing", texts::FixingSpacing, texts::UnitMm, texts::FixingSpacingTip},
        {"FixingClear", texts::FixingClear, texts::UnitMm, texts::FixingClearTip},
        {"KeepOutClear", texts::KeepOutClear, texts::UnitMm, texts::KeepOutClearTip},
    };
    for (const PanelNumber& number : PanelNumbers) {
        for (const FieldText& text : panelTexts) {
            if (text.key != number.key) continue;
            const PanelNumber* n = &number;
            numbers_.push_back({number.key, text.label, text.unit, text.tip, number.min, number.max, number.get(panelDefaults),
                                false, [n](SheetOptions& o, double v) { n->set(o.panels, v); }});
        }
    }

    // The part's numbers, in [PART].
    const PartSpec partDefaults;
    // Like the other setters of the part, this one does nothing while the options have no part.
    // Options therefore calls them again once it has made one.
    numbers_.push_back({"Flange", texts::Flange, texts::UnitMm, texts::FlangeTip, 0.01, MaxPartSide, DefaultFlange, false,
                        [](SheetOptions& o, double v) {
                            // One depth is spread over the folds the form has, so the form has to
                            // be set before this setter runs.
                            if (o.part) o.part->spec.flanges = FormFlanges(o.part->spec.form, v);
                        },
                        nullptr, nullptr, PartSection});
    numbers_.push_back({"BendRadius", texts::BendRadius, texts::UnitMm, texts::BendRadiusTip, 0.0, MaxBendRadius,
                        partDefaults.radius, false, [](SheetOptions& o, double v) {
                            if (o.part) o.part->spec.radius = v;
                        },
                        nullptr, nullptr, PartSection});
    numbers_.push_back({"BendAngle", texts::BendAngle, texts::UnitDegrees, texts::BendAngleTip, MinBendAngle, MaxBendAngle,
                        partDefaults.angle, false, [](SheetOptions& o, double v) {
                            if (o.part) o.part->spec.angle = v;
                        },
                        nullptr, nullptr, PartSection});
    numbers_.push_back({"KFactor", texts::KFactor, "", texts::KFactorTip, MinKFactor, MaxKFactor, partDefaults.kFactor, false,
                        [](SheetOptions& o, double v) {
                            if (o.part) o.part->spec.kFactor = v;
                        },
                        nullptr, nullptr, PartSection});
    // Has a field of its own but no key of its own when stored: Store writes the size behind the
    // shape in the Relief key, and Load takes it from there.
    numbers_.push_back({"ReliefSize", texts::ReliefSize, texts::UnitMm, texts::ReliefSizeTip, 0.01, MaxPartSide, 5.0, false,
                        [](SheetOptions& o, double v) {
                            if (o.part) o.part->spec.reliefSize = v;
                        },
                        nullptr, nullptr, PartSection});

    // Four tabs, each with its fields in two columns, so that none is squeezed at the dialog's
    // least height and the report above keeps its room.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("OptionTabs"));
    Tabs->setDocumentMode(true);
    layout->addWidget(Tabs);
    auto* punching = new QWidget(Tabs);
    auto* picture = new QWidget(Tabs);
    auto* output = new QWidget(Tabs);
    output->setObjectName(QStringLiteral("OutputGroup"));
    auto* panels = new QWidget(Tabs);
    panels->setObjectName(QStringLiteral("PanelsGroup"));
    Tabs->addTab(punching, texts::Tr(texts::PunchingGroup));
    Tabs->addTab(picture, texts::Tr(texts::PictureGroup));
    Tabs->addTab(output, texts::Tr(texts::OutputGroup));
    Tabs->addTab(panels, texts::Tr(texts::PanelsGroup));
    auto* part = new QWidget(Tabs);
    part->setObjectName(QStringLiteral("PartGroup"));
    Tabs->addTab(part, texts::Tr(texts::PartGroup));
    // The help's topic of each tab.
    SetHelpContext(punching, 91);
    SetHelpContext(picture, 92);
    SetHelpContext(output, 93);
    SetHelpContext(panels, 94);
    // Per page a left and a right column, and below them a row across the page.
    struct Page {
        QGridLayout* left;
        QGridLayout* right;
        QVBoxLayout* below;
    };
    std::vector<QGridLayout*> grids;
    auto makePage = [&grids](QWidget* page) {
        auto* rows = new QVBoxLayout(page);
        rows->setContentsMargins(6, 4, 6, 4);
        rows->setSpacing(2);
        auto* columns = new QHBoxLayout;
        columns->setSpacing(12);
        rows->addLayout(columns);
        Page made{new QGridLayout, new QGridLayout, new QVBoxLayout};
        // The edit column takes the spare width in both grids, and the equal stretch keeps the two
        // halves of the page alike.
        for (QGridLayout* grid : {made.left, made.right}) {
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setHorizontalSpacing(4);
            grid->setVerticalSpacing(2);
            grid->setColumnStretch(1, 1);
            columns->addLayout(grid, 1);
            grids.push_back(grid);
        }
        rows->addLayout(made.below);
        rows->addStretch(1);
        return made;
    };
    const Page punchingPage = makePage(punching), picturePage = makePage(picture), outputPage = makePage(output),
               panelsPage = makePage(panels), partPage = makePage(part);
    // Ten digits in the present font, so the fields grow with the font; most fields may shrink to
    // half of it.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));

    // The unit is the last argument and may be empty, which is why the result is trimmed.
    auto tip = [](const NumberField& field) {
        const QString unit = texts::Tr(field.unit);
        return texts::Tr(field.whole ? texts::WholeRangeTip : texts::RangeTip)
            .arg(texts::Tr(field.tip), Q(Plain(field.min)), Q(Plain(field.max)), unit)
            .trimmed();
    };
    // rowCount() is 1 for an empty grid.
    auto nextRow = [](QGridLayout* grid) { return grid->count() == 0 ? 0 : grid->rowCount(); };
    // A choice spans the unit's and the mark's columns too.
    auto addRow = [nextRow](QGridLayout* grid, QWidget* page, const QString& label, QWidget* field, const QString& tooltip,
                            int span = 1) {
        // The row is taken before the widgets go in, since adding the caption changes what nextRow
        // would return. It is given back so that the caller can put the unit and the mark beside
        // the field.
        const int row = nextRow(grid);
        auto* caption = new QLabel(label, page);
        caption->setBuddy(field);
        caption->setToolTip(tooltip);
        field->setToolTip(tooltip);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, 1, span);
        return row;
    };
    // The red mark beside a field, shown while its value is refused.
    auto makeMark = [](QWidget* page, const QString& tooltip) {
        auto* mark = new QLabel(texts::Tr(texts::Refused), page);
        mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        mark->setToolTip(tooltip);
        // The column keeps its width while the mark is hidden, so nothing moves when it shows.
        QSizePolicy keep = mark->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(keep);
        mark->hide();
        return mark;
    };
    // Looks the description up by key and fills in its edit and mark; a key that is not in
    // numbers_ adds nothing. Each description needs exactly one such call, because MarkRefused and
    // Read follow both pointers without a test.
    auto addNumber = [&](QGridLayout* grid, QWidget* page, std::string_view key) {
        for (NumberField& field : numbers_) {
            if (field.key != key) continue;
            field.edit = new QLineEdit(page);
            field.edit->setObjectName(QLatin1String(key.data(), static_cast<qsizetype>(key.size())));
            field.edit->setMinimumWidth(fieldWidth / 2);
            field.edit->setMaximumWidth(fieldWidth);
            // The text is set before textChanged is connected. Otherwise MarkRefused would run
            // while later fields still have no mark.
            field.edit->setText(Q(Plain(field.defaultValue)));
            const int row = addRow(grid, page, texts::Tr(field.label), field.edit, tip(field));
            if (field.unit[0] != '\0') grid->addWidget(new QLabel(texts::Tr(field.unit), page), row, 2);
            field.mark = makeMark(page, texts::Tr(texts::RefusedTip).arg(Q(Plain(field.min)), Q(Plain(field.max))));
            grid->addWidget(field.mark, row, 3);
            connect(field.edit, &QLineEdit::textChanged, this, [this] {
                MarkRefused();
                emit Changed();
            });
        }
    };
    auto addCheck = [&](QGridLayout* grid, QWidget* page, const char* label, const char* tooltip) {
        auto* box = new QCheckBox(texts::Tr(label), page);
        box->setToolTip(texts::Tr(tooltip));
        grid->addWidget(box, nextRow(grid), 0, 1, 4);
        connect(box, &QCheckBox::toggled, this, &OptionsPane::Changed);
        return box;
    };
    // A text field of its own, with its mark.
    // Without a unit, the field may take the unit's column too.
    auto addText = [&](QGridLayout* grid, QWidget* page, const char* name, const char* label, const char* unit,
                       const QString& tooltip, QLabel*& mark) {
        // The mark is handed back through the reference because the field is not in numbers_;
        // MarkRefused treats these fields by name. The field starts empty, and any text set before
        // the pane is complete has to be set with its signals blocked.
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(fieldWidth / 2);
        edit->setMaximumWidth(fieldWidth);
        const int row = addRow(grid, page, texts::Tr(label), edit, tooltip, unit[0] == '\0' ? 2 : 1);
        if (unit[0] != '\0') grid->addWidget(new QLabel(texts::Tr(unit), page), row, 2);
        mark = makeMark(page, {});
        grid->addWidget(mark, row, 3);
        connect(edit, &QLineEdit::textChanged, this, [this] {
            MarkRefused();
            emit Changed();
        });
        return edit;
    };

    // Punching: the order and the press, the margin and the report's limits; the time's figures.
    Order = new QComboBox(punching);
    Order->setObjectName(QStringLiteral("Order"));
    // Added in the order of the Orders table, and before the connection below, so that filling the
    // box does not send Changed.
    Order->addItems({texts::Tr(texts::OrderRows), texts::Tr(texts::OrderSerpentine), texts::Tr(texts::OrderNearest),
                     texts::Tr(texts::OrderShortest), texts::Tr(texts::OrderSpread)});
    addRow(punchingPage.left, punching, texts::Tr(texts::Order), Order, texts::Tr(texts::OrderTip), 3);
    connect(Order, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    Machine = new QComboBox(punching);
    Machine->setObjectName(QStringLiteral("Machine"));
    // Index 0 stays "none"; the profile at place i of machines_ is item i + 1. Load fills in the
    // rest.
    Machine->addItem(texts::Tr(texts::MachineNone));
    addRow(punchingPage.left, punching, texts::Tr(texts::Machine), Machine, texts::Tr(texts::MachineTip), 3);
    connect(Machine, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    MaterialProfile = new QComboBox(punching);
    MaterialProfile->setObjectName(QStringLiteral("MaterialProfile"));
    MaterialProfile->addItem(texts::Tr(texts::MachineNone));
    addRow(punchingPage.left, punching, texts::Tr(texts::MaterialProfile), MaterialProfile, texts::Tr(texts::MaterialProfileTip), 3);
    // The profile is read before Changed goes out, so that whoever asks for Options in answer
    // finds the new material in material_.
    connect(MaterialProfile, &QComboBox::currentIndexChanged, this, [this] {
        ReadChosenMaterialProfile();
        emit Changed();
    });
    AllowPartial = addCheck(punchingPage.left, punching, texts::AllowPartial, texts::AllowPartialTip);
    AllowPartial->setObjectName(QStringLiteral("AllowPartial"));
    for (std::string_view key : {"Margin", "MinWeb", "MinHole"}) addNumber(punchingPage.left, punching, key);
    for (std::string_view key : {"HitsPerMinute", "AxisSpeed", "DieChange", "MaxHits"}) addNumber(punchingPage.right, punching, key);

    // Picture: the tone on the left, the switches on the right, the language across.
    for (std::string_view key : {"Brightness", "Contrast", "Gamma"}) addNumber(picturePage.left, picture, key);
    Sampling = new QComboBox(picture);
    Sampling->setObjectName(QStringLiteral("Sampling"));
    Sampling->addItems({texts::Tr(texts::SamplingPoint), texts::Tr(texts::SamplingArea)});
    addRow(picturePage.left, picture, texts::Tr(texts::Sampling), Sampling, texts::Tr(texts::SamplingTip), 3);
    connect(Sampling, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    Fit = new QComboBox(picture);
    Fit->setObjectName(QStringLiteral("Fit"));
    // The items stand in the order of FitMode's values, 0 to 3, because Load and Options convert
    // between index and mode by a cast.
    Fit->addItems({texts::Tr(texts::FitClassic), texts::Tr(texts::FitCrop), texts::Tr(texts::FitWhole), texts::Tr(texts::FitStretch)});
    addRow(picturePage.left, picture, texts::Tr(texts::Fit), Fit, texts::Tr(texts::FitTip), 3);
    connect(Fit, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    Invert = addCheck(picturePage.right, picture, texts::Invert, texts::InvertTip);
    Diffusion = addCheck(picturePage.right, picture, texts::Diffusion, texts::DiffusionTip);
    ToneByArea = addCheck(picturePage.right, picture, texts::ToneByArea, texts::ToneByAreaTip);
    auto* languageRow = new QWidget(picture);
    auto* languageLayout = new QHBoxLayout(languageRow);
    languageLayout->setContentsMargins(0, 4, 0, 0);
    auto* languageCaption = new QLabel(texts::Tr(texts::Language), languageRow);
    // Not connected to Changed, as the language alters nothing in the sheet; Store reads the box
    // directly.
    Language = new QComboBox(languageRow);
    Language->setObjectName(QStringLiteral("Language"));
    // The names of the languages are those languages' own.
    Language->addItems({texts::Tr(texts::LanguageJapanese), QStringLiteral("English")});
    for (QWidget* widget : {static_cast<QWidget*>(languageCaption), static_cast<QWidget*>(Language)})
        widget->setToolTip(texts::Tr(texts::LanguageTip));
    languageLayout->addWidget(languageCaption);
    languageLayout->addWidget(Language);
    languageLayout->addWidget(new QLabel(texts::Tr(texts::LanguageNextStart), languageRow));
    languageLayout->addStretch(1);
    picturePage.below->addWidget(languageRow);

    // Output: the post and the values of its header.
    Post = new QComboBox(output);
    Post->setObjectName(QStringLiteral("Post"));
    // The item's data holds the post's name and is empty for none. Store writes the data and not
    // the text, so the caption may be translated.
    Post->addItem(texts::Tr(texts::PostNone), QString());
    addRow(outputPage.left, output, texts::Tr(texts::Post), Post, texts::Tr(texts::PostTip), 3);
    connect(Post, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    addNumber(outputPage.left, output, ThicknessKey);
    Material = addText(outputPage.right, output, "Material", texts::Material, "", texts::Tr(texts::MaterialTip), materialMark_);
    // Follows the material on the page, the order in which FirstRefusedField reports the two.
    addNumber(outputPage.right, output, ProgramKey);
    // The cutting program: the tool on the left, its numbers beside it.
    Cut = new QComboBox(output);
    Cut->setObjectName(QStringLiteral("Cut"));
    // The same order as CutTools, through which index and tool are converted.
    for (const char* tool : {texts::CutLaser, texts::CutPlasma, texts::CutRouter}) Cut->addItem(texts::Tr(tool));
    addRow(outputPage.left, output, texts::Tr(texts::CutTool), Cut, texts::Tr(texts::CutToolTip), 2);
    connect(Cut, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    addNumber(outputPage.left, output, "Kerf");
    addNumber(outputPage.right, output, "Feed");
    addNumber(outputPage.right, output, "Pierce");

    // Panels: the façade and its fixing holes on the left, the keep-out zones on the right.
    Panels = addText(panelsPage.left, panels, "Panels", texts::Panels, texts::PanelsUnit, texts::Tr(texts::PanelsTip), PanelsMark);
    {
        const QSignalBlocker block(Panels);  // the fields below are not made yet
        Panels->setText(QStringLiteral("1x1"));
    }
    PanelsMark->setToolTip(texts::Tr(texts::PanelsRefusedTip).arg(MaxPanelSide).arg(MaxPanels));
    addNumber(panelsPage.left, panels, "Joint");
    Fixing = addText(panelsPage.left, panels, "Fixing", texts::Fixing, "", texts::Tr(texts::FixingTip), FixingMark);
    // Wider than the number fields, as this text may hold more than a single number.
    Fixing->setMinimumWidth(fieldWidth);
    Fixing->setMaximumWidth(2 * fieldWidth);
    for (std::string_view key : {"FixingInset", "FixingSpacing", "FixingClear"}) addNumber(panelsPage.left, panels, key);
    {
        QGridLayout* grid = panelsPage.right;
        auto* caption = new QLabel(texts::Tr(texts::KeepOuts), panels);
        caption->setToolTip(texts::Tr(texts::KeepOutsTip));
        grid->addWidget(caption, 0, 0, 1, 4);
        KeepOuts = new QListWidget(panels);
        KeepOuts->setObjectName(QStringLiteral("KeepOuts"));
        KeepOuts->setSelectionMode(QAbstractItemView::SingleSelection);
        KeepOuts->setToolTip(texts::Tr(texts::KeepOutsTip));
        KeepOuts->setMinimumHeight(3 * fontMetrics().height());
        caption->setBuddy(KeepOuts);
        grid->addWidget(KeepOuts, 1, 0, 1, 4);
        // The list takes the spare height of this column, so the loop at the end leaves this grid
        // without an empty stretching row.
        grid->setRowStretch(1, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        KeepOutAdd = new QPushButton(texts::Tr(texts::KeepOutAdd), panels);
        KeepOutEdit = new QPushButton(texts::Tr(texts::KeepOutEdit), panels);
        KeepOutDelete = new QPushButton(texts::Tr(texts::KeepOutDelete), panels);
        KeepOutAdd->setObjectName(QStringLiteral("KeepOutAdd"));
        KeepOutEdit->setObjectName(QStringLiteral("KeepOutEdit"));
        KeepOutDelete->setObjectName(QStringLiteral("KeepOutDelete"));
        for (QPushButton* button : {KeepOutAdd, KeepOutEdit, KeepOutDelete}) {
            // Enter in a field must not end the dialog: no button is a default one.
            button->setAutoDefault(false);
            // The three share the list's width, so that the style's least button width cannot
            // squeeze the captions beside the fields.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            buttons->addWidget(button);
        }
        grid->addLayout(buttons, 2, 0, 1, 4);
        addNumber(grid, panels, "KeepOutClear");
        connect(KeepOutAdd, &QPushButton::clicked, this, &OptionsPane::KeepOutAddClick);
        connect(KeepOutEdit, &QPushButton::clicked, this, &OptionsPane::KeepOutEditClick);
        connect(KeepOutDelete, &QPushButton::clicked, this, &OptionsPane::KeepOutDeleteClick);
        // A double click has already selected its item, so the edit finds it as if the button had
        // been pressed.
        connect(KeepOuts, &QListWidget::itemDoubleClicked, this, &OptionsPane::KeepOutEditClick);
    }
    // The part: its form and folds on the left, its corners on the right.
    PartForm = new QComboBox(part);
    PartForm->setObjectName(QStringLiteral("PartForm"));
    // Index 0 is no part, and the forms follow in the order of their enumeration: Load adds 1 to
    // the form's value and Options takes 1 off. A new form has to go into both places alike.
    PartForm->addItems({texts::Tr(texts::PartNone), texts::Tr(texts::PartFlat), texts::Tr(texts::PartTopFold),
                        texts::Tr(texts::PartSideReturns), texts::Tr(texts::PartCassette)});
    addRow(partPage.left, part, texts::Tr(texts::PartForm), PartForm, texts::Tr(texts::PartFormTip), 3);
    connect(PartForm, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    for (std::string_view key : {"Flange", "BendRadius", "BendAngle", "KFactor"}) addNumber(partPage.left, part, key);
    Relief = new QComboBox(part);
    Relief->setObjectName(QStringLiteral("Relief"));
    // In the order of ReliefShape's values from 0, as the index is cast to the shape without a
    // shift.
    Relief->addItems({texts::Tr(texts::ReliefNone), texts::Tr(texts::ReliefRect), texts::Tr(texts::ReliefRound)});
    addRow(partPage.right, part, texts::Tr(texts::ReliefShapeText), Relief, texts::Tr(texts::ReliefShapeTip), 3);
    connect(Relief, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    addNumber(partPage.right, part, "ReliefSize");
    {
        auto* note = new QLabel(texts::Tr(texts::PartFixingNote), part);
        note->setWordWrap(true);
        partPage.right->addWidget(note, partPage.right->rowCount(), 0, 1, 4);
    }
    {
        // The schedule of faces: a file, typed or chosen.
        Schedule = new QLineEdit(part);
        Schedule->setObjectName(QStringLiteral("Schedule"));
        ScheduleBrowse = new QPushButton(texts::Tr(texts::ScheduleBrowse), part);
        ScheduleBrowse->setObjectName(QStringLiteral("ScheduleBrowse"));
        ScheduleBrowse->setAutoDefault(false);
        // The field spans the unit's column too, and the button takes the place where other rows
        // have their mark: a schedule is not checked here.
        const int row = addRow(partPage.left, part, texts::Tr(texts::Schedule), Schedule, texts::Tr(texts::ScheduleTip), 2);
        partPage.left->addWidget(ScheduleBrowse, row, 3);
        connect(Schedule, &QLineEdit::textChanged, this, &OptionsPane::Changed);
        connect(ScheduleBrowse, &QPushButton::clicked, this, &OptionsPane::ScheduleBrowseClick);
    }
    SetHelpContext(part, 95);
    // An empty row after the last takes up the spare height, so the fields stay together at the
    // top.
    for (QGridLayout* grid : grids) {
        if (grid != panelsPage.right) grid->setRowStretch(grid->rowCount(), 1);
    }
}

// Nothing means refused: the text has a character outside code page 932, or its bytes do not pass
// MaterialFits. An empty field goes through the same tests and is not treated apart.
std::optional<std::string> OptionsPane::MaterialBytes() const {
    const std::string utf8 = Trimmed(Material->text()).toStdString();
    // The test comes before the conversion, so that an unsuitable character leads to a refusal and
    // not to whatever the conversion does with it.
    if (!FitsCp932(utf8)) return std::nullopt;
    std::string bytes = Utf8ToCp932(utf8);
    if (!MaterialFits(bytes)) return std::nullopt;
    return bytes;
}

// An empty field counts as 1x1, a single panel. Nothing is returned only for text that ParsePanels
// does not accept.
std::optional<std::pair<std::int32_t, std::int32_t>> OptionsPane::PanelSides() const {
    const QString text = Trimmed(Panels->text());
    if (text.isEmpty()) return std::pair<std::int32_t, std::int32_t>{1, 1};
    return ParsePanels(text.toStdString());
}

// An empty field is valid and gives an empty string, meaning no fixing; no value at all means
// refused. Callers have to keep the two apart, since the first may overwrite a key and the second
// must not.
std::optional<std::string> OptionsPane::FixingBytes() const {
    const std::string utf8 = Trimmed(Fixing->text()).toStdString();
    if (utf8.empty()) return std::string();
    if (!FitsCp932(utf8)) return std::nullopt;
    std::string bytes = Utf8ToCp932(utf8);
    if (FixingRefusal(bytes)) return std::nullopt;
    return bytes;
}

// Gives the list back in the form the file holds, in the order shown. Store compares the result
// with loadedKeepOuts_, so a line that was not touched has to come back byte for byte.
std::vector<std::string> OptionsPane::KeepOutLines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < KeepOuts->count(); ++row) {
        // A line as the file had it keeps its bytes, even those that are no code page 932 text.
        const QVariant kept = KeepOuts->item(row)->data(Qt::UserRole);
        if (kept.isValid()) {
            const QByteArray bytes = kept.toByteArray();
            lines.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            continue;
        }
        const std::string utf8 = KeepOuts->item(row)->text().toStdString();
        // Reached for lines added or edited in the pane, which carry no kept bytes.
        lines.push_back(FitsCp932(utf8) ? Utf8ToCp932(utf8) : utf8);
    }
    return lines;
}

// Returns nothing for a line that reads, otherwise the whole message with the line and its fault.
// It changes nothing, so it serves both AskZone, which insists on a good line, and AddKeepOutItem,
// which only marks a bad one.
std::optional<QString> OptionsPane::ZoneRefusal(const QString& line) {
    const std::string utf8 = Trimmed(line).toStdString();
    if (!FitsCp932(utf8)) return Q(NotInCodePageMessage(utf8));
    const ZoneReading reading = ReadKeepOutLine(utf8);
    // Each message takes at most one of the two: the word that was not understood, or how many
    // numbers were found.
    const QString word = Q(reading.word), count = QString::number(reading.numbers);
    QString fault;
    switch (reading.fault) {
    case ZoneFault::None: return std::nullopt;
    case ZoneFault::Empty: fault = texts::Tr(texts::ZoneEmpty); break;
    case ZoneFault::UnknownShape: fault = texts::Tr(texts::ZoneUnknownShape).arg(word); break;
    case ZoneFault::RectCount: fault = texts::Tr(texts::ZoneRectCount).arg(count); break;
    case ZoneFault::CircleCount: fault = texts::Tr(texts::ZoneCircleCount).arg(count); break;
    case ZoneFault::PolygonCount: fault = texts::Tr(texts::ZonePolygonCount).arg(count); break;
    case ZoneFault::PolygonPairs: fault = texts::Tr(texts::ZonePolygonPairs).arg(count); break;
    case ZoneFault::NotNumber: fault = texts::Tr(texts::ZoneNotNumber).arg(word); break;
    case ZoneFault::TooLarge: fault = texts::Tr(texts::ZoneTooLarge).arg(word); break;
    case ZoneFault::NotPositive: fault = texts::Tr(texts::ZoneNotPositive).arg(word); break;
    }
    return texts::Tr(texts::ZoneRefused).arg(Trimmed(line), fault);
}

// Makes a fresh item without kept bytes. Load adds those afterwards, while a line typed by the
// user goes without and is converted from its text.
void OptionsPane::AddKeepOutItem(int row, const QString& line) {
    auto* item = new QListWidgetItem(line);
    // A line of the file that does not read stays (the reader leaves it out), marked with why.
    if (const std::optional<QString> refusal = ZoneRefusal(line)) {
        item->setForeground(Qt::red);
        item->setToolTip(*refusal);
    }
    // The list owns the item from here on.
    KeepOuts->insertItem(row, item);
}

// Asks again until the line reads. Cancelling gives nothing, and so does an empty answer, so
// emptying a line in the edit leaves the zone as it was and does not delete it.
std::optional<QString> OptionsPane::AskZone(const QString& caption, QString start) {
    for (;;) {
        const std::optional<QString> answer =
            CurrentPrompts().InputQuery(this, caption, texts::Tr(texts::KeepOutPrompt), start);
        if (!answer || Trimmed(*answer).isEmpty()) return std::nullopt;
        // The next round starts with what was typed, so a long line can be corrected without
        // typing it again.
        start = *answer;
        const std::optional<QString> refusal = ZoneRefusal(*answer);
        if (!refusal) return Trimmed(*answer);
        CurrentPrompts().MessageBox(this, *refusal, Q(InputErrorTitle));
    }
}

void OptionsPane::KeepOutAddClick() {
    const std::optional<QString> line = AskZone(texts::Tr(texts::KeepOutAddCaption), {});
    if (!line) return;
    AddKeepOutItem(KeepOuts->count(), *line);
    // Selects the new zone, so that Edit and Delete apply to it at once.
    KeepOuts->setCurrentRow(KeepOuts->count() - 1);
    emit Changed();
}

// The list may have a current item that is not selected, as after a deletion, so both are asked.
// Without a selection the user is told, and the null pointer tells the caller to stop.
QListWidgetItem* OptionsPane::SelectedKeepOut() {
    QListWidgetItem* item = KeepOuts->currentItem();
    if (item && item->isSelected()) return item;
    CurrentPrompts().MessageBox(this, texts::Tr(texts::KeepOutSelect), Q(MessageTitle));
    return nullptr;
}

// Replaces the item rather than changing its text: the new one has no kept bytes and is judged
// afresh, so the old bytes cannot come back from KeepOutLines and a red mark goes once the line is
// good.
void OptionsPane::KeepOutEditClick() {
    QListWidgetItem* item = SelectedKeepOut();
    if (!item) return;
    const int row = KeepOuts->row(item);
    const std::optional<QString> line = AskZone(texts::Tr(texts::KeepOutEditCaption), item->text());
    if (!line) return;
    // takeItem gives up the ownership, so the item has to be deleted here. Afterwards item points
    // to nothing and only the row may be used.
    delete KeepOuts->takeItem(row);
    AddKeepOutItem(row, *line);
    KeepOuts->setCurrentRow(row);
    emit Changed();
}

void OptionsPane::KeepOutDeleteClick() {
    QListWidgetItem* item = SelectedKeepOut();
    if (!item) return;
    delete KeepOuts->takeItem(KeepOuts->row(item));
    // Nothing stays selected, so a second click cannot remove a zone the user did not pick.
    KeepOuts->clearSelection();
    emit Changed();
}

// Null for an unknown key. Several callers follow the result without a test, so the keys they name
// have to be among those the constructor adds. The pointer stays good because numbers_ does not
// grow after that.
const OptionsPane::NumberField* OptionsPane::Find(std::string_view key) const {
    for (const NumberField& field : numbers_) {
        if (field.key == key) return &field;
    }
    return nullptr;
}

// Null for an unknown key, as with Find.
QLineEdit* OptionsPane::Field(std::string_view key) const {
    const NumberField* field = Find(key);
    return field ? field->edit : nullptr;
}

QLabel* OptionsPane::RefusedMark(std::string_view key) const {
    const NumberField* field = Find(key);
    return field ? field->mark : nullptr;
}

// The one place where a number's text is judged, so the marks, the options and the stored file
// agree. An empty field is its default; no value means refused.
std::optional<double> OptionsPane::Read(const NumberField& field) {
    const QString text = Trimmed(field.edit->text());
    if (text.isEmpty()) return field.defaultValue;
    const std::optional<double> value = CleanNumber(text.toStdString());
    // Both limits are allowed values. For a whole number, 2.5 is refused because floor gives 2,
    // while 2.0 passes.
    if (!value || *value < field.min || *value > field.max || (field.whole && *value != std::floor(*value)))
        return std::nullopt;
    return value;
}

// Looks at every field anew, whichever one changed. All marks have to exist by then, which is why
// the constructor connects a field only after setting its text.
void OptionsPane::MarkRefused() {
    for (const NumberField& field : numbers_) field.mark->setVisible(!Read(field));
    materialMark_->setVisible(!MaterialBytes());
    PanelsMark->setVisible(!PanelSides());
    FixingMark->setVisible(!FixingBytes());
    // This mark's tip names the actual fault, unlike those of the numbers, which give the range.
    // For an empty field the tip is left alone, as the mark is hidden then.
    if (const std::string fixing = Trimmed(Fixing->text()).toStdString(); !fixing.empty()) {
        const std::optional<std::string> refusal =
            FitsCp932(fixing) ? FixingRefusal(Utf8ToCp932(fixing)) : std::optional<std::string>(NotInCodePageMessage(fixing));
        FixingMark->setToolTip(refusal ? Q(Cp932ToUtf8(*refusal)) : QString());
    }
}

// Fills the pane from the settings file with the signals of the connected widgets blocked, then
// marks what is refused and sends Changed once. Without the blocking each field would set off a
// new sheet from half old and half new values.
void OptionsPane::Load(const ProfileFile& ini) {
    // The pane marks the numbers it refuses itself; the reader's warnings are not needed.
    const SheetOptions stored = ReadSheetOptions(ini);
    // These have no field in the pane. They are kept so that Options can hand them on unchanged.
    dieOrder_ = stored.analysis.dieOrder;
    figures_ = stored.figures;
    orderBudget_ = stored.analysis.orderBudget;
    const QSignalBlocker blockOrder(Order), blockSampling(Sampling), blockMachine(Machine), blockFit(Fit);
    // Relies on the box's items being in the order of FitMode's values.
    Fit->setCurrentIndex(static_cast<int>(stored.fit.mode));
    // Held in percent here, as SetCrop and the file have it, and as a share of 1 in the options:
    // 0.5 becomes 50.
    cropX_ = stored.fit.cropX * 100.0;
    cropY_ = stored.fit.cropY * 100.0;
    // A crop that only comes from the file does not count as moved, so Store adds no keys on its
    // account.
    cropMoved_ = false;
    machines_ = ListMachineProfiles(MachinesFolderFor(ini.Path()));
    // The box is filled anew because the profiles depend on the folder that belongs to this file.
    Machine->clear();
    Machine->addItem(texts::Tr(texts::MachineNone));
    for (const MachineListing& listing : machines_) Machine->addItem(Utf8(listing.title));
    if (!stored.machine.name.empty()) {
        std::string fileName = stored.machine.name;
        try {
            fileName = Cp932ToUtf8(stored.machine.name);
        } catch (const std::exception&) {
            // Compared as it stands.
        }
        // The settings file names the profile in code page 932 while the list is compared in
        // UTF-8, hence the conversion above.
        auto listed = std::find_if(machines_.begin(), machines_.end(), [&](const MachineListing& m) { return m.name == fileName; });
        if (listed == machines_.end()) {
            // The entry has an empty path, by which Options knows that there is nothing to read.
            // Keeping it in machines_ holds list and box in step, and Store writes the name back.
            machines_.push_back({fileName, stored.machine.name, {}});
            Machine->addItem(texts::Tr(texts::MachineUnreadable).arg(QString::fromStdString(fileName)));
            // push_back may move the vector's elements, so the old iterator is no longer valid and
            // the last element is looked up again.
            listed = machines_.end() - 1;
        }
        // One more than the place in machines_, because item 0 is "none".
        Machine->setCurrentIndex(static_cast<int>(listed - machines_.begin()) + 1);
    }
    const QSignalBlocker blockInvert(Invert), blockDiffusion(Diffusion), blockTone(ToneByArea), blockCut(Cut), blockPartial(AllowPartial);
    Cut->setCurrentIndex(static_cast<int>(std::find(CutTools.begin(), CutTools.end(), stored.drawing.cut.tool) - CutTools.begin()));
    AllowPartial->setChecked(stored.allowPartial);
    for (NumberField& field : numbers_) {
        const QSignalBlocker block(field.edit);
        // The text is shown as the file has it, even when it is out of range, so the user sees the
        // value that MarkRefused then marks. Only a missing or empty key shows the default.
        const QString text = Trimmed(QString::fromStdString(ini.ReadString(field.section, field.key, "")));
        field.edit->setText(text.isEmpty() ? Q(Plain(field.defaultValue)) : text);
    }
    {
        // The part's form and corners as the reader has them; its flange depth the largest given.
        const QSignalBlocker blockForm(PartForm), blockRelief(Relief);
        std::vector<std::string> ignored;
        const std::optional<PartOptions> stored = ReadPartOptions(ini, ignored);
        // Without a part the index is 0; otherwise the form's value is shifted by one to leave
        // room for "none".
        PartForm->setCurrentIndex(stored ? static_cast<int>(stored->spec.form) + 1 : 0);
        const QSignalBlocker blockSchedule(Schedule);
        Schedule->setText(Trimmed(QString::fromStdString(ini.ReadString(PartSection, "Schedule", ""))));
        Relief->setCurrentIndex(stored ? static_cast<int>(stored->spec.relief) : 0);
        if (stored && stored->spec.relief != ReliefShape::None) {
            // Comes after the loop over the numbers, which has just put the default there for want
            // of a key of that name.
            const QSignalBlocker block(Field("ReliefSize"));
            Field("ReliefSize")->setText(Q(Plain(stored->spec.reliefSize)));
        }
        if (stored) {
            // The field has room for one depth only. A form whose depths are all 0 leaves the
            // field as the loop above filled it.
            const double depth = *std::max_element(stored->spec.flanges.begin(), stored->spec.flanges.end());
            if (depth > 0) {
                const QSignalBlocker block(Field("Flange"));
                Field("Flange")->setText(Q(Plain(depth)));
            }
        }
    }
    // Goes by the table and not by the enumeration's value, so the box's order is free to differ
    // from the enumeration's.
    for (int i = 0; i < OrderCount; ++i) {
        if (Orders[i] == stored.analysis.order) Order->setCurrentIndex(i);
    }
    Invert->setChecked(stored.adjustments.invert);
    Sampling->setCurrentIndex(stored.adjustments.sampling == ombrelo::Sampling::Area ? 1 : 0);
    Diffusion->setChecked(stored.adjustments.diffusion);
    // The check box can only say on or off, so the method is remembered here for Options and
    // Store.
    diffusionMethod_ = stored.adjustments.method;
    ToneByArea->setChecked(stored.adjustments.tone == ToneRule::Area);
    std::vector<std::string> ignored;
    // Read here directly from the file; the box below is then set to match it, the reverse of what
    // happens when the user chooses.
    material_ = ReadChosenMaterial(ini, ignored);
    {
        // "None", the profiles by their Name, and one named that is not there (which OK keeps).
        const QSignalBlocker blockMaterialProfile(MaterialProfile);
        materials_ = ListMaterialProfiles(MaterialsFolderFor(ini.Path()));
        // Has to happen with the box blocked: emptying it changes the index, and the handler would
        // run ReadChosenMaterialProfile and clear material_ before its name is looked up below.
        MaterialProfile->clear();
        MaterialProfile->addItem(texts::Tr(texts::MachineNone));
        for (const MaterialListing& listing : materials_) MaterialProfile->addItem(Utf8(listing.title));
        if (!material_.name.empty()) {
            std::string fileName = material_.name;
            try {
                fileName = Cp932ToUtf8(material_.name);
            } catch (const std::exception&) {
                // Compared as it stands.
            }
            auto listed = std::find_if(materials_.begin(), materials_.end(), [&](const MaterialListing& m) { return m.name == fileName; });
            if (listed == materials_.end()) {
                // As with the machines, the empty path marks a profile that was named but not
                // found.
                materials_.push_back({fileName, material_.name, {}});
                MaterialProfile->addItem(texts::Tr(texts::MachineUnreadable).arg(QString::fromStdString(fileName)));
                listed = materials_.end() - 1;
            }
            MaterialProfile->setCurrentIndex(static_cast<int>(listed - materials_.begin()) + 1);
        }
    }
    Language->setCurrentIndex(ReadLanguageOption(ini, ignored) == ombrelo::Language::English ? 1 : 0);
    {
        const QSignalBlocker blockPost(Post), blockMaterial(Material);
        while (Post->count() > 1) Post->removeItem(1);
        // The name goes in twice, as the caption and as the data that Store writes.
        for (const std::string& name : ListPosts(PostsFolderFor(ini.Path()))) Post->addItem(Q(name), Q(name));
        const PostOptions post = ReadPostOptions(ini, ignored);
        // A post the folder has not got stays chosen, so that the output names it rather than
        // writing the classic program in its place.
        if (!post.post.empty() && Post->findData(Q(post.post)) < 0) Post->addItem(Q(post.post), Q(post.post));
        // The lookup cannot fail here, since a name that was missing has just been added.
        Post->setCurrentIndex(post.post.empty() ? 0 : Post->findData(Q(post.post)));
        const std::string material = Trimmed(QString::fromStdString(ini.ReadString(OptionSection, MaterialKey, ""))).toStdString();
        try {
            Material->setText(QString::fromStdString(Cp932ToUtf8(material)));
        } catch (const Error&) {
            Material->clear();
        }
    }
    {
        const QSignalBlocker blockPanels(Panels), blockFixing(Fixing);
        const QString panels = Trimmed(QString::fromStdString(ini.ReadString(OptionSection, PanelsKey, "")));
        Panels->setText(panels.isEmpty() ? QStringLiteral("1x1") : panels);
        const std::string fixing = Trimmed(QString::fromStdString(ini.ReadString(OptionSection, FixingKey, ""))).toStdString();
        try {
            Fixing->setText(Q(Cp932ToUtf8(fixing)));
        } catch (const Error&) {
            Fixing->clear();
        }
        // Kept as read, so that Store can tell whether the list was changed at all.
        loadedKeepOuts_ = ini.ReadSectionLines(KeepOutSection);
        KeepOuts->clear();
        for (const std::string& line : loadedKeepOuts_) {
            QString text;
            try {
                text = Q(Cp932ToUtf8(line));
            } catch (const Error&) {
                // Latin-1 has a character for each byte, so even a line that does not convert can
                // be shown. The true bytes are attached below.
                text = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
            }
            AddKeepOutItem(KeepOuts->count(), text);
            // KeepOutLines returns these bytes in place of the shown text, so showing a line in
            // another form does not alter the file.
            KeepOuts->item(KeepOuts->count() - 1)->setData(Qt::UserRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
        }
    }
    // Needed because the blocked fields have not called it themselves.
    MarkRefused();
    emit Changed();
}

// Gives complete options at any time: a refused field counts as its default, and a zone that does
// not read is left out. This lets a sheet be made while a value is still being typed. Whether
// something is refused has to be asked of FirstRefused.
SheetOptions OptionsPane::Options() const {
    SheetOptions options;
    options.figures = figures_;
    // A box without a choice has the index -1, which the clamp turns into the first entry rather
    // than an access outside the table.
    options.analysis.order = Orders[std::clamp(Order->currentIndex(), 0, OrderCount - 1)];
    options.analysis.dieOrder = dieOrder_;
    options.analysis.orderBudget = orderBudget_;
    // At this point there is no part, so the setters of the part's numbers do nothing; they have
    // their turn further down.
    for (const NumberField& field : numbers_) field.set(options, Read(field).value_or(field.defaultValue));
    options.adjustments.invert = Invert->isChecked();
    options.allowPartial = AllowPartial->isChecked();
    options.adjustments.sampling = Sampling->currentIndex() == 1 ? ombrelo::Sampling::Area : ombrelo::Sampling::Point;
    options.adjustments.diffusion = Diffusion->isChecked();
    options.adjustments.method = diffusionMethod_;
    options.adjustments.tone = ToneByArea->isChecked() ? ToneRule::Area : ToneRule::Bands;
    options.fit.mode = static_cast<FitMode>(std::clamp(Fit->currentIndex(), 0, 3));
    // From percent back to a share of 1, the reverse of Load.
    options.fit.cropX = cropX_ / 100.0;
    options.fit.cropY = cropY_ / 100.0;
    options.drawing.cut.tool = CutTools[static_cast<std::size_t>(std::clamp(Cut->currentIndex(), 0, static_cast<int>(CutTools.size()) - 1))];
    const auto sides = PanelSides().value_or(std::pair<std::int32_t, std::int32_t>{1, 1});
    options.panels.columns = sides.first;
    options.panels.rows = sides.second;
    options.panels.fixing = FixingBytes().value_or("");
    for (const std::string& line : KeepOutLines()) {
        // Lines marked red in the list stay there and in the file but have no effect on the sheet.
        if (auto zone = ReadKeepOutLine(line).zone) options.panels.keepOuts.push_back(std::move(*zone));
    }
    if (PartForm->currentIndex() > 0) {
        PartOptions part;
        // The reverse of the shift in Load: index 1 is the form with the value 0.
        part.spec.form = static_cast<ombrelo::PartForm>(PartForm->currentIndex() - 1);
        part.spec.relief = static_cast<ReliefShape>(std::clamp(Relief->currentIndex(), 0, 2));
        const double thickness = Read(*Find(ThicknessKey)).value_or(0.0);
        // The folds need a thickness, so an empty, refused or zero field counts as 1 mm for the
        // part. The sheet's own figures keep the field's value.
        part.spec.thickness = thickness > 0.0 ? thickness : 1.0;
        options.part = part;
        // The second pass, for the part's section only. It has to follow the assignment above,
        // since the setters write into options.part, and the flange's setter reads the form from
        // it.
        for (const NumberField& field : numbers_) {
            if (field.section == PartSection) field.set(options, Read(field).value_or(field.defaultValue));
        }
        // The size field keeps its number while no relief is chosen, so it has to be taken out
        // here.
        if (options.part->spec.relief == ReliefShape::None) options.part->spec.reliefSize = 0.0;
        options.part->schedule = Trimmed(Schedule->text()).toStdString();
    }
    options.material = material_;
    // The profile is read from its file at each call, so a change to it takes effect with the next
    // sheet. It comes after the fields because the reader is given the maxHits they set.
    if (const std::optional<MachineListing> chosen = ChosenMachine()) {
        options.machine.name = chosen->name;
        try {
            // Thrown to be caught just below, so that a missing profile and an unreadable one both
            // end as a text in options.machine.error and the rest of the options still stands.
            if (chosen->path.empty()) throw Error(Message::Tr("%1: no such profile in the machines folder", {chosen->name}));
            options.machine.machine = ReadMachineProfile(chosen->path, options.analysis.maxHits, options.warnings);
        } catch (const Error& error) {
            options.machine.error = error.what();
        }
    }
    return options;
}

// Unlike the machine, the material is read once per choice and kept in material_, which Options
// copies. Resetting it first makes sure that neither the old material nor an old error outlives
// the choice.
void OptionsPane::ReadChosenMaterialProfile() {
    material_ = MaterialChoice{};
    const int index = MaterialProfile->currentIndex() - 1;
    // Index 0 less 1 is -1, which is "none", and leaves the empty material.
    if (index < 0 || index >= static_cast<int>(materials_.size())) return;
    const MaterialListing& chosen = materials_[static_cast<std::size_t>(index)];
    material_.name = chosen.name;
    try {
        // Held in code page 932 because Store writes this name to the file without converting it.
        material_.name = Utf8ToCp932(chosen.name);
    } catch (const std::exception&) {
        // Kept as it stands.
    }
    try {
        if (chosen.path.empty()) throw Error(Message::Tr("%1: no such profile in the materials folder", {chosen.name}));
        std::vector<std::string> ignored;  // the pane shows no warnings of a profile
        material_.material = ReadMaterialProfile(chosen.path, ignored);
    } catch (const Error& error) {
        // The name stays set beside the error, so Store keeps the choice even though the profile
        // could not be read.
        material_.error = error.what();
    }
}

// Goes through the box, so Changed follows by itself, and only when the mode is really another
// one.
void OptionsPane::SetFit(FitMode mode) { Fit->setCurrentIndex(static_cast<int>(mode)); }

// The place comes in percent and is held so. For example, 33.349 becomes 33.3 and 104 becomes 100.
void OptionsPane::SetCrop(double xPercent, double yPercent) {
    // To a tenth of a percent: finer than a pixel of any frame one can drag.
    xPercent = std::round(std::clamp(xPercent, 0.0, 100.0) * 10.0) / 10.0;
    yPercent = std::round(std::clamp(yPercent, 0.0, 100.0) * 10.0) / 10.0;
    // Compared after the rounding, so a movement too small to count makes no new sheet.
    if (xPercent == cropX_ && yPercent == cropY_) return;
    cropX_ = xPercent;
    cropY_ = yPercent;
    cropMoved_ = true;
    emit Changed();
}

// Nothing for "none" or for a box without a choice. The listing is a copy, so it stays good when
// Load fills the list anew.
std::optional<MachineListing> OptionsPane::ChosenMachine() const {
    const int index = Machine->currentIndex() - 1;
    if (index < 0 || index >= static_cast<int>(machines_.size())) return std::nullopt;
    return machines_[static_cast<std::size_t>(index)];
}

std::optional<QString> OptionsPane::FirstRefused() const {
    if (const std::optional<std::pair<QString, QLineEdit*>> refused = FirstRefusedField()) return refused->first;
    return std::nullopt;
}

// Goes through the numbers in the order they were described and slips the three text fields in
// before the number that follows them on their page. It ends at the first refusal, with the label
// for a message and the edit for ShowField. The keys tested here therefore have to stay in
// numbers_.
std::optional<std::pair<QString, QLineEdit*>> OptionsPane::FirstRefusedField() const {
    for (const NumberField& field : numbers_) {
        if (field.key == ProgramKey && !MaterialBytes()) return std::pair{texts::Tr(texts::Material), Material};  // the field above it
        if (field.key == "Joint" && !PanelSides()) return std::pair{texts::Tr(texts::Panels), Panels};
        if (field.key == "FixingInset" && !FixingBytes()) return std::pair{texts::Tr(texts::Fixing), Fixing};
        if (!Read(field)) return std::pair{texts::Tr(field.label), field.edit};
    }
    return std::nullopt;
}

// Works for a field on any tab, since isAncestorOf also finds widgets deeper down in the page.
void OptionsPane::ShowField(QLineEdit* edit) {
    // The tab that holds it comes to the front, and the field takes the focus.
    for (int tab = 0; tab < Tabs->count(); ++tab) {
        if (Tabs->widget(tab)->isAncestorOf(edit)) Tabs->setCurrentIndex(tab);
    }
    edit->setFocus();
    // With all of it selected, the next key typed replaces the refused value.
    edit->selectAll();
}

// Writes the pane into the file in memory that it is given. The numbers of the sheet and the
// picture are written as typed without another check, so FirstRefused has to have found nothing
// beforehand. Keys added to the format later appear only when they differ from their default or
// are there already, so a file that does not use them keeps its contents.
void OptionsPane::Store(ProfileFile& ini) const {
    const SheetOptions options = Options();
    auto number = [&](std::string_view key) {
        // The key has to be one of numbers_, as the result of Find is followed without a test.
        const NumberField& field = *Find(key);
        const QString text = Trimmed(field.edit->text());
        // Only a clean ASCII number gets here, which the file holds as it was typed.
        ini.WriteString(OptionSection, key, text.isEmpty() ? Plain(field.defaultValue) : text.toStdString());
    };
    ini.WriteString(OptionSection, OrderKey, PunchOrderName(options.analysis.order));
    // These keys are written each time, default or not, and so are those of the tone below.
    for (const FieldText& text : AnalysisTexts) number(text.key);
    ini.WriteString(OptionSection, "Invert", options.adjustments.invert ? "1" : "0");
    number("Brightness");
    number("Contrast");
    number("Gamma");
    ini.WriteString(OptionSection, "Sampling", SamplingName(options.adjustments.sampling));
    // A method named in the file stays named: the box turns diffusion on and off, not its method.
    ini.WriteString(OptionSection, "Diffusion",
                    !options.adjustments.diffusion                              ? "0"
                    : options.adjustments.method == DiffusionMethod::Classic ? "1"
                                                                              : DiffusionMethodName(options.adjustments.method));
    ini.WriteString(OptionSection, "Tone", ToneRuleName(options.adjustments.tone));
    // Written from the box and not from options, which have no language.
    WriteLanguageOption(ini, Language->currentIndex() == 1 ? ombrelo::Language::English : ombrelo::Language::Japanese);
    // The file's name, in code page 932 as the settings file is. No machine is no key, as it was
    // before there were machines; one chosen before is emptied.
    if (const std::optional<MachineListing> chosen = ChosenMachine()) {
        std::string machine = chosen->name;
        try {
            machine = Utf8ToCp932(chosen->name);
        } catch (const std::exception&) {
            // Stored as it stands.
        }
        ini.WriteString(OptionSection, MachineKey, machine);
    } else if (!ini.ReadString(OptionSection, MachineKey, "").empty()) {
        // Emptied only when it holds something, so a file without the key does not get one.
        ini.WriteString(OptionSection, MachineKey, "");
    }
    // MaterialProfile likewise: none is no key, one chosen before is emptied.
    if (!material_.name.empty()) {
        // ReadChosenMaterialProfile has already converted the name, so it goes in as it is.
        ini.WriteString(OptionSection, MaterialProfileKey, material_.name);
    } else if (!ini.ReadString(OptionSection, MaterialProfileKey, "").empty()) {
        ini.WriteString(OptionSection, MaterialProfileKey, "");
    }
    // AllowPartial only once set, as the panels' keys below.
    if (options.allowPartial || !ini.ReadString(OptionSection, AllowPartialKey, "").empty())
        ini.WriteString(OptionSection, AllowPartialKey, options.allowPartial ? "1" : "0");
    // The panels' keys only once set, or when the file has them already (a cleared field
    // overwrites them); [KEEPOUT] only when its list changed.
    constexpr const char* absentKey = "\x01";
    // Tells a missing key from an empty one: a missing key gives back the default passed in, an
    // empty one an empty string. A plain test for emptiness would take both for missing.
    auto present = [&ini](std::string_view key) { return ini.ReadString(OptionSection, key, absentKey) != absentKey; };
    const auto sides = PanelSides();
    // Refused sides write nothing and leave the file's key alone. For example, 1x1 is written only
    // over a key that is there, and 2x3 in any case.
    if (sides && (*sides != std::pair<std::int32_t, std::int32_t>{1, 1} || present(PanelsKey)))
        ini.WriteString(OptionSection, PanelsKey, Trimmed(Panels->text()).toStdString());  // ASCII once it reads
    const std::optional<std::string> fixing = FixingBytes();
    if (fixing && (!fixing->empty() || present(FixingKey))) ini.WriteString(OptionSection, FixingKey, *fixing);
    for (const PanelNumber& panelNumber : PanelNumbers) {
        const NumberField& field = *Find(panelNumber.key);
        const std::optional<double> value = Read(field);
        // A value typed differently but equal to the default, such as 5.0 for 5, counts as the
        // default. If the key is there, it is overwritten with the text as typed.
        if (value && (*value != field.defaultValue || present(field.key))) number(field.key);
    }
    // Compared as bytes and in order. Deleting a zone and adding the same one at the end of a
    // longer list thus counts as a change.
    if (const std::vector<std::string> lines = KeepOutLines(); lines != loadedKeepOuts_) WriteKeepOutLines(ini, lines);
    // The fit likewise: the classic rule is no key; the crop's place once the frame was moved.
    if (options.fit.mode != FitMode::Classic || present(FitKey))
        ini.WriteString(OptionSection, FitKey, FitModeName(options.fit.mode));
    if (cropMoved_ || present(CropXKey) || present(CropYKey)) {
        // The two are written together even if only one was there, so the place is complete. They
        // are stored in percent.
        ini.WriteString(OptionSection, CropXKey, Plain(cropX_));
        ini.WriteString(OptionSection, CropYKey, Plain(cropY_));
    }
    // The cutting program's keys likewise, each once set or already in the file.
    if (options.drawing.cut.tool != CutTool::Laser || present(CutKey))
        ini.WriteString(OptionSection, CutKey, CutToolName(options.drawing.cut.tool));
    // The same rule as for the panels' numbers: a refused one is passed over, a default is written
    // only over an existing key.
    for (std::string_view key : {"Kerf", "Feed", "Pierce"}) {
        const NumberField& field = *Find(key);
        const std::optional<double> value = Read(field);
        if (value && (*value != field.defaultValue || present(field.key))) number(field.key);
    }
    // The part's keys once a form is chosen; a form chosen before and now none is emptied.
    if (options.part) {
        const PartSpec& spec = options.part->spec;
        // With a form chosen the keys below are written even at their defaults, so the section
        // describes the part by itself.
        ini.WriteString(PartSection, "Form", PartFormName(spec.form));
        for (std::string_view key : {"Flange", "BendRadius", "BendAngle", "KFactor"}) {
            const NumberField& field = *Find(key);
            const QString text = Trimmed(field.edit->text());
            // Each refused number is passed over, which leaves the file's former value in place.
            if (Read(field)) ini.WriteString(PartSection, key, text.isEmpty() ? Plain(field.defaultValue) : text.toStdString());
        }
        // Shape and size share one key, the size after a colon, so 5 mm ends the value in ":5".
        // Load takes the size from there again.
        ini.WriteString(PartSection, "Relief",
                        spec.relief == ReliefShape::None ? std::string("none")
                                                         : std::string(ReliefShapeName(spec.relief)) + ":" + Plain(spec.reliefSize));
        // The schedule once named, or to empty one the file names.
        if (!options.part->schedule.empty() || !ini.ReadString(PartSection, "Schedule", "").empty())
            ini.WriteString(PartSection, "Schedule", options.part->schedule);
    } else if (!ini.ReadString(PartSection, "Form", "").empty()) {
        // Only the form is emptied; the section's other keys stay as they are in the file.
        ini.WriteString(PartSection, "Form", "");
    }
    // The post's keys once there is something to keep: a post, a value of the header, or keys
    // already in the file that a cleared field is to overwrite.
    const std::string material = MaterialBytes().value_or("");
    // The numbers are compared with the defaults the constructor gave them, 0 for the thickness
    // and 1 for the program, so these have to be changed here as well if they change there.
    bool postKeys = Post->currentIndex() > 0 || !material.empty() || Read(*Find(ThicknessKey)) != 0.0 ||
                    Read(*Find(ProgramKey)) != 1.0;
    // One key already in the file is enough for all four to be written.
    for (std::string_view key : {PostKey, ThicknessKey, MaterialKey, ProgramKey}) postKeys = postKeys || present(key);
    // Leaves the method, so anything to be stored whatever the post has to come before this line.
    if (!postKeys) return;
    // The data and not the caption, so "none" is stored as an empty value in any language.
    ini.WriteString(OptionSection, PostKey, Post->currentData().toString().toStdString());
    number(ThicknessKey);
    ini.WriteString(OptionSection, MaterialKey, material);
    number(ProgramKey);
}

void OptionsPane::ScheduleBrowseClick() {
    // Setting the text sends Changed through the field's own connection. A cancelled choice leaves
    // the field as it was.
    if (const std::optional<QString> chosen = CurrentPrompts().OpenSchedule(this, Trimmed(Schedule->text()))) Schedule->setText(*chosen);
}

// Tries the part on a surface of this size in mm and returns the reason if it cannot be made.
// Nothing comes back when it can, and also when no part is chosen. The width and height come from
// the caller because the pane does not hold them.
std::optional<QString> OptionsPane::PartRefusalFor(double width, double height) const {
    SheetOptions options = Options();
    if (!options.part) return std::nullopt;
    PunchConditions conditions;
    conditions.Width = width;
    conditions.Height = height;
    try {
        // Works on local conditions and on a copy of the options, so what it changes in them does
        // not reach the pane. The refusal arrives as an Error, whose text is the answer.
        ResolvePart(conditions, options);
    } catch (const Error& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

}  // namespace ombrelo
