// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outputs of a façade of panels: every panel's file and the layout under the chosen
// name, made off the GUI thread behind one progress dialog that can cancel the run.
#pragma once

#include <QProgressDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/sheet/facade_layout.h"
#include "core/sheet/outputs.h"
#include "core/sheet/sheet.h"
#include "engine/grid/picture.h"
#include "engine/press/machine.h"
#include "engine/write/post_template.h"
#include "engine/write/post_writer.h"

class QCloseEvent;
class QPushButton;

namespace ombrelo {

// One run: the name chosen (out.nct gives out-R1C1.nct ... and out-layout.json, out-layout.csv)
// and how one panel's file is made.
struct PanelRun {
    std::string path;
    OutputWriter writer;
    // Punch data for this press: a panel that would need a reposition of the clamps is refused, as
    // one sheet is, since the punch data cannot hold one.
    const Machine* refuseRepositionsOn = nullptr;
    // Each panel's program through a post instead of the writer (WritePanelPostFiles): with the
    // press's repositions where a machine is given, the program numbers running on from the
    // values' panel after panel.
    struct ThroughPost {
        PostTemplate post;
        PostValues values;
        const Machine* machine = nullptr;
    };
    std::optional<ThroughPost> post = std::nullopt;
};

// What a finished run wrote.
struct PanelRunDone {
    std::size_t panels = 0;
    std::size_t files = 0;            // the panels' (each part of a program a post split) and the layout's
    std::vector<std::int64_t> holes;  // holes[k - 1]: the points of level k over every panel
    std::vector<std::string> notes;   // what a post did to a panel's program (UTF-8), panel by panel
    std::vector<std::string> paths;   // every file made: the panels' in their order, then the layout's
    LeftOut leftOut;                  // what the panels leave out, added up
};

// Builds the façade and writes the run on every core, off the GUI thread, so the window keeps
// drawing. A façade whose panels leave holes out that the options refuse to leave out (the strict
// check, or a press's reach without a partial program allowed) is refused (Error) before any file
// is made; a window-modal progress dialog shows how far it is once it takes longer than a moment,
// and cancels it. Returns what was written, or nullopt when it was cancelled: then, as on any
// failure, no file of the run was created or changed. A failure is thrown again here, on the GUI
// thread, once the work has stopped, for the general error report.
std::optional<PanelRunDone> RunPanelOutput(QWidget* parent, const Picture& picture, const LayoutPicture& named,
                                           const PunchConditions& conditions, const SheetOptions& options,
                                           const PanelRun& run);

// One sheet's output made the same way: `write` on a worker thread, the progress dialog with
// `label` once it takes longer than a moment, its cancel raising the worker's stop flag (the
// shortest order stops at its next look, and the file is left as it was). False when it was
// cancelled; a failure is thrown again here, on the GUI thread.
bool RunOffWindow(QWidget* parent, const QString& label, const std::function<void()>& write);

// Called on the worker once the façade is built, before any file is made; tests hold the run there
// to cancel it at a known point. Empty: nothing is called.
void SetPanelRunPause(std::function<void()> pause);

// The run's progress dialog. Its cancel (the button, Escape, the close box) asks the run to stop
// and the dialog stays until it has, so that the window is never free while files are being made.
class PanelRunDialog final : public QProgressDialog {
    Q_OBJECT

public:
    explicit PanelRunDialog(QWidget* parent);
    // While the façade is laid out: no count yet.
    void ShowBuilding();
    // One file being made, with no count.
    void ShowWorking(const QString& label);
    // `written` of `total` files made.
    void ShowWriting(std::size_t written, std::size_t total);
    bool CancelAsked() const { return cancelAsked_; }
    QPushButton* CancelButton() const { return cancelButton_; }

signals:
    void CancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AskCancel();

    QPushButton* cancelButton_ = nullptr;
    bool cancelAsked_ = false;
};

}  // namespace ombrelo
