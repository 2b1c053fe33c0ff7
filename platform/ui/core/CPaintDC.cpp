#include "platform/ui/core/CPaintDC.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    if (m_hWnd) Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // Detach first: the paint's DC belongs to EndPaint, not to the CDC destructor.
    Detach();
    if (m_hWnd) ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    if (m_hWnd) Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    HDC dc = Detach();
    if (m_hWnd && dc) ::ReleaseDC(m_hWnd, dc);
}
