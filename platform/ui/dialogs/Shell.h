#pragma once

// The shell's folder browser, in the shape the player calls it: a modal
// folder chooser that hands back an item list, read as a path and freed
// through the shell allocator. Paths are UTF-8. UI thread only.

#include "platform/ui/WinTypes.h"

// Longest path SHGetPathFromIDList writes, terminator included (Linux's PATH_MAX).
inline constexpr int MAX_PATH = 4096;

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
// lParam: the folder to preselect (UTF-8 text when wParam is TRUE).
inline constexpr UINT BFFM_SETSELECTION = 0x0467;
inline constexpr UINT BFFM_SETSELECTIONW = BFFM_SETSELECTION;

struct ITEMIDLIST;  // the layer's own: a chosen folder
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// `hwnd` is the folder dialog's window, to which the callback may send
// BFFM_SETSELECTION during BFFM_INITIALIZED.
using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    PCIDLIST_ABSOLUTE pidlRoot = nullptr;  // only null (everything) is supported
    char* pszDisplayName = nullptr;        // receives the folder's name (MAX_PATH bytes) when set
    const char* lpszTitle = nullptr;       // the prompt shown with the chooser
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using BROWSEINFOW = BROWSEINFO;

// Null when cancelled; otherwise an item list the caller frees with the
// shell allocator (SHGetMalloc, then IMalloc::Free).
PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info);
inline PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFO* info) { return SHBrowseForFolder(info); }
// Copies the folder's path into `path` (MAX_PATH bytes); FALSE for a null or
// freed list or a path that does not fit.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, char* path);
inline BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, char* path) { return SHGetPathFromIDList(list, path); }

class IMalloc {
public:
    virtual void Free(void* block) = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IMalloc() = default;
};

// The shell allocator; 0 on success.
HRESULT SHGetMalloc(IMalloc** allocator);
