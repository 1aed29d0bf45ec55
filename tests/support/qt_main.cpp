// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for the Qt tests: the program's own application object (offscreen) for the whole
// run, so errors escaping a handler reach the general error report as they do in the program.
#include <gtest/gtest.h>

#include "platform/qt/error_report.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ombrelo::TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
