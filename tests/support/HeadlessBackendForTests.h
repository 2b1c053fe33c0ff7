#pragma once

// The window layer never installs a backend by itself: each test that uses
// windows installs a fresh headless one here. The test's thread is the UI
// thread.

#include <memory>

#include "platform/ui/core/Backend.h"
#include "platform/ui/headless/HeadlessBackend.h"

namespace ostrel::ui::test {

// Installs a new headless backend (destroying every window of the one before)
// and returns it; it stays installed until the next SetBackend.
inline HeadlessBackend& InstallHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& installed = *backend;
    SetBackend(std::move(backend));
    return installed;
}

}  // namespace ostrel::ui::test
