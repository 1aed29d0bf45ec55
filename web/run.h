// SPDX-License-Identifier: GPL-3.0-or-later
// One job of the web page: a picture, a settings file and fragments in the module's file system,
// the conditions of the page's fields, into the outputs and the sheet report, the same steps as
// the batch command takes for the same options.
#pragma once

#include <string>

namespace ombrelo::web {

// The request is a JSON object (UTF-8):
//   picture, settings, fragments   paths in the module's file system (the fragments' folder holds
//                                  start.nct and stop.nct; machines/ and posts/ lie beside settings)
//   output                         the output's path; its extension chooses it as the batch
//                                  command's -o does (.nct, .dxf, .svg, .gcode, .ngc, a post's);
//                                  empty: only the report
//   width, height, pitch           the fields as typed (absent: as the batch command without them)
//   centerX, centerY               the centre fields of the conditions (absent: "0.0")
//   honeycomb                      the staggered layout
//   dies                           ["D5.0=T50", ...] in level order (absent: the settings' list)
//   report                         "text", "json" or absent
//   preview                        {path, width, height, backlit}: the sheet (one sheet, not a
//                                  façade) as ombrelo-batch --preview draws it, RGBA bytes in path
// The answer is a JSON object: "ok"; "error" (the message) and "usage" (a fault of the conditions
// rather than of the work) when not ok; "warnings" (lines the batch command prints on its error
// stream); "files" (the paths written); "report" (the report's text); "preview" {path, width,
// height} when asked for.
std::string RunJob(const std::string& request);

// The messages in this language from now on: "ja" takes the catalogue given (a JSON object of
// English source to Japanese text), "en" shows them as written.
void SetLanguage(const std::string& code, const std::string& catalogue);

}  // namespace ombrelo::web
