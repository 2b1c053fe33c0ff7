/*
 * Tests how top-level windows track their native windows in the headless backend: visibility,
 * size, backing surface and icon, and minimise and restore started by the program or by the user.
 * It also covers close requests from the desktop, the system menu with its own items, and native
 * child widgets placed inside a window's client area. Each change is made through the window layer
 * or a `headless` call, and the test reads back the native record kept by the backend, which
 * becomes null once the window is destroyed.
 */
#include <gmock/gmock.h>

#include "platform/ui/core/CWnd.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

class TopLevelTest : public UiTest {};

TEST_F(TopLevelTest, ANativeWindowFollowsTheTopLevelWindow) {
    // The work area set on the backend is what SPI_GETWORKAREA reports.
    headless->SetWorkArea(RECT{0, 0, 1280, 984});
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1280);
    EXPECT_EQ(work.bottom, 984);
    HWND top = Top(0, 0, 200, 100, WS_POPUP);
    ASSERT_NE(headless->Native(top), nullptr);
    // A WS_POPUP window without WS_VISIBLE gets its native window at creation, hidden.
    EXPECT_FALSE(headless->Native(top)->visible);
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(headless->Native(top)->visible);
    // Showing also makes it the active window.
    EXPECT_EQ(GetActiveWindow(), top);
    MoveWindow(top, 0, 0, work.right, work.bottom, TRUE);
    EXPECT_EQ(headless->Native(top)->screenRect.right, 1280);
    // The backing surface is resized to the new 1280 by 984 size.
    cairo_surface_t* s = core::GetBackingSurface(top);
    EXPECT_EQ(cairo_image_surface_get_width(s), 1280);
    EXPECT_EQ(cairo_image_surface_get_height(s), 984);
    SendMessage(top, WM_SETICON, ICON_BIG, 0x4242);
    EXPECT_EQ(headless->Native(top)->icon, reinterpret_cast<HICON>(0x4242));
    DestroyWindow(top);
    // Destroying the window removes its native record.
    EXPECT_EQ(headless->Native(top), nullptr);
}

TEST_F(TopLevelTest, MinimiseAndRestore) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10});
    Pump();
    Rec().Clear();
    ShowWindow(top, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_TRUE(headless->Native(top)->minimized);
    // Minimising sends WM_SIZE with SIZE_MINIMIZED.
    EXPECT_EQ(Rec().Last(top, WM_SIZE)->wParam, SIZE_MINIMIZED);
    ShowWindow(top, SW_SHOWNORMAL);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_EQ(Rec().Last(top, WM_SIZE)->wParam, SIZE_RESTORED);
    // On restore, lParam packs the client size, 400 wide and 300 high.
    EXPECT_EQ(Rec().Last(top, WM_SIZE)->lParam, MAKELPARAM(400, 300));
    // The user minimises and brings it back through the taskbar.
    headless->UserMinimize(top, true);
    EXPECT_TRUE(IsIconic(top));
    headless->UserMinimize(top, false);
    EXPECT_FALSE(IsIconic(top));
    Rec().Clear();
    Pump();
    // After a user restore, the top and its child each get one paint.
    EXPECT_EQ(Rec().Count(top, WM_PAINT), 1) << "restored windows repaint";
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 1);
}

TEST_F(TopLevelTest, ACloseRequestArrivesAsSysCommandThenClose) {
    HWND top = Top();
    // A desktop close request goes through WM_SYSCOMMAND and WM_CLOSE, and the default handling
    // then destroys the window.
    headless->RequestClose(top);
    Pump();
    EXPECT_THAT(Rec().MessagesOf(top, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
                ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(TopLevelTest, TheSystemMenuOpensWithAltSpaceOrARightClickAndSendsItsItems) {
    constexpr UINT kAbout = 0x0010;
    HWND top = Top(50, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    HWND c = Child(top, 1, RECT{0, 0, 50, 50});
    CMenu* menu = CWnd::FromHandle(top)->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kAbout, "About...");
    // Focus sits in a child, yet the Alt+Space chord still opens the top-level window's system
    // menu.
    SetFocus(c);
    headless->PressKey(top, VK_MENU);
    headless->TypeKey(top, VK_SPACE, ' ');
    headless->ReleaseKey(top, VK_MENU);
    Pump();
    ASSERT_EQ(headless->OpenedMenus().size(), 1u);
    const auto& items = headless->OpenedMenus().back().items;
    // Items appended by the program come last in the menu handed to the backend.
    EXPECT_EQ(items.back().id, kAbout);
    EXPECT_EQ(items.back().text, "About...");
    headless->ChooseSystemMenuItem(kAbout);
    Pump();
    // A chosen item comes back as WM_SYSCOMMAND with its id in wParam.
    EXPECT_EQ(Rec().Last(top, WM_SYSCOMMAND)->wParam, kAbout);

    headless->Click(top, POINT{200, 200});
    headless->PressMouse(top, POINT{200, 200}, core::MouseButton::Right);
    headless->ReleaseMouse(top, POINT{200, 200}, core::MouseButton::Right);
    Pump();
    ASSERT_EQ(headless->OpenedMenus().size(), 2u);
    // The right click at 200,200 in a window placed at 50,40 opens the menu at screen point
    // 250,240.
    EXPECT_EQ(headless->OpenedMenus().back().at.x, 250);
    EXPECT_EQ(headless->OpenedMenus().back().at.y, 240);
    headless->ChooseSystemMenuItem(SC_MINIMIZE);
    Pump();
    EXPECT_TRUE(IsIconic(top));
}

TEST_F(TopLevelTest, ANativeChildFollowsItsHostWindow) {
    HWND top = Top(0, 0, 400, 300);
    HWND panel = Child(top, 1, RECT{100, 50, 300, 250}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    int widget = 0;
    core::AttachNativeChild(panel, &widget);
    const auto* placed = headless->Child(&widget);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->visible);
    // With a one-pixel border, the widget takes the client area: 100 + 1 = 101 on the left and 300
    // - 1 = 299 on the right.
    EXPECT_EQ(placed->rect.left, 101);  // the client area, inside the border
    EXPECT_EQ(placed->rect.right, 299);
    MoveWindow(panel, 10, 20, 100, 100, TRUE);
    // After the move to 10,20, the border puts the widget at 11,21.
    EXPECT_EQ(headless->Child(&widget)->rect.left, 11);
    EXPECT_EQ(headless->Child(&widget)->rect.top, 21);
    ShowWindow(panel, SW_HIDE);
    EXPECT_FALSE(headless->Child(&widget)->visible);
    ShowWindow(panel, SW_SHOW);
    ShowWindow(top, SW_MINIMIZE);
    // Minimising the host's top-level window hides the widget, and restoring shows it again.
    EXPECT_FALSE(headless->Child(&widget)->visible);
    ShowWindow(top, SW_RESTORE);
    EXPECT_TRUE(headless->Child(&widget)->visible);
    DestroyWindow(panel);
    // Destroying the panel removes the widget's placement.
    EXPECT_EQ(headless->Child(&widget), nullptr);
    core::DetachNativeChild(&widget);
}

}  // namespace
}  // namespace ostrel::ui::test
