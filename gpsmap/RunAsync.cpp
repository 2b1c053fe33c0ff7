/*
 * Posts callables to the player window as WM_RUN_ASYNC and runs them in its handler.
 */
#include "gpsmap/RunAsync.h"

#include "platform/web/UiPost.h"

BOOL RunAsync(HWND window, std::function<void()> callable) {
    return ostrel::web::PostCallable(window, WM_RUN_ASYNC, std::move(callable));
}

LRESULT OnRunAsync(WPARAM wParam, LPARAM) {
    ostrel::web::RunPostedCallable(wParam);
    return 0;
}
