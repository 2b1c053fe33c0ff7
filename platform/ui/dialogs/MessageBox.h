#pragma once

// Message boxes, shown as GTK message dialogs, or answered from a script that
// a test installs (UseScriptedShellDialogs). UI thread only.

#include "platform/ui/WinTypes.h"

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

// A modal message box; `owner` (may be null) is disabled while it shows.
// Returns the button chosen (IDOK...). Text is UTF-8.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The application's message box: the application's name as the caption and
// the main window as the owner.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
