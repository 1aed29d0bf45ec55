// SPDX-License-Identifier: GPL-3.0-or-later
// The one error type of the program: thrown where a fault is found, with a message a person can
// read (the file's name and the system's reason where there is one), caught once at the event
// dispatch or in the batch command's main. Messages are UTF-8.
#pragma once

#include <stdexcept>
#include <string>

namespace ombrelo {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ombrelo
