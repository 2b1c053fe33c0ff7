// The player window's recordings list at start-up: its place, its skinned
// scroll bars and tooltips, its one column, and the folder saved last time
// loaded into it.

#include <cstdio>
#include <memory>

#include "app/MyQuorvelDlg.h"
#include "app/ProfileKeys.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/CWinApp.h"
#include "res/ResourceIds.h"
#include "skin/SkinScrollWnd.h"

namespace {

constexpr int kListColumnWidth = 201;
constexpr int kPlaceholderRows = 33;

}  // namespace

void CMyQuorvelDlg::InitFileList() {
    MoveTo(m_listFiles, m_layout.fileList);

    // A frame that wraps the list deletes itself when the list goes, and the
    // window keeps no pointer to it; one that could not is deleted here.
    m_bmpScrollSkin.LoadBitmap(IDB_SCROLL_SKIN);
    auto frame = std::make_unique<CSkinScrollWnd>();
    if (frame->SkinWindow(&m_listFiles, static_cast<HBITMAP>(m_bmpScrollSkin)))
        frame.release();

    m_listFiles.m_pTipContext = this;
    m_listFiles.m_nTipHitMask = LVHT_ONITEMLABEL;
    m_listFiles.m_pfnTipText = nullptr;
    m_listFiles.EnableToolTips(TRUE);
    InitializeFlatSB(m_listFiles.GetSafeHwnd());
    FlatSB_EnableScrollBar(m_listFiles.GetSafeHwnd(), SB_BOTH, ESB_DISABLE_BOTH);
    // The one column can be neither clicked nor resized.
    m_listFiles.m_header.EnableWindow(FALSE);
    m_listFiles.m_nItemHeight = CSkinListCtrl::kDefaultItemHeight;

    // The list measures its rows again and takes the new height.
    RECT listRect{};
    m_listFiles.GetWindowRect(&listRect);
    WINDOWPOS position{};
    position.hwnd = m_listFiles.GetSafeHwnd();
    position.cx = listRect.right - listRect.left;
    position.cy = listRect.bottom - listRect.top;
    position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    m_listFiles.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));

    m_listFiles.m_pfnTipText = &CMyQuorvelDlg::GetRecordingPath;
    m_listFiles.InsertColumn(0, "File", LVCFMT_LEFT, kListColumnWidth, -1);
    // Rows inserted and deleted again before the first folder: the list has
    // laid out rows once before it shows any.
    for (int i = 0; i < kPlaceholderRows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "20140717-1539%02d.ts", i);
        m_listFiles.InsertItem(i, name);
    }
    m_listFiles.SendMessage(LVM_DELETEALLITEMS);
    m_listFiles.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);

    // The whole saved path: a long one is neither cut nor refused here.
    const std::string folder =
        AfxGetApp() ? AfxGetApp()->GetProfileString(kProfileSection, kProfileFolderKey, "") : std::string();
    if (!folder.empty()) {
        LoadFolder(folder);
        RememberFolderDrive(folder);
    }
}
