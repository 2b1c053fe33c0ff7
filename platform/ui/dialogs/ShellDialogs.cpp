/*
 * Holds the process-wide ShellDialogs, plus the scripted test double and the filter parser.
 * GetShellDialogs returns whatever SetShellDialogs or UseScriptedShellDialogs installed, or else
 * creates the GTK implementation on first use, aborting when there is no display.
 * ScriptedShellDialogs records every request and answers from its queues front first, giving
 * cancel or the first button when a queue is empty. ParseFileFilter turns "Name|*.a;*.b|...||"
 * into named pattern lists.
 */
#include "platform/ui/dialogs/ShellDialogs.h"

#include <gtk/gtk.h>

#include "platform/ui/dialogs/MessageBox.h"

namespace ostrel::ui {
namespace {

std::unique_ptr<ShellDialogs>& Installed() {
    static std::unique_ptr<ShellDialogs> dialogs;
    return dialogs;
}

// The default answer is the leftmost button of the type's set: MB_YESNOCANCEL gives IDYES, and
// MB_OK or any unknown type gives IDOK. Icon bits are masked off.
int FirstButton(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

}  // namespace

std::optional<std::string> ScriptedShellDialogs::ChooseFolder(const FolderRequest& request) {
    // The request is recorded before the queue is checked, so tests also see calls that got no
    // answer.
    folderRequests.push_back(request);
    if (m_folders.empty()) return std::nullopt;
    auto answer = std::move(m_folders.front());
    m_folders.pop_front();
    return answer;
}

std::optional<std::string> ScriptedShellDialogs::ChooseSaveFile(const SaveRequest& request) {
    saveRequests.push_back(request);
    if (m_saves.empty()) return std::nullopt;
    auto answer = std::move(m_saves.front());
    m_saves.pop_front();
    return answer;
}

int ScriptedShellDialogs::ShowMessage(const MessageRequest& request) {
    messageRequests.push_back(request);
    if (m_messages.empty()) return FirstButton(request.type);
    const int answer = m_messages.front();
    m_messages.pop_front();
    return answer;
}

void SetShellDialogs(std::unique_ptr<ShellDialogs> dialogs) { Installed() = std::move(dialogs); }

ShellDialogs& GetShellDialogs() {
    if (auto& installed = Installed()) return *installed;
    // Dialogs that answer by themselves must never reach a user by accident:
    // without a display there is nobody to ask, and that is a fatal error.
    if (!gdk_display_get_default())
        g_error("shell dialogs: no display for GTK's dialogs, and no dialogs installed (SetShellDialogs)");
    // Created once and kept, so later calls reuse the same GTK dialogs.
    Installed() = CreateGtkShellDialogs();
    return *Installed();
}

// Replaces whatever was installed; the returned reference stays valid until the next replacement.
ScriptedShellDialogs& UseScriptedShellDialogs() {
    auto scripted = std::make_unique<ScriptedShellDialogs>();
    ScriptedShellDialogs& ref = *scripted;
    Installed() = std::move(scripted);
    return ref;
}

std::vector<FileFilter> ParseFileFilter(const char* filter) {
    std::vector<FileFilter> out;
    if (!filter) return out;
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = filter; *p; ++p) {
        if (*p == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    // A trailing empty piece is dropped, so "Text|*.txt||" splits into "Text", "*.txt" and "".
    if (!current.empty()) parts.push_back(current);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // Pairs after the first empty name are ignored. A name with no pattern part is never read,
        // because i + 1 must be in range.
        if (parts[i].empty()) break;  // the closing "||"
        FileFilter f;
        f.name = parts[i];
        std::string pattern;
        // The appended ';' flushes the last pattern, and spaces are dropped, so "*.txt; *.log"
        // gives "*.txt" and "*.log".
        for (char c : parts[i + 1] + ";") {
            if (c == ';') {
                if (!pattern.empty()) f.patterns.push_back(pattern);
                pattern.clear();
            } else if (c != ' ') {
                pattern.push_back(c);
            }
        }
        // A filter whose patterns are all empty is skipped.
        if (!f.patterns.empty()) out.push_back(std::move(f));
    }
    return out;
}

}  // namespace ostrel::ui
