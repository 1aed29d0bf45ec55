// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's work: the batch command itself, run inside the module on the files the page laid
// out in the module's file system, so that the same arguments give the same bytes as on the desktop.
#pragma once

#include <string>

namespace ombrelo::web {

// The request is a JSON object (UTF-8): "args", the batch command's arguments as a list of
// texts, its files' paths relative to the module's current folder or absolute. The answer is a
// JSON object: "code" (the exit status: 0 done, 1 a failure while working, 2 wrong arguments or
// conditions), "out" (its standard output: the report) and "err" (its error stream).
std::string RunBatchCommand(const std::string& request);

// The Japanese of our own messages, a JSON object of English source to Japanese text, taken by
// --lang ja (and by the locale's Japanese) from now on.
void SetCatalogue(const std::string& catalogue);

}  // namespace ombrelo::web
