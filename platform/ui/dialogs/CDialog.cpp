/*
 * Builds dialog windows from templates registered by id and runs them modally. DoModal looks up
 * the template and disables the owner. CreateFromTemplate then measures the dialog font to get
 * base units, maps the template's dialog units to pixels through MapDialogRect, and creates the
 * popup and its controls hidden. WM_INITDIALOG reaches OnInitDialog, which binds controls through
 * UpdateData and DoDataExchange. Only then is the window shown and a nested loop run until
 * EndDialog sets m_ended. PreTranslateMessage hands key presses in the dialog or its descendants
 * to HandleDialogKey, which turns Escape, Enter and Tab into Cancel, the default button and focus
 * moves.
 */
#include "platform/ui/dialogs/CDialog.h"

#include <map>
#include <string>

#include "platform/ui/core/CWinApp.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui {
namespace {

std::map<UINT, const DialogTemplate*>& Templates() {
    // Created on first use and never destroyed, so registrations made by static constructors
    // before main() find the map whatever the initialisation order, and lookups late in shutdown
    // never reach a destroyed map.
    static auto* templates = new std::map<UINT, const DialogTemplate*>;
    return *templates;
}

// An 8-point font at 96 pixels per inch is 11 pixels high.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;

// Rounds half away from zero, using a 64-bit product so large values cannot overflow. For example
// 100 * 13 / 8 is (1300 + 4) / 8 = 163, and -3 * 1 / 2 is (-3 - 1) / 2 = -2.
int MulDivRound(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product >= 0 ? product + denominator / 2 : product - denominator / 2) / denominator);
}

// A null window is never a descendant. The dialog itself counts, so messages to the dialog window
// are handled like those to its controls.
bool IsDescendantOrSelf(HWND ancestor, HWND hwnd) { return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd)); }

// By the control's own styles: the dialog itself may not be shown yet.
bool IsTabStop(HWND hwnd) {
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate* dialog) {
    // A null template is ignored; a second template with the same id replaces the first.
    if (dialog) Templates()[dialog->id] = dialog;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

}  // namespace ostrel::ui

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that already has a window is left alone, so repeated UpdateData calls bind each
    // control only once.
    if (!dx || !dx->m_pDlgWnd || control.GetSafeHwnd()) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

// Routes WM_INITDIALOG to HandleInitDialog and the IDOK and IDCANCEL commands to the virtual OnOK
// and OnCancel, so overrides run whichever way the command arrives.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // m_font is only created for a nonzero point size; the stock GUI font used otherwise is never
    // deleted here.
    if (m_font) DeleteObject(m_font);
}

// Horizontal values scale by a quarter of the average character width, vertical ones by an eighth
// of the font height. With base units 6 x 13, a rectangle 200 x 100 units wide becomes 300 x 163
// pixels.
void CDialog::MapDialogRect(RECT* rect) const {
    if (!rect) return;
    rect->left = ostrel::ui::MulDivRound(rect->left, m_baseUnits.cx, 4);
    rect->right = ostrel::ui::MulDivRound(rect->right, m_baseUnits.cx, 4);
    rect->top = ostrel::ui::MulDivRound(rect->top, m_baseUnits.cy, 8);
    rect->bottom = ostrel::ui::MulDivRound(rect->bottom, m_baseUnits.cy, 8);
}

