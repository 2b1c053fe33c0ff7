/*
 * Builds the About box's dialog template during static initialisation: an icon, two lines of text
 * and a default OK button in a 235 by 55 box. The template is registered under IDD_ABOUTBOX, which
 * is also the id CAboutDlg hands to CDialog. The class adds no message handlers of its own.
 */
#include "app/AboutDlg.h"

#include <array>
#include <iterator>

#include "app/Resource.h"
#include "platform/ui/controls/CommCtrl.h"
#include "res/ResourceIds.h"

namespace {

using ostrel::ui::DialogItemTemplate;
using ostrel::ui::DialogTemplate;

// A modal pop-up with a caption and a system menu.
constexpr DWORD kAboutStyle = 0x80C800C8;

// The icon's resource name as a template gives it: "#" and the id.
constexpr std::array<char, 12> ResourceName(UINT id) {
    // Counts the digits first, then writes them from the last backwards. For an id of 128 the
    // count reaches 3, and slots 3, 2 and 1 get '8', '2' and '1', giving "#128". The rest stays
    // zero, so the name ends in a terminator. Twelve slots hold '#', the ten digits of a 32-bit id
    // and that terminator.
    std::array<char, 12> name{'#'};
    int digits = 1;
    for (UINT rest = id; rest >= 10; rest /= 10) ++digits;
    for (int i = digits; i > 0; --i, id /= 10) name[static_cast<size_t>(i)] = static_cast<char>('0' + id % 10);
    return name;
}
constexpr auto kIconName = ResourceName(IDR_MAINFRAME);

const DialogItemTemplate kAboutItems[] = {
    {WC_STATIC, IDC_ABOUT_ICON, WS_VISIBLE | SS_ICON, 0, 11, 17, 20, 20, kIconName.data()},
    {WC_STATIC, IDC_ABOUT_VERSION, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 119, 8, "Ostrel Version 1.0"},
    {WC_STATIC, IDC_ABOUT_NOTE, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 40, 25, 119, 8, "For dash-camera recordings"},
    {WC_BUTTON, IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 178, 7, 50, 16, "OK"},
};

const DialogTemplate kAboutBox = {IDD_ABOUTBOX, kAboutStyle, 0, 0, 0, 235, 55, "About Ostrel", "MS Shell Dlg", 8, 400,
                                  kAboutItems, std::size(kAboutItems)};
const ostrel::ui::DialogTemplateRegistration kRegisterAboutBox(kAboutBox);

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* owner) : CDialog(IDD_ABOUTBOX, owner) {}

CAboutDlg::~CAboutDlg() = default;
