#pragma once

// Message loops over the installed backend. UI thread only.

#include <functional>

namespace ostrel::ui {

// Runs the loop (queued messages through PreTranslateMessage, then dispatch;
// painting; timers) while `keepRunning()` answers true. Entering it ends any
// mouse capture and hover tracking (a modal window takes the input). Returns
// false if the backend gave up with `keepRunning()` still true (headless,
// nothing left to do). Nests.
bool RunModalLoop(const std::function<bool()>& keepRunning);

// Runs the loop until PostQuitMessage; returns its exit code (or -1 when the
// backend gave up).
int RunMessageLoop();

// Handles everything pending now and returns (the headless tests' pump).
void PumpPendingMessages();

}  // namespace ostrel::ui
