#pragma once

// The About box, opened from the player window's system menu. UI thread only.

#include "platform/ui/dialogs/CDialog.h"

class CAboutDlg : public CDialog {
public:
    // `owner` is disabled while the box shows (the application's main window when null).
    explicit CAboutDlg(CWnd* owner = nullptr);
    ~CAboutDlg() override;

protected:
    DECLARE_MESSAGE_MAP()
};
