// SPDX-License-Identifier: GPL-3.0-or-later
// The options pane of the preview: the [OPTION] settings of the sheet analysis, the picture
// adjustments, the output's header and the panels, fixing holes and keep-out zones, each with its
// unit, range and tooltip, on tabs; a value that does not read is marked.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/options.h"
#include "core/sheet/sheet.h"
#include "platform/profile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace ombrelo {

class OptionsPane final : public QWidget {
    Q_OBJECT

public:
    explicit OptionsPane(QWidget* parent = nullptr);

    // The fields from the settings file's [OPTION] section: a number as it stands there, a
    // missing or empty key as its default. A choice or flag the reader refuses shows its default.
    void Load(const ProfileFile& ini);
    // What the fields stand for; a refused number counts as its default, as the reader has it.
    SheetOptions Options() const;
    // The material profile MaterialProfile shows, read: the tuner keeps to its rules.
    const MaterialChoice& ChosenMaterial() const { return material_; }
    // The label of the first field whose value is refused, in the pane's order.
    std::optional<QString> FirstRefused() const;
    // The same with its field.
    std::optional<std::pair<QString, QLineEdit*>> FirstRefusedField() const;
    // Brings a field's tab to the front and gives it the focus.
    void ShowField(QLineEdit* edit);
    // Every key, defaults too, so the file shows what is in force. Only for fields that read.
    // The panels' keys only once set (or already in the file), and [KEEPOUT] only when its list
    // changed: a file without them stays as it was.
    void Store(ProfileFile& ini) const;

    // With a form chosen, the part is in Options() and Store() writes [PART]; with none, [PART]
    // is left as the file has it (a Form there is emptied).
    // Why a keep-out line cannot be taken, in the window's language; nullopt when it reads.
    static std::optional<QString> ZoneRefusal(const QString& line);

    // A number field: its key in [OPTION], its label, its range.
    struct NumberField {
        std::string_view key;
        const char* label;
        const char* unit;
        const char* tip;
        double min, max, defaultValue;
        bool whole;
        std::function<void(SheetOptions&, double)> set;
        QLineEdit* edit = nullptr;
        QLabel* mark = nullptr;  // shown while the value is refused
        std::string_view section = OptionSection;  // a part's numbers are in [PART]
    };
    // The field of a key, for those who type into it.
    QLineEdit* Field(std::string_view key) const;
    QLabel* RefusedMark(std::string_view key) const;

    QComboBox* Order = nullptr;
    QCheckBox* Invert = nullptr;
    QCheckBox* AllowPartial = nullptr;  // [OPTION] AllowPartial
    QComboBox* Sampling = nullptr;
    QComboBox* Fit = nullptr;  // [OPTION] Fit: the classic rule, crop, fit, stretch
    // The fit chosen, and where a crop's frame lies (percent of the room across and down, as
    // [OPTION] CropX and CropY hold it); each a change of the options.
    void SetFit(FitMode mode);
    void SetCrop(double xPercent, double yPercent);
    QCheckBox* Diffusion = nullptr;
    QCheckBox* ToneByArea = nullptr;
    QComboBox* Language = nullptr;  // [OPTION] Language: takes effect at the next start
    QComboBox* Machine = nullptr;   // [OPTION] Machine: "none", then the profiles found
    QComboBox* MaterialProfile = nullptr;  // [OPTION] MaterialProfile: "none", then the profiles of the materials folder
    QComboBox* Post = nullptr;      // [OPTION] Post: "none" first, then the posts found
    QLineEdit* Material = nullptr;  // [OPTION] Material
    QComboBox* Cut = nullptr;       // [OPTION] Cut: laser, plasma, router
    QTabWidget* Tabs = nullptr;     // punching, picture, output, panels
    QLineEdit* Panels = nullptr;    // [OPTION] Panels, CxR
    QLineEdit* Fixing = nullptr;    // [OPTION] Fixing, DIE=COMMAND; empty: none
    QLabel* PanelsMark = nullptr;
    QLabel* FixingMark = nullptr;
    QListWidget* KeepOuts = nullptr;  // the lines of [KEEPOUT]
    QPushButton* KeepOutAdd = nullptr;
    QPushButton* KeepOutEdit = nullptr;
    QPushButton* KeepOutDelete = nullptr;
    QComboBox* PartForm = nullptr;  // [PART] Form: "none", then the forms
    QComboBox* Relief = nullptr;    // [PART] Relief's shape: none, square, round
    QLineEdit* Schedule = nullptr;  // [PART] Schedule: each panel's face, a CSV file; empty: none
    QPushButton* ScheduleBrowse = nullptr;
    // Why the part cannot be made as the fields have it for a sheet `width` x `height` (its
    // schedule unread, a face of it that cannot be folded), in the batch command's words (UTF-8);
    // nullopt when it can, or when there is no part.
    std::optional<QString> PartRefusalFor(double width, double height) const;

public slots:
    // Ask for a zone's line until it reads or the prompt is cancelled; a refused line is told why.
    void KeepOutAddClick();
    void KeepOutEditClick();
    void KeepOutDeleteClick();
    // The open dialog of schedules, starting near the one named; the file chosen goes in the field.
    void ScheduleBrowseClick();

signals:
    void Changed();

private:
    const NumberField* Find(std::string_view key) const;
    // The field's value when it reads cleanly and lies in its range; an empty field is its default.
    static std::optional<double> Read(const NumberField& field);
    void MarkRefused();
    // The profile Machine shows; nullopt for none.
    std::optional<MachineListing> ChosenMachine() const;
    // The material as the settings file holds it (code page 932); nullopt when it cannot be.
    std::optional<std::string> MaterialBytes() const;
    QLabel* materialMark_ = nullptr;
    // Panels and Fixing as they read; nullopt when refused.
    std::optional<std::pair<std::int32_t, std::int32_t>> PanelSides() const;
    std::optional<std::string> FixingBytes() const;
    // The list's lines as the settings file holds them (code page 932).
    std::vector<std::string> KeepOutLines() const;
    void AddKeepOutItem(int row, const QString& line);
    std::optional<QString> AskZone(const QString& caption, QString start);
    // The zone chosen in the list, or none after telling the user to choose one.
    QListWidgetItem* SelectedKeepOut();
    // [KEEPOUT] as Load found it: unchanged, it is not written again.
    std::vector<std::string> loadedKeepOuts_;

    std::vector<NumberField> numbers_;
    // The profiles Machine lists after "none", as Load found them; a chosen name without a
    // readable profile is listed too, so that OK keeps it.
    std::vector<MachineListing> machines_;
    // Likewise the material profiles MaterialProfile lists.
    std::vector<MaterialListing> materials_;
    // Reads the profile MaterialProfile shows into material_.
    void ReadChosenMaterialProfile();
    // The keys the pane has no field for, as Load found them: kept as they are.
    DieOrder dieOrder_ = DieOrder::List;
    DiffusionMethod diffusionMethod_ = DiffusionMethod::Classic;  // as the settings name it: the box has no choice of method
    double orderBudget_ = DefaultOrderBudget;
    double cropX_ = 50.0, cropY_ = 50.0;  // percent, as [OPTION] CropX and CropY
    bool cropMoved_ = false;              // the frame was moved since Load: its keys are written
    FigureOptions figures_;  // the cavity of the settings file, which the pane does not edit
    MaterialChoice material_;
};

}  // namespace ombrelo
