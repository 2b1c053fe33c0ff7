#pragma once

// The application object: one player per user. The first start runs the
// player window modally and ends when it closes; a second start asks the
// first to come to the front and ends at once, without a window of its own.
//
// UI thread only.

#include <memory>

#include "platform/os/SingleInstance.h"
#include "platform/ui/core/CWinApp.h"

// The player window of the first instance, once its start-up has finished;
// null before. A second start reaches it through the instance socket.
extern HWND g_hMainWnd;

class CMyQuorvelApp : public CWinApp {
public:
    CMyQuorvelApp();
    ~CMyQuorvelApp() override;

    // FALSE on both roads: the program ends when the player window closes,
    // or at once for a second start.
    BOOL InitInstance() override;
    // The window layer shuts down right after this, on both roads: the
    // video's bridge to it goes first, and the work it hands to the UI
    // thread (the closed graph's detach, its own end) runs while the layer
    // still runs posted work.
    int ExitInstance() override;
    // TRUE for the first running instance, and for a start that finds no
    // private folder to hold the lock in (it goes on without the guarantee,
    // with a log line). A lock file that cannot be made counts as another
    // instance (one line on stderr says why).
    BOOL IsFirstInstance();

    // The end of the player window's start-up: stores its handle and opens
    // the socket through which a later start asks it to come to the front.
    void PublishMainWindow(HWND window);

    DECLARE_MESSAGE_MAP()

private:
    // What a later start asks: the window to the front, restored when minimised.
    void OnActivationRequested();

    std::unique_ptr<ostrel::os::SingleInstance> m_instance;
    unsigned m_activationWatch = 0;
};

extern CMyQuorvelApp theApp;
