// SPDX-License-Identifier: GPL-3.0-or-later
// The busy cursor for as long as a scope runs, also when it ends by an exception.
#pragma once

#include <QGuiApplication>

namespace ombrelo {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ombrelo
