// SPDX-License-Identifier: GPL-3.0-or-later
// What the module gives the page's script: the batch command, and the catalogue of its messages.
#include <emscripten/bind.h>

#include "web/run.h"

EMSCRIPTEN_BINDINGS(ombrelo) {
    emscripten::function("runBatch", &ombrelo::web::RunBatchCommand);
    emscripten::function("setCatalogue", &ombrelo::web::SetCatalogue);
}
