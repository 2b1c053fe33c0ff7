#pragma once

#include "tests/engine/TempDir.h"

// Runs a test case in its own temporary working directory with logging on
// (an empty "./logfile.txt"), so the case can read back what it logged.
class LogDirTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (HasFatalFailure()) return;  // not in a directory of its own: write nothing
        EnableLog();
    }
};
