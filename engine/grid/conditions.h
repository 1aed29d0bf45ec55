// SPDX-License-Identifier: GPL-3.0-or-later
// Punch conditions: the sheet, the pitch, the layout and the dies of one output, and the
// conversions that turn the conditions dialog's texts into them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrelo {

// "D5.0=T50": die description, "=", selection command. Bytes in code page 932.
using DieEntry = std::string;

inline constexpr std::string_view DefaultDieEntry = "D5.0=T50";
inline constexpr std::string_view DefaultDelimiter = "/";

// The text before the first "=" (the whole entry when it holds none).
std::string_view DieDescription(std::string_view entry);
// The text after the first "=", further "=" included (empty when it holds none).
std::string_view SelectionCommand(std::string_view entry);

// How the picture is laid on a sheet whose shape is not the picture's. Classic: scaled to the
// sheet's width alone, so that what lies below the bottom edge is not punched (and a taller sheet
// stays blank below the picture). Crop: scaled to cover the sheet, the frame of the sheet's shape
// placed on it at the offset; Fit: scaled to lie whole on the sheet, centred, the bands beside it
// unpunched; Stretch: each side to the sheet's own. A sheet of the picture's shape (to the whole
// millimetre the dialog's coupling cuts to) takes the classic rule whatever is chosen.
enum class FitMode { Classic, Crop, Fit, Stretch };

struct PictureFit {
    FitMode mode = FitMode::Classic;
    // Crop only: where the frame lies on the picture, 0 at its left (top) edge to 1 at its right
    // (bottom) edge, of the room the picture leaves it; centred by default.
    double cropX = 0.5;
    double cropY = 0.5;
    friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

struct PunchConditions {
    double Width = 0.0;
    double Height = 0.0;
    double CenterX = 0.0;
    double CenterY = 0.0;
    double Pitch = 0.0;
    bool Honeycomb = false;
    std::vector<DieEntry> Dies;
    // Not a field of the dialog: the [OPTION] Fit of the sheet it is laid on, set by the sheet's
    // builders from the options. Classic unless asked for.
    PictureFit Fit;
};

// The number a field's text stands for: blanks skipped, then the longest plain decimal number
// (sign, digits with an optional ".", optional exponent); 0.0 when there is none. A number too
// large for a double gives +/-infinity, which every later conversion refuses.
double FieldValue(std::string_view text);

// What the conditions dialog holds once it has been confirmed.
struct DialogValues {
    std::string width;     // Edit_haba
    std::string height;    // Edit_tate
    std::string centerX;   // Edit_ctrX
    std::string centerY;   // Edit_ctrY
    std::string pitch;     // Edit_Pitch
    bool honeycomb = false;  // hachinosu
    std::vector<DieEntry> dies;  // ToolList, top to bottom, code page 932
};

// The conditions dialog as the writers use it: shown with the picture's size in pixels, it answers
// 1 (OK) or 2 (closed with its close box); after OK, Values() gives what it holds.
class ConditionsDialog {
public:
    virtual ~ConditionsDialog() = default;
    virtual int EditPunchConditions(int widthPx, int heightPx) = 0;
    virtual DialogValues Values() const = 0;
};

inline constexpr int ModalResultOk = 1;
inline constexpr int ModalResultClosed = 2;

// Fills every field of the conditions from the dialog's values; `Dies` is emptied first.
void GetPunchConditions(const DialogValues& values, PunchConditions& conditions);

// What both writers do first: show the dialog with the picture's size; nullopt when it was closed
// without OK, else the conditions it holds.
std::optional<PunchConditions> AskPunchConditions(ConditionsDialog& dialog, int widthPx, int heightPx);

}  // namespace ombrelo
