#pragma once

// The dialogs behind the shell calls (folder browser, save dialog, message
// boxes): GTK's dialogs, or answers scripted by a test that installs them
// (UseScriptedShellDialogs), so tests can open a folder or save a snapshot
// without a display. UI thread only.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WinTypes.h"

namespace ostrel::ui {

struct FileFilter {
    std::string name;                   // "Bitmap Files(*.bmp)"
    std::vector<std::string> patterns;  // "*.bmp"
};

struct FolderRequest {
    HWND owner = nullptr;
    std::string prompt;
    std::string initialFolder;  // empty: the chooser's own choice
};

struct SaveRequest {
    HWND owner = nullptr;
    std::string defaultName;
    std::vector<FileFilter> filters;
    bool confirmOverwrite = false;
};

struct MessageRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;  // MB_* flags
};

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    // The chosen folder, nullopt when cancelled.
    virtual std::optional<std::string> ChooseFolder(const FolderRequest& request) = 0;
    // The chosen file path, nullopt when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const SaveRequest& request) = 0;
    // IDOK, IDCANCEL, IDYES, IDNO...
    virtual int ShowMessage(const MessageRequest& request) = 0;
};

// Answers queued by a test, in order, per kind of dialog. With nothing
// queued a folder or save dialog is cancelled and a message box answers its
// first button. Every request is kept for the test to look at.
class ScriptedShellDialogs final : public ShellDialogs {
public:
    void AnswerFolder(std::optional<std::string> folder) { m_folders.push_back(std::move(folder)); }
    void AnswerSave(std::optional<std::string> path) { m_saves.push_back(std::move(path)); }
    void AnswerMessage(int button) { m_messages.push_back(button); }

    std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const SaveRequest& request) override;
    int ShowMessage(const MessageRequest& request) override;

    std::vector<FolderRequest> folderRequests;
    std::vector<SaveRequest> saveRequests;
    std::vector<MessageRequest> messageRequests;

private:
    std::deque<std::optional<std::string>> m_folders;
    std::deque<std::optional<std::string>> m_saves;
    std::deque<int> m_messages;
};

// Replaces the dialogs (null: GTK's again, made at the next use).
void SetShellDialogs(std::unique_ptr<ShellDialogs> dialogs);
// The installed dialogs; without one, GTK's dialogs are made and installed.
// Without one and without a display, a fatal error (logged through GLib):
// the process ends rather than answer a question nobody was asked.
ShellDialogs& GetShellDialogs();
// Installs and returns a fresh scripted set: the one way tests get them.
ScriptedShellDialogs& UseScriptedShellDialogs();

// GTK's dialogs; requires gtk_init with a display.
std::unique_ptr<ShellDialogs> CreateGtkShellDialogs();

// Parses a framework filter text "Name|*.a;*.b|Other|*.c||".
std::vector<FileFilter> ParseFileFilter(const char* filter);

}  // namespace ostrel::ui
