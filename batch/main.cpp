// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's entry point: finds its own executable for the settings and fragments.
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    ombrelo::PrepareStandardStreams();
    ombrelo::AskForLargePages();
    std::string executablePath = ombrelo::ExecutableFile();
    if (executablePath.empty()) executablePath = argc > 0 ? argv[0] : "ombrelo-batch";
    const std::vector<std::string> args = ombrelo::CommandLineArguments(argc, argv);
    return ombrelo::RunBatch(executablePath, args, std::cout, std::cerr);
}
