// SPDX-License-Identifier: GPL-3.0-or-later
// What the module gives the page's script: one job at a time, and the language of the messages.
#include <emscripten/bind.h>

#include "web/run.h"

EMSCRIPTEN_BINDINGS(ombrelo) {
    emscripten::function("runJob", &ombrelo::web::RunJob);
    emscripten::function("setLanguage", &ombrelo::web::SetLanguage);
}
