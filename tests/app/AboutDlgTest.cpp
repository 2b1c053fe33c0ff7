// The About box, run modally over an owner window with the headless backend.

#include "app/AboutDlg.h"

#include <gtest/gtest.h>

#include "app/Resource.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/WinApi.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace {

using ostrel::ui::HeadlessBackend;

// The buffer starts zeroed, so a read that writes nothing gives "". Longer titles are cut to 127
// characters.
std::string TextOf(HWND hwnd) {
    char text[128] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

TEST(AboutBox, ShowsTheVersionAndTheIconAndClosesWithOk) {
    HeadlessBackend& headless = ostrel::ui::test::InstallHeadlessBackend();
    InitCommonControls();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));

    bool checked = false;
    // The handler runs whenever the modal loop is idle. It returns false until a window other than
    // the owner is active. The flag makes the checks and the click happen once.
    headless.SetIdleHandler([&] {
        HWND box = GetActiveWindow();
        if (checked || box == nullptr || box == owner.GetSafeHwnd()) return false;
        checked = true;
        EXPECT_EQ(TextOf(box), "About Ostrel");
        EXPECT_EQ(TextOf(GetDlgItem(box, IDC_ABOUT_VERSION)), "Ostrel Version 1.0");
        EXPECT_FALSE(TextOf(GetDlgItem(box, IDC_ABOUT_NOTE)).empty());
        EXPECT_NE(SendMessage(GetDlgItem(box, IDC_ABOUT_ICON), STM_GETICON, 0, 0), 0) << "icon 128";
        EXPECT_FALSE(IsWindowEnabled(owner.GetSafeHwnd())) << "the box is modal over its owner";
        RECT button{}, window{};
        GetWindowRect(GetDlgItem(box, IDOK), &button);
        GetWindowRect(box, &window);
        // Click takes a point relative to the box's window rectangle. With an OK button from x 300
        // to 380 on screen and the box's left edge at 200, x is 340 - 200 = 140.
        headless.Click(box, POINT{(button.left + button.right) / 2 - window.left,
                                  (button.top + button.bottom) / 2 - window.top});
        return true;
    });
    CAboutDlg about(&owner);
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    // The handler is cleared before the owner goes, since it refers to this test's locals.
    headless.SetIdleHandler(nullptr);
    owner.DestroyWindow();
    ostrel::ui::core::ShutdownWindowLayer();
}

}  // namespace
