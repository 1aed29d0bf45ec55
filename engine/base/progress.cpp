// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/progress.h"

#include <utility>

namespace ombrelo {

namespace {

// Keeps one reporter for the whole program in a local static, built on first use; installing
// replaces it, and a report calls it unless empty.
ProgressReporter& Installed() {
    static ProgressReporter reporter;
    return reporter;
}

}  // namespace

void InstallProgressReporter(ProgressReporter reporter) { Installed() = std::move(reporter); }

void ReportProgress(ProgressStage stage, std::size_t done, std::size_t total) {
    if (const ProgressReporter& reporter = Installed()) reporter(stage, done, total);
}

}  // namespace ombrelo
