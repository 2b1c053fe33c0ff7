#pragma once

// The player window's components: objects that each look after one embedded
// piece of the window. The only kind is ViewComponent, which keeps the map's
// web view placed and shown.
//
// UI thread only.

#include <memory>

#include "platform/ui/core/WinApi.h"
#include "platform/web/WebView.h"

class ComponentBase {
public:
    virtual ~ComponentBase() = default;
    // Offers a window message; true when handled. `result` may be written by
    // a component that answers the message.
    virtual bool OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

class ViewComponent : public ComponentBase {
public:
    // Takes its own references to the controller and the view, and applies
    // the empty bounds: the view shows nowhere until the host places it.
    ViewComponent(std::shared_ptr<ICoreWebView2Controller> controller, std::shared_ptr<ICoreWebView2> webView);

    // Minimise hides the view and restore shows it again (both leave the
    // message to the window); a move re-places the view and is handled.
    bool OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Pushes the bounds, times ratio and scale, to the controller.
    void ApplyBounds();

    const ICoreWebView2Controller* Controller() const { return m_controller.get(); }

    RECT m_bounds{};  // the host writes it before ApplyBounds

private:
    std::shared_ptr<ICoreWebView2Controller> m_controller;
    std::shared_ptr<ICoreWebView2> m_webView;
    bool m_isVisible = true;  // nothing here changes it
    float m_webViewRatio = 1.0f;
    float m_webViewScale = 1.0f;
};
