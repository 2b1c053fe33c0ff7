/*
 * Keeps the single application object in a file-local pointer and runs it through AfxWinMain. The
 * constructor sets the pointer; the destructor clears it only if it still points at that object.
 * AfxWinMain runs InitInstance, then either Run (the loop followed by ExitInstance) or
 * ExitInstance alone, then shuts the window layer down.
 */
#include "platform/ui/core/CWinApp.h"

#include <string>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"

namespace {
CWinApp* g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
    if (appName) m_strAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
int CWinApp::Run() {
    const int code = ostrel::ui::RunMessageLoop();
    const int exitCode = ExitInstance();
    // A nonzero loop code takes precedence: loop 0 and ExitInstance 3 give 3, while loop 2 and
    // ExitInstance 3 give 2.
    return code != 0 ? code : exitCode;
}
void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    if (app->m_strAppName.empty() && argc > 0 && argv && argv[0]) {
        std::string name = argv[0];
        const size_t slash = name.find_last_of('/');
        // Only the part after the last '/' is kept: "/opt/app/player" becomes "player", and a name
        // without a slash is used whole.
        app->m_strAppName = slash == std::string::npos ? name : name.substr(slash + 1);
    }
    int code = 0;
    if (app->InitInstance()) {
        code = app->Run();
    } else {
        code = app->ExitInstance();
    }
    ostrel::ui::core::ShutdownWindowLayer();
    return code;
}
