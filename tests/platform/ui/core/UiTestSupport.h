/*
 * Gives each UI test a freshly installed headless window layer and two registered window classes
 * that share one procedure, RecordingProc. That procedure appends every message to a process-wide
 * Recorder, then asks that window's hook for an answer, and otherwise falls back to DefWindowProc.
 * UiTest::SetUp installs the backend, registers the classes and empties the log and the hooks.
 * TearDown shuts the window layer down before clearing them, so messages sent while windows are
 * destroyed are still logged and still reach hooks. Tests create windows with Top and Child, query
 * the log through Rec, and sample rendered pixels with Pixel.
 */
#pragma once

// A headless window layer for each test, and a window class whose procedure
// records every message and can be told to answer some of them itself.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace ostrel::ui::test {

// One message exactly as RecordingProc received it, kept in arrival order.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A single process-wide instance, because a plain procedure pointer cannot carry per-test state;
// the log and hooks persist across tests unless cleared, as UiTest does on both ends.
class Recorder {
public:
    static Recorder& Instance() {
        static Recorder recorder;
        return recorder;
    }
    std::vector<Logged> log;
    // Per window: answer a message instead of the default procedure.
    std::map<HWND, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>> hooks;

    void Clear() { log.clear(); }
    // When only is empty, every message of h is kept; otherwise just those listed, in log order.
    std::vector<UINT> MessagesOf(HWND h, const std::vector<UINT>& only = {}) const {
        std::vector<UINT> out;
        for (const auto& l : log) {
            if (l.hwnd != h) continue;
            if (!only.empty() && std::find(only.begin(), only.end(), l.message) == only.end()) continue;
            out.push_back(l.message);
        }
        return out;
    }
    // (window, message) pairs of the given messages, in order.
    std::vector<std::pair<HWND, UINT>> Sequence(const std::vector<UINT>& only) const {
        std::vector<std::pair<HWND, UINT>> out;
        for (const auto& l : log) {
            if (std::find(only.begin(), only.end(), l.message) != only.end()) out.emplace_back(l.hwnd, l.message);
        }
        return out;
    }
    int Count(HWND h, UINT message) const {
        int n = 0;
        for (const auto& l : log) n += (l.hwnd == h && l.message == message) ? 1 : 0;
        return n;
    }
    // Scans from the newest entry, so the latest match wins; returns nullptr when none was logged,
    // and the pointer stays valid only until the log grows or is cleared.
    const Logged* Last(HWND h, UINT message) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->hwnd == h && it->message == message) return &*it;
        }
        return nullptr;
    }
};

// Logging comes first, so a message answered by a hook is still recorded; a hook returning
// std::nullopt lets the message reach DefWindowProc.
inline LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto& r = Recorder::Instance();
    r.log.push_back(Logged{h, m, w, l});
    auto it = r.hooks.find(h);
    if (it != r.hooks.end()) {
        // Calling through the map entry instead would destroy the running closure if it reassigned
        // or erased its own entry mid-call.
        auto hook = it->second;  // the hook may replace itself
        if (auto answer = hook(h, m, w, l)) return *answer;
    }
    return DefWindowProc(h, m, w, l);
}

inline constexpr const char* kRecClass = "TestRecording";
inline constexpr const char* kRecDblClass = "TestRecordingDbl";

// Registers the same procedure under two names; the second call reuses wc with lpfnWndProc still
// set and only adds CS_DBLCLKS.
inline void RegisterTestClasses() {
    WNDCLASS wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = kRecClass;
    RegisterClass(&wc);  // fails harmlessly when an earlier test registered it
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kRecDblClass;
    RegisterClass(&wc);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless = &InstallHeadlessBackend();
        RegisterTestClasses();
        Recorder::Instance().Clear();
        Recorder::Instance().hooks.clear();
    }
    void TearDown() override {
        core::ShutdownWindowLayer();
        Recorder::Instance().hooks.clear();
        Recorder::Instance().Clear();
    }

    // Defaults make a visible 400 by 300 popup at the origin with no parent or owner.
    HWND Top(int x = 0, int y = 0, int w = 400, int h = 300, DWORD style = WS_POPUP | WS_VISIBLE,
             const char* cls = kRecClass) {
        return CreateWindowEx(0, cls, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    // Converts a parent-client RECT to position and size, e.g. {10, 20, 110, 70} gives x 10, y 20,
    // width 100, height 50; the id travels in the HMENU argument.
    HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = kRecClass,
               DWORD exStyle = 0) {
        return CreateWindowEx(exStyle, cls, "child", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    // Replaces any earlier hook for h; it stays until the next SetUp or TearDown clears the map.
    void Hook(HWND h, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> f) {
        Recorder::Instance().hooks[h] = std::move(f);
    }
    Recorder& Rec() { return Recorder::Instance(); }
    void Pump() { headless->Pump(); }
    // The backing surface's pixel at a point of the top-level window (0x00RRGGBB).
    uint32_t Pixel(HWND top, int x, int y) {
        // Flushes first so pending drawing reaches the image data, then reads 4 bytes per pixel at
        // y rows of stride plus x*4; e.g. (3, 2) reads at data + 2*stride + 12, and the mask drops
        // the top byte.
        cairo_surface_t* s = core::GetBackingSurface(top);
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0x00FFFFFFu;
    }

    HeadlessBackend* headless = nullptr;
};

}  // namespace ostrel::ui::test
