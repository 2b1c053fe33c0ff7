#pragma once

// The application object: one per program, constructed statically. The
// program's main calls AfxWinMain, which runs InitInstance and then, when it
// answers TRUE, the message loop until PostQuitMessage.
//
// UI thread only.

#include <string>

#include "platform/ui/core/CWnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();

    // F1 help: the player offers none, so this does nothing.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    std::string m_strAppName;  // the executable's name when none is given

    // The program's private profile (implemented with the dialogs and the
    // shell in platform/ui/dialogs).
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Runs the application object (argc/argv are kept for the profile's name).
int AfxWinMain(int argc, char** argv);
