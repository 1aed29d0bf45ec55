// The batch command: one picture into punch data or a drawing, for scripts and shops.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ombrelo {

// Runs `ombrelo-batch` with the arguments after the program name. Returns the exit code:
// 0 success (silent), 1 a failure while working, 2 wrong arguments or conditions.
// `executablePath` locates the default settings file and fragments.
int RunBatch(const std::string& executablePath, const std::vector<std::string>& args,
             std::ostream& out, std::ostream& err);

}  // namespace ombrelo
