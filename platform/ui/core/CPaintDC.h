#pragma once

// Window DCs as the framework wraps them: CPaintDC brackets a paint with
// BeginPaint and EndPaint, CClientDC holds GetDC until ReleaseDC. Both are
// made on the stack and release their DC when they go. UI thread only.

#include "platform/ui/core/CWnd.h"
#include "platform/ui/gdi/CDC.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);  // null: the screen, which this platform does not offer (no DC)
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};
