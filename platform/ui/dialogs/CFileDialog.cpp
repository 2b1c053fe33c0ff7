/*
 * Shows a save-file chooser through the shell dialogs and adapts its answer to the framework's
 * file dialog. DoModal builds a SaveRequest from the constructor's name, filter and overwrite
 * flag, runs the chooser while a ModalOwner is held for the parent, and stores the chosen path.
 * The default extension is appended when the chosen file name has no dot.
 */
#include "platform/ui/dialogs/CFileDialog.h"

#include "platform/ui/core/CWnd.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalOwner.h"
#include "platform/ui/dialogs/ShellDialogs.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent, DWORD, BOOL)
    : m_open(openFileDialog != FALSE),
      m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filter(filter ? filter : ""),
      m_parent(parent) {}

INT_PTR CFileDialog::DoModal() {
    // Cleared first, so after a cancel GetPathName returns an empty string.
    m_path.clear();
    // Open mode shows nothing and answers IDCANCEL at once.
    if (m_open) return IDCANCEL;
    ostrel::ui::SaveRequest request;
    request.owner = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    request.defaultName = m_fileName;
    request.filters = ostrel::ui::ParseFileFilter(m_filter.c_str());
    request.confirmOverwrite = (m_flags & OFN_OVERWRITEPROMPT) != 0;
    std::optional<std::string> chosen;
    {
        // Scoped to the chooser call alone, so it ends before the result is examined.
        ostrel::ui::ModalOwner modal(request.owner);
        chosen = ostrel::ui::GetShellDialogs().ChooseSaveFile(request);
    }
    // Both no answer and an empty path count as a cancel.
    if (!chosen || chosen->empty()) return IDCANCEL;
    m_path = *chosen;
    if (!m_defaultExtension.empty()) {
        const std::string name = GetFileName();
        // Only the last path component is checked, so a dot in a folder name does not count. With
        // extension "txt", "/home/a.b/report" becomes "/home/a.b/report.txt", while "archive.tar"
        // is kept as it is.
        if (name.find('.') == std::string::npos) m_path += "." + m_defaultExtension;
    }
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    // Splits on '/' only. A path without one is returned whole.
    const size_t slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}
