// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outputs of a façade of panels, on a worker thread behind one progress dialog.
#include "app/panel_output.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/base/error.h"
#include "engine/base/parallel.h"
#include "engine/base/stop.h"
#include "platform/qt/busy_cursor.h"

namespace ombrelo {

namespace {

// A run over sooner than this shows the busy cursor only, and no dialog flashes up.
constexpr int DialogDelayMs = 400;
constexpr int PollMs = 50;

std::function<void()>& Pause() {
    static std::function<void()> pause;
    return pause;
}

// What the worker and the GUI thread share. The worker sets `total` before `built`, and
// `failure`/`done` before `finished`; the GUI thread reads them only after those.
struct RunState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> built{false};
    std::atomic<std::size_t> total{0};
    std::atomic<std::size_t> written{0};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    PanelRunDone done;
};

void Work(RunState& state, const Picture& picture, const LayoutPicture& named, const PunchConditions& conditions,
          const SheetOptions& options, const PanelRun& run, const std::function<void()>& pause) {
    try {
        const unsigned jobs = DefaultJobs();
        const Facade facade = BuildFacade(picture, conditions, options, jobs);
        if (run.refuseRepositionsOn) {
            for (const PanelSheet& panel : facade.panels) RefuseRepositions(panel.zones, *run.refuseRepositionsOn);
        }
        for (const PanelSheet& panel : facade.panels) {
            if (const auto refusal = GripRefusal(options, panel.zones, panel.conditions.Width)) throw Error(panel.place.Id() + ": " + *refusal);
            state.done.leftOut += panel.leftOut;
        }
        if (const std::optional<std::string> refusal = LeftOutRefusal(state.done.leftOut, options)) throw Error(*refusal);
        const std::vector<ReadyFile> layout = {{PartFilePath(run.path, "layout", ".json"), FacadeLayoutJson(facade, named)},
                                               {PartFilePath(run.path, "layout", ".csv"), FacadeLayoutCsv(facade)}};
        state.total = facade.panels.size() + layout.size();
        state.built = true;
        if (pause) pause();
        if (run.post) {
            std::vector<PostProgramFacts> facts;
            state.done.paths = WritePanelPostFiles(run.path, facade.panels, run.post->post, run.post->values, run.post->machine,
                                                   layout, &facts, &state.cancel, &state.written);
            for (std::size_t i = 0; i < facts.size() && i < facade.panels.size(); ++i) {
                if (const std::string note = PostProgramNote(run.post->post, facts[i]); !note.empty())
                    state.done.notes.push_back(facade.panels[i].place.Id() + ": " + note);
            }
        } else {
            WritePanelFiles(run.path, run.writer, facade.panels, layout, jobs, &state.cancel, &state.written);
            for (const PanelSheet& panel : facade.panels) state.done.paths.push_back(PartFilePath(run.path, panel.place.Id()));
        }
        for (const ReadyFile& file : layout) state.done.paths.push_back(file.first);
        state.done.panels = facade.panels.size();
        state.done.files = state.done.paths.size();
        state.done.holes.assign(conditions.Dies.size(), 0);
        for (const PanelSheet& panel : facade.panels) {
            for (std::size_t k = 0; k < panel.grid.counts.size() && k < state.done.holes.size(); ++k)
                state.done.holes[k] += panel.grid.counts[k];
        }
    } catch (...) {
        state.failure = std::current_exception();
    }
    state.finished = true;
}

// The worker is always waited for, also when the GUI thread leaves by an exception: it reads the
// picture and the options, which live no longer than the caller's frame.
class Worker {
public:
    template <typename Run>
    Worker(RunState& state, Run&& run) : state_(state), thread_(std::forward<Run>(run)) {}
    ~Worker() {
        state_.cancel = true;
        if (thread_.joinable()) thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    RunState& state_;
    std::thread thread_;
};

}  // namespace

void SetPanelRunPause(std::function<void()> pause) { Pause() = std::move(pause); }

PanelRunDialog::PanelRunDialog(QWidget* parent) : QProgressDialog(parent) {
    setWindowTitle(QStringLiteral("Ombrelo"));
    setWindowModality(Qt::WindowModal);
    setAutoReset(false);
    setAutoClose(false);
    // The cancel only asks: the dialog goes when the run has stopped, not at the click.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    // The dialog's own button: one of ours would bring a second Escape shortcut, and two make
    // Escape ambiguous, so that it does nothing.
    setCancelButtonText(tr("キャンセル"));
    cancelButton_ = findChild<QPushButton*>();
    connect(this, &QProgressDialog::canceled, this, &PanelRunDialog::AskCancel);
    setMinimumWidth(360);
    ShowBuilding();
}

void PanelRunDialog::ShowBuilding() {
    if (cancelAsked_) return;
    setLabelText(tr("パネルを割り付けています…"));
    setRange(0, 0);
}

void PanelRunDialog::ShowWorking(const QString& label) {
    if (cancelAsked_) return;
    setLabelText(label);
    setRange(0, 0);
}

void PanelRunDialog::ShowWriting(std::size_t written, std::size_t total) {
    if (cancelAsked_) return;
    setLabelText(tr("パネルのファイルを書き込んでいます（%1/%2）").arg(written).arg(total));
    setRange(0, static_cast<int>(total));
    setValue(static_cast<int>(written));
}

void PanelRunDialog::reject() { AskCancel(); }

void PanelRunDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    AskCancel();
}

