// The player under a real window manager (Openbox) with a panel's strut at
// the top of the screen: the window covers exactly the work area below the
// panel, the window manager offers no move or resize for it, the list's path
// tip appears just below the pointer wherever the window is, and a second
// start or a restore from the taskbar puts a window moved anyway back in its
// place. Skips when Openbox or wmctrl is missing.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/support/PlayerTest.h"

// Xlib's macros (None, Bool, Status) clash with everything else: last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kPanelHeight = 30;
constexpr int kTipGap = 20;  // the tip's top edge this far below the pointer

// The test's own connection to the session's X server, with a dock window
// that reserves a strip at the top of the screen, as a panel does.
class TopPanel {
public:
    explicit TopPanel(const std::string& displayName) : m_display(XOpenDisplay(displayName.c_str())) {}
    ~TopPanel() {
        if (m_display) XCloseDisplay(m_display);
    }
    TopPanel(const TopPanel&) = delete;
    TopPanel& operator=(const TopPanel&) = delete;

    bool Connected() const { return m_display != nullptr; }

    void Show(int screenWidth) {
        const Window root = DefaultRootWindow(m_display);
        const Window panel = XCreateSimpleWindow(m_display, root, 0, 0, static_cast<unsigned>(screenWidth),
                                                 kPanelHeight, 0, 0, 0);
        Atom dock = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(m_display, panel, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
        // left, right, top, bottom, then the start and end of each edge's strip.
        long strut[12] = {0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, screenWidth - 1, 0, 0};
        XChangeProperty(m_display, panel, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XMapWindow(m_display, panel);
        XSync(m_display, False);
    }

    // The window manager's work area, once it publishes one.
    std::optional<Rect> WorkArea() const {
        std::optional<Rect> area;
        const auto values = CardinalsOf(DefaultRootWindow(m_display), "_NET_WORKAREA");
        if (values.size() >= 4)
            area = Rect{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
        return area;
    }

    // The managed window of process `pid` (from the window manager's client list), or 0.
    unsigned long ClientOf(long pid) const {
        for (unsigned long client : CardinalsOf(DefaultRootWindow(m_display), "_NET_CLIENT_LIST")) {
            const auto pids = CardinalsOf(client, "_NET_WM_PID");
            if (!pids.empty() && static_cast<long>(pids[0]) == pid) return client;
        }
        return 0;
    }

    // Where a window is on the screen (not where its frame is).
    std::optional<Rect> ScreenRect(unsigned long window) const {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(m_display, window, &attributes) ||
            !XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
            return std::nullopt;
        return Rect{x, y, attributes.width, attributes.height};
    }

    // Whether the window manager lets the user do `action` (a _NET_WM_ACTION_ name) with `window`.
    bool Allows(unsigned long window, const char* action) const {
        return Lists(window, "_NET_WM_ALLOWED_ACTIONS", action);
    }
    bool Minimised(unsigned long window) const { return Lists(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); }

private:
    bool Lists(unsigned long window, const char* property, const char* atom) const {
        const Atom wanted = XInternAtom(m_display, atom, False);
        for (unsigned long a : CardinalsOf(window, property))
            if (a == wanted) return true;
        return false;
    }

    std::vector<unsigned long> CardinalsOf(Window window, const char* name) const {
        std::vector<unsigned long> out;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 64, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out.assign(values, values + count);
        }
        if (data) XFree(data);
        return out;
    }

    Display* m_display;
};

bool Installed(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0; }

class WindowManagerStory : public PlayerTest {
protected:
    void SetUp() override {
        if (!Installed("openbox") || !Installed("wmctrl")) GTEST_SKIP() << "Openbox or wmctrl is not installed";
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        m_panel = std::make_unique<TopPanel>(Session().Screen().Name());
        ASSERT_TRUE(m_panel->Connected());
        ChildProcess::Options options;
        options.argv = {"openbox", "--sm-disable"};
        options.env = {{"DISPLAY", Session().Screen().Name()}};
        options.stderrPath = Session().Folder() + "/openbox.stderr";
        // The panel is there before the window manager, which takes it in as it starts.
        m_panel->Show(Session().Screen().Width());
        m_windowManager = std::make_unique<ChildProcess>(options);
        ASSERT_TRUE(m_windowManager->Started());
        ASSERT_TRUE(Session().WaitUntil([&] { return m_panel->WorkArea() && m_panel->WorkArea()->y == kPanelHeight; },
                                        Scaled(10s)))
            << "the window manager kept no strip for the panel: work area from y "
            << (m_panel->WorkArea() ? m_panel->WorkArea()->y : -1);
    }

    void TearDown() override {
        if (m_player) m_player->Signal(SIGKILL);
        PlayerTest::TearDown();
    }

    std::optional<Rect> PlayerRect() const {
        const unsigned long client = m_panel->ClientOf(m_player->Pid());
        return client ? m_panel->ScreenRect(client) : std::nullopt;
    }

    // The player's tip on the screen: a shown top-level of its process that is not its window.
    std::optional<TopLevel> Tip() const {
        for (const TopLevel& top : m_session->Screen().TopLevels())
            if (top.viewable && top.pid == m_player->Pid() && top.rect.height < 100) return top;
        return std::nullopt;
    }

    // Hovers over the first row of the list, where it is now, and returns
    // how far below the pointer the path tip appeared.
    std::optional<int> TipGapOverTheList() {
        const std::optional<Rect> where = PlayerRect();
        if (!where) return std::nullopt;
        const Rect at = *where;
        // Off the list first, so the hover starts anew.
        m_session->MoveMouse(at.x + Window().videoColumnWidth / 2, at.y + Window().topStripHeight / 2);
        if (!m_session->WaitUntil([&] { return !Tip().has_value(); }, Scaled(10s))) return std::nullopt;
        const int pointerY = at.y + m_layout.RowY(0);
        m_session->MoveMouse(at.x + m_layout.RowX(), pointerY);
        if (!m_session->WaitUntil([&] { return Tip().has_value(); }, Scaled(10s))) return std::nullopt;
        return Tip()->rect.y - pointerY;
    }

    int Wmctrl(const std::string& arguments) const {
        return std::system(("DISPLAY=" + m_session->Screen().Name() + " wmctrl " + arguments).c_str());
    }

    void MoveThroughTheWindowManager(unsigned long client, int x, int y) {
        ASSERT_EQ(Wmctrl("-i -r " + std::to_string(client) + " -e 0," + std::to_string(x) + "," + std::to_string(y) +
                         ",-1,-1"),
                  0);
        ASSERT_TRUE(m_session->WaitUntil([&] { return PlayerRect() && PlayerRect()->x == x && PlayerRect()->y == y; },
                                         Scaled(10s)))
            << "the window manager did not move the window";
    }

    std::unique_ptr<TopPanel> m_panel;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_player;
};

TEST_F(WindowManagerStory, TheTipFollowsThePointerWhereverTheWindowIsAndASecondStartPutsItBack) {
    m_player = Session().Launch("player");
    ASSERT_TRUE(m_player->Started());
    ASSERT_TRUE(Session().WaitUntil([&] { return PlayerRect().has_value() && (Session().LogHas("CMyQuorvelDlg::OnActivate()") ||
                                                  Session().LogHas("CMyQuorvelDlg::OnSetFocus()")); },
                                    Scaled(30s)))
        << "the player's window did not appear";
    const Rect placed = *PlayerRect();
    // Below the panel, down to the screen's bottom edge: exactly the work area.
    const Rect workArea = *m_panel->WorkArea();
    EXPECT_EQ(placed.x, workArea.x);
    EXPECT_EQ(placed.y, workArea.y);
    EXPECT_EQ(placed.width, workArea.width);
    EXPECT_EQ(placed.height, workArea.height);
    const unsigned long client = m_panel->ClientOf(m_player->Pid());
    EXPECT_FALSE(m_panel->Allows(client, "_NET_WM_ACTION_MOVE"));
    EXPECT_FALSE(m_panel->Allows(client, "_NET_WM_ACTION_RESIZE"));
    EXPECT_TRUE(m_panel->Allows(client, "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE(m_panel->Allows(client, "_NET_WM_ACTION_CLOSE"));

    const auto gap = TipGapOverTheList();
    ASSERT_TRUE(gap.has_value()) << "no tip over the list";
    EXPECT_EQ(*gap, kTipGap);

    // A pager asks the window manager to move the window (a user's Alt+drag is refused now).
    ASSERT_NO_FATAL_FAILURE(MoveThroughTheWindowManager(client, 100, 100));
    const auto movedGap = TipGapOverTheList();
    ASSERT_TRUE(movedGap.has_value()) << "no tip over the list after the move";
    EXPECT_EQ(*movedGap, kTipGap);

    auto second = Session().Launch("second");
    ASSERT_TRUE(second->Started());
    const auto status = second->WaitForExit(Scaled(15s));
    ASSERT_TRUE(status.has_value()) << "the second start did not end";
    EXPECT_TRUE(Session().WaitUntil([&] { return PlayerRect() && PlayerRect()->x == placed.x &&
                                                 PlayerRect()->y == placed.y; },
                                    Scaled(10s)))
        << "the second start left the window where the window manager had moved it";

    // Moved again, minimised and restored from the taskbar: back in its place too.
    ASSERT_NO_FATAL_FAILURE(MoveThroughTheWindowManager(client, 60, 90));
    ASSERT_EQ(std::system(("DISPLAY=" + Session().Screen().Name() + " xdotool windowminimize --sync " +
                           std::to_string(client)).c_str()),
              0);
    ASSERT_TRUE(Session().WaitUntil([&] { return m_panel->Minimised(client); }, Scaled(10s)));
    ASSERT_EQ(Wmctrl("-i -a " + std::to_string(client)), 0);
    EXPECT_TRUE(Session().WaitUntil([&] { return PlayerRect() && PlayerRect()->x == placed.x &&
                                                 PlayerRect()->y == placed.y; },
                                    Scaled(10s)))
        << "restoring left the window where the window manager had moved it";
}

}  // namespace
}  // namespace ostrel::e2e
