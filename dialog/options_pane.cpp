// SPDX-License-Identifier: GPL-3.0-or-later
// The options pane: fields for every [OPTION] key of the sheet analysis and the adjustments.
#include "dialog/options_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/adjustment_options.h"
#include "core/analysis_options.h"
#include "core/language.h"
#include "core/options.h"
#include "core/post_file.h"
#include "platform/codepage.h"
#include "dialog/preview_texts.h"
#include "engine/error.h"
#include "engine/message.h"

namespace ombrelo {

namespace {

// A profile's title is code page 932, as its file.
QString Utf8(const std::string& cp932) {
    try {
        return QString::fromStdString(Cp932ToUtf8(cp932));
    } catch (const std::exception&) {
        return QString::fromStdString(cp932);
    }
}

// The shortest plain form: 1, 0.1, 1000000.
std::string Plain(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

struct FieldText {
    std::string_view key;
    const char* label;
    const char* unit;
    const char* tip;
};

const FieldText AnalysisTexts[] = {
    {"Margin", texts::Margin, texts::UnitMm, texts::MarginTip},
    {"MinWeb", texts::MinWeb, texts::UnitMm, texts::MinWebTip},
    {"MinHole", texts::MinHole, texts::UnitMm, texts::MinHoleTip},
    {"HitsPerMinute", texts::HitsPerMinute, texts::UnitHitsPerMinute, texts::HitsPerMinuteTip},
    {"AxisSpeed", texts::AxisSpeed, texts::UnitMetresPerMinute, texts::AxisSpeedTip},
    {"DieChange", texts::DieChange, texts::UnitSeconds, texts::DieChangeTip},
    {"MaxHits", texts::MaxHits, texts::UnitHits, texts::MaxHitsTip},
};

const PunchOrder Orders[] = {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest, PunchOrder::Shortest,
                             PunchOrder::Spread};
constexpr int OrderCount = static_cast<int>(std::size(Orders));

QString Trimmed(const QString& text) {
    QString t = text;
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t'))) t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t'))) t.chop(1);
    return t;
}

}  // namespace

