/*
 * Looks up message-map entries for the framework's classes. FindMessageEntry starts from the map
 * the virtual GetMessageMap returns, then follows each pfnGetBaseMap link. It scans every table up
 * to the entry whose pfn is null and returns the first entry EntryMatches accepts. The root map
 * here has no base and an empty table, so every walk ends with it.
 */
#include "platform/ui/core/CCmdTarget.h"

#include "platform/ui/core/AfxMsgMap.h"

namespace {

bool EntryMatches(const AFX_MSGMAP_ENTRY& e, UINT message, UINT code, UINT id) {
    if (message < e.nMessage || message > e.nLastMessage) return false;
    // Command and notify messages, direct or reflected, also need the entry's notification code
    // and an id inside the entry's range; any other message matches on its number range alone.
    const bool coded = message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
                       message == WM_REFLECT_BASE + WM_NOTIFY;
    if (!coded) return true;
    return e.nCode == code && id >= e.nID && id <= e.nLastID;
}

const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, 0, nullptr}};

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP map = {nullptr, kNoEntries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (EntryMatches(*e, message, code, id)) return e;
        }
    }
    return nullptr;
}
