// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's entry point: finds its own executable for the settings and fragments.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "batch/batch.h"

int main(int argc, char** argv) {
    std::error_code error;
    std::string executablePath = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || executablePath.empty()) executablePath = argc > 0 ? argv[0] : "ombrelo-batch";
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ombrelo::RunBatch(executablePath, args, std::cout, std::cerr);
}
