/*
 * Carries std::function callables through the window layer's message queue. PostCallable puts a
 * heap copy in wParam and registers FreeCallable as that message's cleanup. RunPostedCallable
 * takes ownership back, runs the callable and frees it. PostToUiThread aims at a hidden sink
 * window whose procedure answers kRunTask with RunPostedCallable. The sink is made again once
 * IsWindow reports it gone.
 */
#include "platform/web/UiPost.h"

#include <memory>
#include <new>

#include "platform/ui/core/WinApi.h"

namespace ostrel::web {
namespace {

constexpr const char* kSinkClass = "OstrelWebUiPost";
constexpr UINT kRunTask = WM_APP + 1;

using Callable = std::function<void()>;

// The cleanup handed to PostMessageOwned with the message; it deletes the callable carried in
// wParam.
void FreeCallable(WPARAM wParam, LPARAM) { delete reinterpret_cast<Callable*>(wParam); }

LRESULT SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunTask) return DefWindowProc(hwnd, message, wParam, lParam);
    RunPostedCallable(wParam);
    return 0;
}

HWND Sink() {
    static HWND sink = nullptr;
    // The cached sink is reused while it exists. After the layer shuts down, IsWindow fails and a
    // new sink is made.
    if (sink && IsWindow(sink)) return sink;
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, kSinkClass, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = SinkProc;
        wc.lpszClassName = kSinkClass;
        RegisterClass(&wc);
    }
    // Never shown: it only receives the queue's messages.
    sink = CreateWindowEx(0, kSinkClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return sink;
}

}  // namespace

BOOL PostCallable(HWND window, UINT message, std::function<void()> callable) {
    // With nothrow the copy can be null; the message is still posted with a null wParam, which
    // RunPostedCallable ignores.
    auto* copy = new (std::nothrow) Callable(std::move(callable));
    return PostMessageOwned(window, message, reinterpret_cast<WPARAM>(copy), 0, FreeCallable);
}

void RunPostedCallable(WPARAM wParam) {
    // The unique_ptr frees the callable after it runs. An empty std::function is freed without
    // being called.
    std::unique_ptr<Callable> callable(reinterpret_cast<Callable*>(wParam));
    if (callable && *callable) (*callable)();
}

bool PostToUiThread(std::function<void()> task) {
    HWND sink = Sink();
    // With no sink, the task is destroyed when this call returns.
    if (!sink) return false;
    return PostCallable(sink, kRunTask, std::move(task)) != FALSE;
}

}  // namespace ostrel::web
