#pragma once

// The framework's file dialog, for saving: a modal GTK save dialog (or a
// scripted answer without a display) with a default name, the type filter
// and, with OFN_OVERWRITEPROMPT, a confirmation before an existing file is
// replaced. Opening files is not offered: DoModal then answers IDCANCEL.
// UI thread only.

#include <string>

#include "platform/ui/WinTypes.h"

class CWnd;

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

class CFileDialog {
public:
    // `filter` is "Name|*.ext;*.ext2|...||"; `defaultExtension` (without the
    // dot) is added to a chosen name that has no extension.
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() = default;

    // IDOK with a path chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;

private:
    bool m_open;
    std::string m_defaultExtension;
    std::string m_fileName;
    DWORD m_flags;
    std::string m_filter;
    CWnd* m_parent;
    std::string m_path;
};
