// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's options, each declared once with what its value does, read by CLI11.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"

namespace ombrelo {

// A fault of the arguments or of the conditions they give: exit status 2.
class UsageError : public Error {
public:
    using Error::Error;
};

// Declare the options, Read() the arguments, then Deliver(): the handlers are called in the
// order the arguments were given, so that a repeated option's last value wins and a list keeps
// its order. An option's value is the next argument as it is, even when it starts with "-";
// "--name=value" and "-oVALUE" are the same as "--name value" and "-o VALUE". "--" ends the
// options: every argument after it is a positional one.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `names` as "-o,--output" or "--width".
    void Flag(const std::string& names, std::function<void()> given);
    void Value(const std::string& names, std::function<void(const std::string&)> given);
    // A value that may be left out: taken only when the next argument is one of `values`
    // ("--report json"); else the next argument is what it would have been without this option.
    void OptionalValue(const std::string& names, std::vector<std::string> values,
                       std::function<void(const std::optional<std::string>&)> given);
    // Where it is given, it alone counts (--help, --version); the first one given wins.
    void Stop(const std::string& names, std::function<void()> given);
    // Every argument that is no option and no option's value, in order.
    void Positional(std::function<void(const std::string&)> given);

    void Read(const std::vector<std::string>& args);
    // The last value given to the value option `name` before the arguments end or go wrong, to
    // settle the language before any message is made.
    std::optional<std::string> LastValue(std::string_view name) const;
    // Calls the handlers; throws UsageError for an unknown option or a missing value (in the
    // messages' language of that moment), and whatever a handler throws. Returns false when a
    // Stop option was given (its handler alone has been called).
    bool Deliver();

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

}  // namespace ombrelo
