/*
 * Implements the shell folder browser over ShellDialogs. SHBrowseForFolder lets an optional
 * callback preselect a folder through a hidden popup window, then asks ChooseFolder with the owner
 * disabled. It wraps the chosen path in a heap ITEMIDLIST recorded in LiveLists.
 * SHGetPathFromIDList and the shared allocator's Free accept only pointers still in that set, so a
 * list is readable until freed and is deleted at most once.
 */
#include "platform/ui/dialogs/Shell.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/ui/core/WinApi.h"
#include "platform/ui/dialogs/ModalOwner.h"
#include "platform/ui/dialogs/ShellDialogs.h"

// An item list is just the chosen path.
struct ITEMIDLIST {
    std::string path;
};

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kInvalidArg = static_cast<HRESULT>(0x80070057u);
constexpr const char* kBrowserClass = "OstrelFolderBrowser";

// Item lists handed out and not yet freed: a freed or foreign pointer is refused.
std::set<const ITEMIDLIST*>& LiveLists() {
    // Heap-allocated and never destroyed, so the set outlives other statics.
    static auto* lists = new std::set<const ITEMIDLIST*>;
    return *lists;
}

// The folder dialog's stand-in window: it keeps what the callback preselects.
LRESULT BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BFFM_SETSELECTION) {
        auto* selection = reinterpret_cast<std::string*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        // Only the text form is kept: wParam must be TRUE and lParam non-null. The string is
        // copied into the caller's std::string stored in GWLP_USERDATA.
        if (selection && wParam && lParam) *selection = reinterpret_cast<const char*>(lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterBrowserClass() {
    // Registered once per process; a failed registration is remembered, and callbacks are then
    // skipped, leaving no preselection.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = BrowserProc;
        wc.lpszClassName = kBrowserClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

class ShellAllocator final : public IMalloc {
public:
    void Free(void* block) override {
        auto* list = static_cast<ITEMIDLIST*>(block);
        if (list && LiveLists().erase(list)) delete list;
    }
    ULONG Release() override { return 1; }  // one allocator for the process
};

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) return nullptr;
    ostrel::ui::FolderRequest request;
    request.owner = info->hwndOwner;
    request.prompt = info->lpszTitle ? info->lpszTitle : "";
    std::string selection;
    // The popup exists only for the BFFM_INITIALIZED call and is destroyed right after, so the
    // pointer to the local selection never outlives this function.
    if (info->lpfn && RegisterBrowserClass()) {
        HWND browser = CreateWindowEx(0, kBrowserClass, request.prompt.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, nullptr, nullptr);
        if (browser) {
            SetWindowLongPtr(browser, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&selection));
            info->lpfn(browser, BFFM_INITIALIZED, 0, info->lParam);
            DestroyWindow(browser);
        }
    }
    request.initialFolder = selection;
    std::optional<std::string> chosen;
    {
        // Scoped so the owner is re-enabled before the result is processed.
        ostrel::ui::ModalOwner modal(info->hwndOwner);
        chosen = ostrel::ui::GetShellDialogs().ChooseFolder(request);
    }
    if (!chosen) return nullptr;
    if (info->pszDisplayName) {
        const size_t slash = chosen->find_last_of('/');
        // The display name is the last path component, so "/home/u/Music" gives "Music"; for a
        // path ending in '/' the whole path is used.
        const std::string name = slash == std::string::npos || slash + 1 == chosen->size()
                                     ? *chosen
                                     : chosen->substr(slash + 1);
        // Truncated to MAX_PATH - 1 (4095) bytes so that the terminator fits a MAX_PATH buffer.
        const size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
        std::memcpy(info->pszDisplayName, name.data(), n);
        info->pszDisplayName[n] = '\0';
    }
    auto* list = new ITEMIDLIST{std::move(*chosen)};
    // Recorded so that SHGetPathFromIDList and Free recognise this pointer until it is freed.
    LiveLists().insert(list);
    return list;
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, char* path) {
    if (!list || !path || !LiveLists().count(list)) return FALSE;
    // A path of MAX_PATH (4096) bytes or more is refused rather than truncated, because the copy
    // includes the terminator.
    if (list->path.size() >= static_cast<size_t>(MAX_PATH)) return FALSE;
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}

HRESULT SHGetMalloc(IMalloc** allocator) {
    if (!allocator) return kInvalidArg;
    // Every call hands out this same static allocator, whose Release does nothing.
    static ShellAllocator shared;
    *allocator = &shared;
    return kOk;
}
