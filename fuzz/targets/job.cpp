// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the job reader on any text. A job it takes names only files inside a settings
// folder, and writes a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/sheet/job.h"
#include "engine/base/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ombrelo::Job job;
    try {
        job = ombrelo::ParseJob(text, "fuzz.ombrelo");
    } catch (const ombrelo::Error&) {
        return 0;
    }
    for (const ombrelo::JobFile& file : job.files) {
        if (!ombrelo::IsJobFilePlace(file.place)) __builtin_trap();
    }
    if (job.Newer()) return 0;
    const std::string written = ombrelo::JobText(job);
    ombrelo::Job again;
    try {
        again = ombrelo::ParseJob(written, "fuzz.ombrelo");
    } catch (const ombrelo::Error&) {
        __builtin_trap();  // what we write we must read
    }
    if (ombrelo::JobText(again) != written) __builtin_trap();
    return 0;
}
