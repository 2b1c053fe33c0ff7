// The player window's recordings folder: the folder dialog, the saved
// folder it opens at, the folder's load, the volume it lies on, and the
// list's tooltips.

#include <cstring>
#include <string>

#include "app/MyQuorvelDlg.h"
#include "app/ProfileKeys.h"
#include "engine/DebugLog.h"
#include "platform/os/Volumes.h"
#include "platform/ui/core/CWinApp.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/Shell.h"
#include "skin/DisplayText.h"

namespace {

// A recordings folder's path holds fewer bytes than this. A longer one could
// hold no recording whose path the engine takes (255 bytes in all).
constexpr size_t kFolderPathLimit = 260;

}  // namespace

void CMyQuorvelDlg::OnBnClickedOpenFolder() {
    BROWSEINFO info;
    info.hwndOwner = m_hWnd;
    info.lpszTitle = "Please select a video folder:";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &CMyQuorvelDlg::BrowseFolderCallback;
    info.lParam = 0;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolder(&info);
    if (chosen == nullptr)
        return;
    IMalloc* allocator = nullptr;
    const bool haveAllocator = SHGetMalloc(&allocator) == 0 && allocator != nullptr;
    char path[MAX_PATH] = {};
    const bool named = SHGetPathFromIDList(chosen, path) == TRUE;
    // The chosen item is freed whichever way this goes.
    if (haveAllocator) {
        allocator->Free(chosen);
        allocator->Release();
    }
    if (!named)
        return;
    const size_t length = std::strlen(path);
    if (length >= kFolderPathLimit) {
        // The list the user had stays, and so does what plays.
        const std::string text = "The folder " + DisplaySafeText(path) + " cannot be opened: its path is " +
                                 std::to_string(length) + " bytes long, and a recordings folder's path may have at most " +
                                 std::to_string(kFolderPathLimit - 1) + " bytes.";
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    m_playerLogic.Send(CMD_STOP, nullptr, 0);
    LoadFolder(path);
    if (!haveAllocator)
        return;
    // The folder plays all the same; only the next start will not know it.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && !app->WriteProfileString(kProfileSection, kProfileFolderKey, path))
        Porting_Printf("Failed to save the folder %s in the profile\r\n", path);
    RememberFolderDrive(path);
}

int CMyQuorvelDlg::BrowseFolderCallback(HWND hwnd, UINT uMsg, LPARAM, LPARAM) {
    if (uMsg != BFFM_INITIALIZED)
        return 0;
    // The dialog opens at the folder chosen last; an empty text is sent all the same.
    CWinApp* app = AfxGetApp();
    const std::string saved =
        app != nullptr ? app->GetProfileString(kProfileSection, kProfileFolderKey, nullptr) : std::string();
    ::SendMessage(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(saved.c_str()));
    return 0;
}

void CMyQuorvelDlg::LoadFolder(const std::string& strFolder) { m_playback.LoadFolder(strFolder); }

bool CMyQuorvelDlg::GetRecordingPath(void* pContext, int nRow, std::string* pText) {
    const auto* self = static_cast<const CMyQuorvelDlg*>(pContext);
    if (self == nullptr || pText == nullptr)
        return false;
    const std::vector<RecordingEntry>& records = self->m_playback.State().m_vecRecordings;
    if (nRow < 0 || static_cast<size_t>(nRow) >= records.size())
        return false;
    *pText = records[static_cast<size_t>(nRow)].strPath;
    return true;
}

void CMyQuorvelDlg::RememberFolderDrive(const std::string& strFolder) {
    // The volume is known by its mount point; a folder that is not there
    // now has none, and device changes then clear nothing.
    m_szFolderDrive = ostrel::os::MountPointOf(strFolder);
    m_strFolderOnDrive = strFolder;
}
