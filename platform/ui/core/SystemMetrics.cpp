// System metrics and parameters: the sizes and times the layer answers for.

#include "platform/ui/core/InputState.h"

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

UINT GetDoubleClickTime() { return kDoubleClickMs; }

BOOL SystemParametersInfo(UINT action, UINT, void* param, UINT) {
    if (action != SPI_GETWORKAREA || !param) return FALSE;
    *static_cast<RECT*>(param) = GetBackend().GetWorkArea();
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
        // No screen size crosses the backend seam; the work area stands in for it.
        case SM_CXSCREEN: return GetBackend().GetWorkArea().right;
        case SM_CYSCREEN: return GetBackend().GetWorkArea().bottom;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return kScrollBarSize;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER:
        case SM_CYBORDER: return kBorderSize;
        case SM_CXEDGE:
        case SM_CYEDGE: return kClientEdgeSize;
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return kDoubleClickDistance;
        default: return 0;
    }
}

