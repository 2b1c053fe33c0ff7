#pragma once

// Waiting for the player without sleeping for a guessed time: a condition is
// checked again whenever a file in the watched folder changes (the player's
// log), and at least every few milliseconds for what no file announces
// (pixels, processes), until a deadline that fails the wait. Test thread only.

#include <chrono>
#include <functional>
#include <string>

namespace ostrel::e2e {

class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // True as soon as `done` holds; false when `timeout` passes first.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

private:
    int m_inotify = -1;
};

}  // namespace ostrel::e2e