void PanelRunDialog::AskCancel() {
    if (cancelAsked_) return;
    cancelAsked_ = true;
    setLabelText(tr("キャンセルしています…"));
    if (cancelButton_) cancelButton_->setEnabled(false);
    emit CancelRequested();
}

bool RunOffWindow(QWidget* parent, const QString& label, const std::function<void()>& write) {
    RunState state;
    PanelRunDialog dialog(parent);
    dialog.ShowWorking(label);
    QObject::connect(&dialog, &PanelRunDialog::CancelRequested, &dialog, [&state] { state.cancel = true; });
    std::optional<BusyCursor> busy;
    busy.emplace();
    {
        const Worker worker(state, [&state, &write] {
            try {
                const StopScope scope(&state.cancel);
                write();
            } catch (...) {
                state.failure = std::current_exception();
            }
            state.finished = true;
        });
        QEventLoop loop;
        QElapsedTimer elapsed;
        elapsed.start();
        bool showing = false;
        QTimer poll;
        poll.setInterval(PollMs);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (state.finished || (!showing && elapsed.elapsed() >= DialogDelayMs)) loop.quit();
        });
        poll.start();
        // Until the dialog shows, the window takes no input: a click now would start a second run.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!state.finished) {
            busy.reset();
            showing = true;
            dialog.show();
            dialog.activateWindow();
            loop.exec();
        }
        poll.stop();
    }
    busy.reset();
    dialog.hide();
    if (state.failure) {
        try {
            std::rethrow_exception(state.failure);
        } catch (const WorkStopped&) {
            return false;
        } catch (const Cancelled&) {
            return false;
        }
    }
    // Made whole although the cancel came too late to stop it: the file is there.
    return true;
}

std::optional<PanelRunDone> RunPanelOutput(QWidget* parent, const Picture& picture, const LayoutPicture& named,
                                           const PunchConditions& conditions, const SheetOptions& options,
                                           const PanelRun& run) {
    RunState state;
    PanelRunDialog dialog(parent);
    QObject::connect(&dialog, &PanelRunDialog::CancelRequested, &dialog, [&state] { state.cancel = true; });
    std::optional<BusyCursor> busy;
    busy.emplace();
    {
        const std::function<void()> pause = Pause();
        const Worker worker(state, [&, pause] { Work(state, picture, named, conditions, options, run, pause); });

        QEventLoop loop;
        QElapsedTimer elapsed;
        elapsed.start();
        bool showing = false;
        QTimer poll;
        poll.setInterval(PollMs);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (state.finished) {
                loop.quit();
            } else if (!showing) {
                if (elapsed.elapsed() >= DialogDelayMs) loop.quit();
            } else if (state.built) {
                dialog.ShowWriting(state.written, state.total);
            }
        });
        poll.start();
        // Until the dialog shows, the window takes no input: a click now would start a second run.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!state.finished) {
            busy.reset();
            showing = true;
            if (state.built) dialog.ShowWriting(state.written, state.total);
            dialog.show();
            // Escape reaches it at once, as the cancel of the dialog in front.
            dialog.activateWindow();
            loop.exec();
        }
        poll.stop();
    }
    busy.reset();
    dialog.hide();
    if (state.failure) {
        try {
            std::rethrow_exception(state.failure);
        } catch (const Cancelled&) {
            return std::nullopt;
        }
    }
    return std::move(state.done);
}

}  // namespace ombrelo