OptionsPane::OptionsPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OptionsPane"));
    const AnalysisOptions analysisDefaults;
    for (const AnalysisNumber& number : AnalysisNumbers) {
        const FieldText* text = nullptr;
        for (const FieldText& candidate : AnalysisTexts) {
            if (candidate.key == number.key) text = &candidate;
        }
        if (!text) continue;
        const AnalysisNumber* n = &number;
        numbers_.push_back({number.key, text->label, text->unit, text->tip, number.min, number.max,
                            number.get(analysisDefaults), number.whole,
                            [n](SheetOptions& o, double v) { n->set(o.analysis, v); }});
    }
    const PictureAdjustments adjustmentDefaults;
    numbers_.push_back({"Brightness", texts::Brightness, "", texts::BrightnessTip, MinBrightness, MaxBrightness,
                        adjustmentDefaults.brightness, false, [](SheetOptions& o, double v) { o.adjustments.brightness = v; }});
    numbers_.push_back({"Contrast", texts::Contrast, "", texts::ContrastTip, MinContrast, MaxContrast,
                        adjustmentDefaults.contrast, false, [](SheetOptions& o, double v) { o.adjustments.contrast = v; }});
    numbers_.push_back({"Gamma", texts::Gamma, "", texts::GammaTip, MinGamma, MaxGamma, adjustmentDefaults.gamma, false,
                        [](SheetOptions& o, double v) { o.adjustments.gamma = v; }});
    // The header's values only go into the settings file: the sheet does not depend on them.
    numbers_.push_back({ThicknessKey, texts::Thickness, texts::UnitMm, texts::ThicknessTip, 0.0, MaxThickness, 0.0, false,
                        [](SheetOptions&, double) {}});
    numbers_.push_back({ProgramKey, texts::ProgramNumber, "", texts::ProgramNumberTip, 0.0, MaxProgram, 1.0, true,
                        [](SheetOptions&, double) {}});

    // The two groups side by side, the output's under both.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* punching = new QGroupBox(texts::Tr(texts::PunchingGroup), this);
    auto* picture = new QGroupBox(texts::Tr(texts::PictureGroup), this);
    // Without a frame of its own: the two groups above keep the height they need.
    auto* output = new QWidget(this);
    output->setObjectName(QStringLiteral("OutputGroup"));
    layout->addWidget(punching, 0, 0);
    layout->addWidget(picture, 0, 1);
    layout->addWidget(output, 1, 0, 1, 2);
    // The output's fields in two columns of their own.
    auto* outputColumns = new QHBoxLayout(output);
    outputColumns->setContentsMargins(0, 0, 0, 0);
    QGridLayout* grids[] = {new QGridLayout(punching), new QGridLayout(picture), new QGridLayout, new QGridLayout};
    outputColumns->addLayout(grids[2], 1);
    outputColumns->addLayout(grids[3], 1);
    for (QGridLayout* grid : grids) {
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        grid->setColumnStretch(1, 1);
    }
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));

    auto tip = [](const NumberField& field) {
        const QString unit = texts::Tr(field.unit);
        return texts::Tr(field.whole ? texts::WholeRangeTip : texts::RangeTip)
            .arg(texts::Tr(field.tip), Q(Plain(field.min)), Q(Plain(field.max)), unit)
            .trimmed();
    };
    // rowCount() is 1 for an empty grid.
    auto nextRow = [](QGridLayout* grid) { return grid->count() == 0 ? 0 : grid->rowCount(); };
    // A choice spans the unit's and the mark's columns too.
    auto addRow = [nextRow](QGridLayout* grid, const QString& label, QWidget* field, const QString& tooltip, int span = 1) {
        const int row = nextRow(grid);
        auto* caption = new QLabel(label, grid->parentWidget());
        caption->setBuddy(field);
        caption->setToolTip(tooltip);
        field->setToolTip(tooltip);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, 1, span);
        return row;
    };
    auto addNumber = [&](QGridLayout* grid, std::string_view key) {
        for (NumberField& field : numbers_) {
            if (field.key != key) continue;
            field.edit = new QLineEdit(grid->parentWidget());
            field.edit->setObjectName(QLatin1String(key.data(), static_cast<qsizetype>(key.size())));
            field.edit->setMinimumWidth(fieldWidth / 2);
            field.edit->setMaximumWidth(fieldWidth);
            field.edit->setText(Q(Plain(field.defaultValue)));
            const int row = addRow(grid, texts::Tr(field.label), field.edit, tip(field));
            if (field.unit[0] != '\0') grid->addWidget(new QLabel(texts::Tr(field.unit), grid->parentWidget()), row, 2);
            field.mark = new QLabel(texts::Tr(texts::Refused), grid->parentWidget());
            field.mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
            field.mark->setToolTip(texts::Tr(texts::RefusedTip).arg(Q(Plain(field.min)), Q(Plain(field.max))));
            // The column keeps its width while the mark is hidden, so nothing moves when it shows.
            QSizePolicy keep = field.mark->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            field.mark->setSizePolicy(keep);
            field.mark->hide();
            grid->addWidget(field.mark, row, 3);
            connect(field.edit, &QLineEdit::textChanged, this, [this] {
                MarkRefused();
                emit Changed();
            });
        }
    };
    auto addCheck = [&](QGridLayout* grid, const char* label, const char* tooltip) {
        auto* box = new QCheckBox(texts::Tr(label), grid->parentWidget());
        box->setToolTip(texts::Tr(tooltip));
        grid->addWidget(box, nextRow(grid), 0, 1, 4);
        connect(box, &QCheckBox::toggled, this, &OptionsPane::Changed);
        return box;
    };

    Order = new QComboBox(punching);
    Order->setObjectName(QStringLiteral("Order"));
    Order->addItems({texts::Tr(texts::OrderRows), texts::Tr(texts::OrderSerpentine), texts::Tr(texts::OrderNearest),
                     texts::Tr(texts::OrderShortest), texts::Tr(texts::OrderSpread)});
    addRow(grids[0], texts::Tr(texts::Order), Order, texts::Tr(texts::OrderTip), 3);
    connect(Order, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    Machine = new QComboBox(punching);
    Machine->setObjectName(QStringLiteral("Machine"));
    Machine->addItem(texts::Tr(texts::MachineNone));
    addRow(grids[0], texts::Tr(texts::Machine), Machine, texts::Tr(texts::MachineTip), 3);
    connect(Machine, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    for (const FieldText& text : AnalysisTexts) addNumber(grids[0], text.key);

    Invert = addCheck(grids[1], texts::Invert, texts::InvertTip);
    for (std::string_view key : {"Brightness", "Contrast", "Gamma"}) addNumber(grids[1], key);
    Sampling = new QComboBox(picture);
    Sampling->setObjectName(QStringLiteral("Sampling"));
    Sampling->addItems({texts::Tr(texts::SamplingPoint), texts::Tr(texts::SamplingArea)});
    addRow(grids[1], texts::Tr(texts::Sampling), Sampling, texts::Tr(texts::SamplingTip), 3);
    connect(Sampling, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    Diffusion = addCheck(grids[1], texts::Diffusion, texts::DiffusionTip);
    ToneByArea = addCheck(grids[1], texts::ToneByArea, texts::ToneByAreaTip);
    // The language row spans the group, so that its long caption does not widen the fields' column.
    auto* languageRow = new QWidget(picture);
    auto* languageLayout = new QHBoxLayout(languageRow);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    auto* languageCaption = new QLabel(texts::Tr(texts::Language), languageRow);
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
    grids[1]->addWidget(languageRow, nextRow(grids[1]), 0, 1, 4);

    Post = new QComboBox(output);
    Post->setObjectName(QStringLiteral("Post"));
    Post->addItem(texts::Tr(texts::PostNone), QString());
    addRow(grids[2], texts::Tr(texts::Post), Post, texts::Tr(texts::PostTip), 3);
    connect(Post, &QComboBox::currentIndexChanged, this, &OptionsPane::Changed);
    addNumber(grids[2], ThicknessKey);
    Material = new QLineEdit(output);
    Material->setObjectName(QStringLiteral("Material"));
    Material->setMaximumWidth(fieldWidth);
    const int materialRow = addRow(grids[3], texts::Tr(texts::Material), Material, texts::Tr(texts::MaterialTip));
    materialMark_ = new QLabel(texts::Tr(texts::Refused), output);
    materialMark_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    QSizePolicy keep = materialMark_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    materialMark_->setSizePolicy(keep);
    materialMark_->hide();
    grids[3]->addWidget(materialMark_, materialRow, 3);
    connect(Material, &QLineEdit::textChanged, this, [this] {
        MarkRefused();
        emit Changed();
    });
    addNumber(grids[3], ProgramKey);
    for (QGridLayout* grid : grids) grid->setRowStretch(grid->rowCount(), 1);
}

std::optional<std::string> OptionsPane::MaterialBytes() const {
    const std::string utf8 = Trimmed(Material->text()).toStdString();
    if (!FitsCp932(utf8)) return std::nullopt;
    std::string bytes = Utf8ToCp932(utf8);
    if (!MaterialFits(bytes)) return std::nullopt;
    return bytes;
}

const OptionsPane::NumberField* OptionsPane::Find(std::string_view key) const {
    for (const NumberField& field : numbers_) {
        if (field.key == key) return &field;
    }
    return nullptr;
}

QLineEdit* OptionsPane::Field(std::string_view key) const {
    const NumberField* field = Find(key);
    return field ? field->edit : nullptr;
}

QLabel* OptionsPane::RefusedMark(std::string_view key) const {
    const NumberField* field = Find(key);
    return field ? field->mark : nullptr;
}

std::optional<double> OptionsPane::Read(const NumberField& field) {
    const QString text = Trimmed(field.edit->text());
    if (text.isEmpty()) return field.defaultValue;
    const std::optional<double> value = CleanNumber(text.toStdString());
    if (!value || *value < field.min || *value > field.max || (field.whole && *value != std::floor(*value)))
        return std::nullopt;
    return value;
}

void OptionsPane::MarkRefused() {
    for (const NumberField& field : numbers_) field.mark->setVisible(!Read(field));
    materialMark_->setVisible(!MaterialBytes());
}

void OptionsPane::Load(const ProfileFile& ini) {
    // The pane marks the numbers it refuses itself; the reader's warnings are not needed.
    const SheetOptions stored = ReadSheetOptions(ini);
    dieOrder_ = stored.analysis.dieOrder;
    orderBudget_ = stored.analysis.orderBudget;
    const QSignalBlocker blockOrder(Order), blockSampling(Sampling), blockMachine(Machine);
    machines_ = ListMachineProfiles(MachinesFolderFor(ini.Path()));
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
        auto listed = std::find_if(machines_.begin(), machines_.end(), [&](const MachineListing& m) { return m.name == fileName; });
        if (listed == machines_.end()) {
            machines_.push_back({fileName, stored.machine.name, {}});
            Machine->addItem(texts::Tr(texts::MachineUnreadable).arg(QString::fromStdString(fileName)));
            listed = machines_.end() - 1;
        }
        Machine->setCurrentIndex(static_cast<int>(listed - machines_.begin()) + 1);
    }
    const QSignalBlocker blockInvert(Invert), blockDiffusion(Diffusion), blockTone(ToneByArea);
    for (NumberField& field : numbers_) {
        const QSignalBlocker block(field.edit);
        const QString text = Trimmed(QString::fromStdString(ini.ReadString(OptionSection, field.key, "")));
        field.edit->setText(text.isEmpty() ? Q(Plain(field.defaultValue)) : text);
    }
    for (int i = 0; i < OrderCount; ++i) {
        if (Orders[i] == stored.analysis.order) Order->setCurrentIndex(i);
    }
    Invert->setChecked(stored.adjustments.invert);
    Sampling->setCurrentIndex(stored.adjustments.sampling == ombrelo::Sampling::Area ? 1 : 0);
    Diffusion->setChecked(stored.adjustments.diffusion);
    ToneByArea->setChecked(stored.adjustments.tone == ToneRule::Area);
    std::vector<std::string> ignored;
    Language->setCurrentIndex(ReadLanguageOption(ini, ignored) == ombrelo::Language::English ? 1 : 0);
    {
        const QSignalBlocker blockPost(Post), blockMaterial(Material);
        while (Post->count() > 1) Post->removeItem(1);
        for (const std::string& name : ListPosts(PostsFolderFor(ini.Path()))) Post->addItem(Q(name), Q(name));
        const PostOptions post = ReadPostOptions(ini, ignored);
        // A post the folder has not got stays chosen, so that the output names it rather than
        // writing the classic program in its place.
        if (!post.post.empty() && Post->findData(Q(post.post)) < 0) Post->addItem(Q(post.post), Q(post.post));
        Post->setCurrentIndex(post.post.empty() ? 0 : Post->findData(Q(post.post)));
        const std::string material = Trimmed(QString::fromStdString(ini.ReadString(OptionSection, MaterialKey, ""))).toStdString();
        try {
            Material->setText(QString::fromStdString(Cp932ToUtf8(material)));
        } catch (const Error&) {
            Material->clear();
        }
    }
    MarkRefused();
    emit Changed();
}

SheetOptions OptionsPane::Options() const {
    SheetOptions options;
    options.analysis.order = Orders[std::clamp(Order->currentIndex(), 0, OrderCount - 1)];
    options.analysis.dieOrder = dieOrder_;
    options.analysis.orderBudget = orderBudget_;
    for (const NumberField& field : numbers_) field.set(options, Read(field).value_or(field.defaultValue));
    options.adjustments.invert = Invert->isChecked();
    options.adjustments.sampling = Sampling->currentIndex() == 1 ? ombrelo::Sampling::Area : ombrelo::Sampling::Point;
    options.adjustments.diffusion = Diffusion->isChecked();
    options.adjustments.tone = ToneByArea->isChecked() ? ToneRule::Area : ToneRule::Bands;
    if (const std::optional<MachineListing> chosen = ChosenMachine()) {
        options.machine.name = chosen->name;
        try {
            if (chosen->path.empty()) throw Error(Message::Tr("%1: no such profile in the machines folder", {chosen->name}));
            options.machine.machine = ReadMachineProfile(chosen->path, options.analysis.maxHits, options.warnings);
        } catch (const Error& error) {
            options.machine.error = error.what();
        }
    }
    return options;
}

std::optional<MachineListing> OptionsPane::ChosenMachine() const {
    const int index = Machine->currentIndex() - 1;
    if (index < 0 || index >= static_cast<int>(machines_.size())) return std::nullopt;
    return machines_[static_cast<std::size_t>(index)];
}

std::optional<QString> OptionsPane::FirstRefused() const {
    for (const NumberField& field : numbers_) {
        if (field.key == ProgramKey && !MaterialBytes()) return texts::Tr(texts::Material);  // the field above it
        if (!Read(field)) return texts::Tr(field.label);
    }
    return std::nullopt;
}

void OptionsPane::Store(ProfileFile& ini) const {
    const SheetOptions options = Options();
    auto number = [&](std::string_view key) {
        const NumberField& field = *Find(key);
        const QString text = Trimmed(field.edit->text());
        // Only a clean ASCII number gets here, which the file holds as it was typed.
        ini.WriteString(OptionSection, key, text.isEmpty() ? Plain(field.defaultValue) : text.toStdString());
    };
    ini.WriteString(OptionSection, OrderKey, PunchOrderName(options.analysis.order));
    for (const FieldText& text : AnalysisTexts) number(text.key);
    ini.WriteString(OptionSection, "Invert", options.adjustments.invert ? "1" : "0");
    number("Brightness");
    number("Contrast");
    number("Gamma");
    ini.WriteString(OptionSection, "Sampling", SamplingName(options.adjustments.sampling));
    ini.WriteString(OptionSection, "Diffusion", options.adjustments.diffusion ? "1" : "0");
    ini.WriteString(OptionSection, "Tone", ToneRuleName(options.adjustments.tone));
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
        ini.WriteString(OptionSection, MachineKey, "");
    }
    // The post's keys once there is something to keep: a post, a value of the header, or keys
    // already in the file that a cleared field is to overwrite.
    const std::string material = MaterialBytes().value_or("");
    bool postKeys = Post->currentIndex() > 0 || !material.empty() || Read(*Find(ThicknessKey)) != 0.0 ||
                    Read(*Find(ProgramKey)) != 1.0;
    for (std::string_view key : {PostKey, ThicknessKey, MaterialKey, ProgramKey}) {
        constexpr const char* absent = "\x01";
        postKeys = postKeys || ini.ReadString(OptionSection, key, absent) != absent;
    }
    if (!postKeys) return;
    ini.WriteString(OptionSection, PostKey, Post->currentData().toString().toStdString());
    number(ThicknessKey);
    ini.WriteString(OptionSection, MaterialKey, material);
    number(ProgramKey);
}

}  // namespace ombrelo