bool CDialog::CreateFromTemplate(const ostrel::ui::DialogTemplate& dialog, HWND owner) {
    using namespace ostrel::ui;
    // The dialog font and the base units it gives.
    LOGFONT lf;
    // A zero point size leaves lfHeight at 0 and creates no font, so the stock GUI font is
    // measured and used below.
    lf.lfHeight = dialog.pointSize ? -MulDivRound(dialog.pointSize, kPixelsPerInch, kPointsPerInch) : 0;
    lf.lfWeight = dialog.weight;
    if (dialog.pointSize) m_font = CreateFontIndirect(&lf);
    HFONT font = m_font ? m_font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(measure, font);
    SIZE extent{};
    GetTextExtentPoint32(measure, kAlphabet, &extent);
    TEXTMETRIC tm;
    GetTextMetrics(measure, &tm);
    SelectObject(measure, oldFont);
    DeleteDC(measure);
    // The width is the average over both cases of the alphabet, rounded. With extent.cx 312, that
    // is (312 / 26 + 1) / 2 = 6. A font that measures to zero in either direction fails creation
    // before any window exists.
    m_baseUnits = SIZE{(extent.cx / (kAlphabetLength / 2) + 1) / 2, tm.tmHeight};
    if (m_baseUnits.cx <= 0 || m_baseUnits.cy <= 0) return false;

    RECT client{0, 0, dialog.cx, dialog.cy};
    MapDialogRect(&client);
    const int width = client.right, height = client.bottom;
    // Centred over the owner, or over the work area without one.
    RECT area{};
    if (owner) ::GetWindowRect(owner, &area);
    else SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Centring can go negative when the dialog is larger than the area. For example, an area 1920
    // wide and a dialog 300 wide give x = 810.
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;

    // Registered once, on the first dialog created, and shared by every later one.
    static const char* dialogClass =
        AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE), nullptr);
    // WS_VISIBLE is dropped so the dialog stays hidden through WM_INITDIALOG; DoModal shows it
    // afterwards. WS_CHILD is swapped for WS_POPUP because the dialog is top-level.
    const DWORD style = (dialog.style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    if (!CreateEx(dialog.exStyle, dialogClass, dialog.caption ? dialog.caption : "", style, x, y, width, height,
                  owner, nullptr))
        return false;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // A template names built-in control classes without registering them, so
    // they are made ready here.
    InitCommonControls();
    for (size_t i = 0; i < dialog.itemCount; ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(&r);
        // The item id goes in the menu slot, where a child window takes its control id. It is what
        // GetDlgCtrlID and DDX_Control later find.
        HWND control = CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "",
                                      item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                      m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr,
                                      nullptr);
        // A control whose class is unknown is left out; binding it later fails quietly.
        if (control) ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

INT_PTR CDialog::DoModal() {
    const ostrel::ui::DialogTemplate* dialog = ostrel::ui::FindDialogTemplate(m_lpszTemplateName);
    // Returns -1 without touching the owner when there is no template, the window already exists,
    // or a modal run of this object is in progress.
    if (!dialog || m_hWnd || m_inModal) return -1;
    HWND owner = nullptr;
    // The owner is the top-level window of the parent; without a parent, the application's main
    // window, unless this dialog is itself that window.
    if (m_pParentWnd) owner = GetAncestor(m_pParentWnd->GetSafeHwnd(), GA_ROOT);
    else if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd != this)
        owner = app->m_pMainWnd->GetSafeHwnd();
    if (owner && !::IsWindow(owner)) owner = nullptr;

    m_ended = false;
    m_result = -1;
    m_inModal = true;
    // Records whether the owner was already disabled, for example by an outer modal dialog, so it
    // is not re-enabled below. With no owner this is TRUE and nothing is touched.
    const BOOL ownerWasDisabled = owner ? !::IsWindowEnabled(owner) : TRUE;
    if (owner && !ownerWasDisabled) ::EnableWindow(owner, FALSE);
    if (CreateFromTemplate(*dialog, owner)) {
        // WM_INITDIALOG's answer TRUE lets the dialog put the focus on its first control.
        HWND first = nullptr;
        // Children are walked in z-order, which here is creation order, so the first tab stop
        // follows the template's item order.
        for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ostrel::ui::IsTabStop(c)) {
                first = c;
                break;
            }
        // Focus moves only if OnInitDialog returned nonzero, the dialog did not end during it, and
        // that control still exists.
        if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first && !m_ended && IsWindow(first))
            ::SetFocus(first);
        // A dialog ended inside OnInitDialog is never shown and skips the loop.
        if (!m_ended && m_hWnd) {
            ShowWindow(SW_SHOW);
            // The predicate also stops the loop if the window is destroyed by other code, in which
            // case m_ended stays false.
            ostrel::ui::RunModalLoop([this] { return !m_ended && m_hWnd && ::IsWindow(m_hWnd); });
        }
    }
    // The owner comes back before the dialog goes, so it takes the activation.
    if (owner && !ownerWasDisabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    // Destroyed only after the owner is enabled again; an already destroyed window is skipped.
    if (m_hWnd) DestroyWindow();
    m_inModal = false;
    // A loop that stopped without EndDialog yields -1.
    return m_ended ? m_result : -1;
}

