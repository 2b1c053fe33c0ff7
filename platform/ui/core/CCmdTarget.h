#pragma once

// The root of the framework's classes that have message maps. A message map
// is a static table per class, chained to its base class's table; the
// tables are built with the macros in AfxMsgMap.h, and a handler's signature
// is checked by the compiler where the table names it.

#include "platform/ui/WinTypes.h"

class CCmdTarget;

// Calls one handler with the message's arguments unpacked; returns FALSE when
// the handler declined (the _EX reflection forms), TRUE otherwise.
using AfxMsgThunk = BOOL (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage = 0;      // first message number; an entry with a null pfn ends the table
    UINT nLastMessage = 0;  // last message number of the range (== nMessage for one message)
    UINT nCode = 0;         // notification code for WM_COMMAND/WM_NOTIFY and their reflected forms
    UINT nID = 0;           // first control id for WM_COMMAND/WM_NOTIFY
    UINT nLastID = 0;       // last control id
    AfxMsgThunk pfn = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// UI thread only.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Finds the entry for a message in this object's map chain, most derived
    // class first; `code` and `id` are used for WM_COMMAND and WM_NOTIFY and
    // their reflected forms.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
