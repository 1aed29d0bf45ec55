// SPDX-License-Identifier: GPL-3.0-or-later
// How far a long run is, for a front end whose work holds the thread it would show it on (the web
// page's worker): the steps done of those known beforehand, stage by stage. Nothing is reported
// until a reporter is installed.
#pragma once

#include <cstddef>
#include <functional>

namespace ombrelo {

enum class ProgressStage { Building, Writing };  // a façade's panels built, then their files made

// Called on the thread that finished the step; meant for one thread's work.
using ProgressReporter = std::function<void(ProgressStage stage, std::size_t done, std::size_t total)>;

// Installs the reporter every later ReportProgress calls; an empty one reports nothing. Meant for
// start-up (not thread safe).
void InstallProgressReporter(ProgressReporter reporter);
void ReportProgress(ProgressStage stage, std::size_t done, std::size_t total);

}  // namespace ombrelo
