// SPDX-License-Identifier: GPL-3.0-or-later
// A job open in the main window.
#pragma once

#include <QString>
#include <memory>

#include "app/main_form.h"
#include "core/sheet/job.h"

namespace ombrelo {

// Its file, the folder its settings are laid out in (none for a job saved from the local
// settings), what it was read as, and whether it has changed since it was opened or saved.
struct TMainForm::JobState {
    QString path;
    std::unique_ptr<ScratchFolder> folder;
    Job job;
    bool modified = false;
};

}  // namespace ombrelo
