/*
 * Keeps the map's web view placed and shown. The host builds a ViewComponent from a controller and
 * view and writes m_bounds before calling ApplyBounds. The window offers messages through
 * OnWindowMessage, where the base class declines every message.
 */
#include "gpsmap/ViewComponent.h"

#include <utility>

bool ComponentBase::OnWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

ViewComponent::ViewComponent(std::shared_ptr<ICoreWebView2Controller> controller,
                             std::shared_ptr<ICoreWebView2> webView)
    : m_controller(std::move(controller)), m_webView(std::move(webView)) {
    ApplyBounds();
}

bool ViewComponent::OnWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    switch (message) {
        case WM_SYSCOMMAND:
            // The whole value is compared: a command with the low bits set is not this one.
            if (wParam == SC_MINIMIZE) {
                // Returning false below lets the window still minimise or restore itself.
                if (m_controller) m_controller->put_IsVisible(FALSE);
            } else if (wParam == SC_RESTORE && m_isVisible) {
                if (m_controller) m_controller->put_IsVisible(TRUE);
            }
            return false;
        case WM_MOVE:
        case WM_MOVING:
            if (m_controller) m_controller->NotifyParentWindowPositionChanged();
            // Returning true marks a move as handled.
            return true;
        default:
            return false;
    }
}

void ViewComponent::ApplyBounds() {
    if (!m_controller) return;
    const int width = m_bounds.right - m_bounds.left;
    const int height = m_bounds.bottom - m_bounds.top;
    RECT scaled = m_bounds;
    // Only the right and bottom edges are scaled; the top-left corner stays. An 800-pixel width
    // with ratio 1 and scale 0.5 ends 400 pixels right of left.
    scaled.right = m_bounds.left + static_cast<int>(static_cast<float>(width) * m_webViewRatio * m_webViewScale);
    scaled.bottom = m_bounds.top + static_cast<int>(static_cast<float>(height) * m_webViewRatio * m_webViewScale);
    m_controller->put_Bounds(scaled);
}
