// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the batch command's argument handling. The input is split at NUL bytes into
// arguments; the run must end with an exit code and a message, never a crash. The run works in a
// scratch folder and no argument may hold a "/", so a lucky input can write nothing outside it.
// The folder holds a small picture, pic.bmp, so that inputs naming it reach the writers. A file
// may grow to 64 MiB: a larger sheet fails its write (EFBIG) instead of filling the disk, so an
// input that asks for a huge sheet tests that the writers stream and stop cleanly.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "batch/batch.h"
#include "fuzz/targets/temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    const auto& scratch = ombrelo::fuzz::ScratchFolder();
    static const bool inScratch = [&] {
        std::filesystem::current_path(scratch.Path());
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, rlim_t{64} << 20);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 4 x 3 pixels, 24 bits, bottom-up: a dark corner and a light one.
        static const std::uint8_t bmp[] = {
            'B', 'M', 90, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0,
            0, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 60, 60, 60, 120, 120, 120, 180, 180, 180,
            60, 60, 60, 120, 120, 120, 180, 180, 180, 240, 240, 240,
            120, 120, 120, 180, 180, 180, 240, 240, 240, 255, 255, 255};
        ombrelo::fuzz::WriteTempFile("pic.bmp", bmp, sizeof bmp);
        return true;
    }();
    (void)inScratch;
    for (std::string& a : args)
        for (char& c : a)
            if (c == '/') c = '_';
    // The shortest order works for as long as its budget allows; a small one keeps every input
    // within the run's time limit. It goes first, where no option of the input can take it as
    // its value and no "--" turn it into a picture's name, and the input's own budget goes: the
    // argument's value stands above the settings' OrderBudget.
    std::vector<std::string> run = {"--order-budget", "0.01"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--order-budget") {
            ++i;  // and its value
            continue;
        }
        if (args[i].rfind("--order-budget=", 0) == 0) continue;
        run.push_back(args[i]);
    }
    run.push_back("--settings");
    run.push_back(scratch.File("none.ini"));
    std::ostringstream out, err;
    const int code = ombrelo::RunBatch(scratch.File("ombrelo-batch"), run, out, err);
    if (code < 0 || code > 2) __builtin_trap();
    if (code != 0 && err.str().empty()) __builtin_trap();
    return 0;
}