// Only hides the window. The modal loop sees m_ended and DoModal destroys the window, so calling
// this from a handler does not destroy the window while that handler is running.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_hWnd) ShowWindow(SW_HIDE);
}

// m_bSaveAndValidate tells DoDataExchange overrides the direction. The result is TRUE whatever the
// exchange does.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// The default loads data into the controls, binding them with DDX_Control. TRUE asks DoModal to
// focus the first tab stop.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// Its value is what DoModal's SendMessage of WM_INITDIALOG returns.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog's default close is Cancel: it ends the modal run instead of
    // destroying the window under it.
    if (message == WM_CLOSE) {
        // Sent as a Cancel click so an overridden OnCancel runs, through the message map, exactly
        // as it does for the button.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Returns the first "Button" child whose button type is BS_DEFPUSHBUTTON, or IDOK when there is
// none.
int CDialog::DefaultButtonId() const {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char name[16] = {};
        ::GetClassName(c, name, sizeof name);
        const LONG style = GetWindowLong(c, GWL_STYLE);
        if (std::string(name) == "Button" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return ::GetDlgCtrlID(c);
    }
    return IDOK;
}

bool CDialog::HandleDialogKey(const MSG& msg) {
    HWND focus = ::GetFocus();
    // WM_GETDLGCODE lets the focused control keep keys it needs. With no focus, the code is 0 and
    // the dialog takes every key.
    const LRESULT code = focus ? ::SendMessage(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    switch (static_cast<int>(msg.wParam)) {
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS) return false;
            // Escape goes the same way as WM_CLOSE: a Cancel command.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        case VK_RETURN:
            if (code & DLGC_WANTALLKEYS) return false;
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(DefaultButtonId()), BN_CLICKED), 0);
            return true;
        case VK_TAB: {
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
            // The next (with Shift, the previous) visible, enabled tab stop, wrapping around.
            const bool back = GetKeyState(VK_SHIFT) < 0;
            std::vector<HWND> stops;
            for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                if (ostrel::ui::IsTabStop(c)) stops.push_back(c);
            // With no tab stops, Tab is still consumed.
            if (stops.empty()) return true;
            size_t at = stops.size();
            for (size_t i = 0; i < stops.size(); ++i)
                if (stops[i] == focus || IsChild(stops[i], focus)) at = i;
            size_t next = 0;
            // Focus outside every stop goes to the first stop, or the last with Shift. With 3
            // stops and focus on the last, forward gives (2 + 1) % 3 = 0 and back from 0 gives (0
            // + 3 - 1) % 3 = 2.
            if (at == stops.size()) next = back ? stops.size() - 1 : 0;
            else next = back ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
            ::SetFocus(stops[next]);
            return true;
        }
        default:
            return false;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!msg) return FALSE;
    // Messages for windows outside this dialog go to the base handling unchanged.
    if (!ostrel::ui::IsDescendantOrSelf(m_hWnd, msg->hwnd)) return CWnd::PreTranslateMessage(msg);
    // An ended dialog takes nothing more.
    if (m_ended) return TRUE;
    // Only key-down messages are examined. A key handled here returns TRUE and is not translated
    // or dispatched further.
    if (msg->message == WM_KEYDOWN && HandleDialogKey(*msg)) return TRUE;
    return CWnd::PreTranslateMessage(msg);
}
