// The player window's start-up with the headless backend: the system menu,
// the controls where the layout puts them and in their first state, the
// engine started, the redraw timer, and the saved folder; then its close.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/MyQuorvelApp.h"
#include "app/Resource.h"
#include "app/WindowLayout.h"
#include "platform/os/Volumes.h"
#include "platform/ui/core/WinApi.h"
#include "tests/app/LayoutTestSupport.h"
#include "tests/app/PlayerWindowFixture.h"

namespace ostrel::app::test {
namespace {

// The window among `top`'s children that holds `descendant`.
HWND ChildHolding(HWND top, HWND descendant) {
    while (descendant && GetParent(descendant) != top) descendant = GetParent(descendant);
    // A null descendant, or one that is already a direct child of top, comes back unchanged.
    return descendant;
}

// A child's place in its parent's client area.
Place PlaceOf(HWND child) {
    // The corner is converted into the parent's client area, while the size comes straight from
    // the window rectangle, so a control that starts left of its parent gets a negative x.
    RECT r{};
    GetWindowRect(child, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(GetParent(child), &corner);
    return Place{corner.x, corner.y, r.right - r.left, r.bottom - r.top};
}

// A top-level window's place on the screen.
Place FrameOf(HWND window) {
    // These are screen coordinates, unlike PlaceOf's.
    RECT r{};
    GetWindowRect(window, &r);
    return Place{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct ControlPlace {
    UINT id;
    Place place;
};

// A missing control is reported with its id and its place check is skipped, so the remaining
// controls are still checked.
void ExpectPlaces(HWND window, std::initializer_list<ControlPlace> places) {
    for (const ControlPlace& p : places) {
        HWND control = GetDlgItem(window, static_cast<int>(p.id));
        EXPECT_NE(control, nullptr) << p.id;
        if (control) {
            EXPECT_EQ(PlaceOf(control), p.place) << p.id;
        }
    }
}

TEST_F(PlayerWindowTest, StartsUpLaidOutOverTheWorkAreaInTheStoppedLook) {
    CPlayerWindowProbe window;
    Run(window, {[&] {
        HWND self = window.GetSafeHwnd();
        // The headless backend's work area here is 1920 x 1040, and the window covers it from the
        // screen origin.
        EXPECT_EQ(window.m_nWorkWidth, 1920);
        EXPECT_EQ(window.m_nWorkHeight, 1040);
        EXPECT_EQ(FrameOf(self), (Place{0, 0, 1920, 1040}));
        EXPECT_EQ(GetWindowLong(self, GWL_STYLE) & WS_CAPTION, 0) << "the caption is gone";
        EXPECT_NE(GetWindowLong(self, GWL_STYLE) & WS_MINIMIZEBOX, 0);
        // The place table that follows works out as follows. The three title buttons sit 42 pixels
        // apart (1760, 1802, 1844). The transport buttons step by 60 (360, 420, 480), and Play is
        // 7 pixels wider and 3 higher. The time labels flank the slider with 10-pixel gaps (236 +
        // 60 + 10 = 306, 306 + 470 + 10 = 786).
        EXPECT_EQ(window.m_bInitialized, 1);

        // Every control where the layout puts it: the shipped skin on 1920 x 1040.
        ExpectPlaces(self, {
            {IDC_MINIMIZE, {1760, 30, 42, 29}},      {IDC_RESTORE, {1802, 30, 42, 29}},
            {IDC_CLOSE, {1844, 30, 42, 29}},         {IDC_POSITION_SLIDER, {306, 900, 470, 20}},
            {IDC_ELAPSED_TIME, {236, 900, 60, 20}},  {IDC_DURATION, {786, 900, 60, 20}},
            {IDC_OPEN_FOLDER, {260, 955, 55, 55}},   {IDC_STOP, {360, 955, 55, 55}},
            {IDC_PREV, {420, 955, 55, 55}},          {IDC_BACKWARD, {480, 955, 55, 55}},
            {IDC_PLAY, {540, 952, 62, 62}},          {IDC_FORWARD, {607, 955, 55, 55}},
            {IDC_NEXT, {667, 955, 55, 55}},          {IDC_SNAPSHOT, {767, 955, 55, 55}},
            {IDC_VIDEO_FRAME, {0, 85, 1082, 765}},   {IDC_GOOGLE_MAP, {1262, 28, 130, 44}},
            {IDC_BAIDU_MAP, {1392, 28, 130, 44}},    {IDC_SPEED, {1277, 985, 40, 20}},
        });
        // The list sits in its skinned scroll-bar frame, which took its place.
        HWND list = window.m_listFiles.GetSafeHwnd();
        EXPECT_NE(list, nullptr);
        if (list) {
            // The frame runs from x 1700 to the 1920 right edge, and from y 85 down to the 1040
            // bottom (85 + 955).
            EXPECT_EQ(PlaceOf(ChildHolding(self, list)), (Place{1700, 85, 220, 955}));
        }

        // This dial place, 1217,865, is where the map test finds the speed gauge's dial.
        const WindowLayout l = window.CurrentLayout();
        EXPECT_EQ(l.dial, (Place{1217, 865, 160, 160}));
        EXPECT_EQ(l.sliderBar, (Place{213, 888, 655, 45}));
        EXPECT_EQ(l.topTiles, 241);

        // The first state.
        EXPECT_TRUE(IsWindowEnabled(window.m_btnMinimize.GetSafeHwnd()));
        EXPECT_FALSE(IsWindowEnabled(window.m_btnRestore.GetSafeHwnd()));
        EXPECT_TRUE(IsWindowEnabled(window.m_btnClose.GetSafeHwnd()));
        EXPECT_FALSE(IsWindowEnabled(window.m_btnStop.GetSafeHwnd()));
        EXPECT_FALSE(IsWindowEnabled(window.m_btnSnapshot.GetSafeHwnd()));
        EXPECT_TRUE(IsWindowEnabled(window.m_btnPlay.GetSafeHwnd()));
        EXPECT_FALSE(IsWindowVisible(window.m_videoFrame.GetSafeHwnd()));
        EXPECT_EQ(window.m_sliderPosition.GetPos(), 0);
        EXPECT_EQ(window.m_staticElapsedTime.GetText(), "00:00:00");
        EXPECT_EQ(window.m_staticDuration.GetText(), "00:00:00");
        EXPECT_EQ(window.m_staticSpeed.GetText(), "0");
        EXPECT_EQ(window.m_listFiles.GetItemCount(), 0) << "no folder saved, and no placeholder row left";
        // Page 1 follows the English locale SetUp sets; under Chinese, the locale test finds 0.
        EXPECT_EQ(window.m_mapHost.m_nMapPage, 1);
        EXPECT_EQ(window.m_speedGauge.LoadedPictureCount(), 10);

        // The engine runs and draws into the video frame; the other starts reach this window.
        EXPECT_EQ(g_hNotifyWnd.load(), self);
        EXPECT_EQ(g_hVideoWnd.load(), window.m_videoFrame.GetSafeHwnd());
        EXPECT_EQ(g_hMainWnd, self);
        EXPECT_EQ(GetWindowLongPtr(self, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));

        // The slider takes no click until a recording plays.
        RECT slider{};
        GetWindowRect(window.m_sliderPosition.GetSafeHwnd(), &slider);
        // The click is given in screen coordinates. Its effect is checked in a separate step, so
        // the loop has handled any message it posts.
        headless->Click(self, POINT{(slider.left + slider.right) / 2, (slider.top + slider.bottom) / 2});
        return true;
    },
    [&] {
        EXPECT_EQ(window.positionUpdates, 0) << "the slider is disabled";
        return true;
    }});
}

TEST_F(PlayerWindowTest, ANarrowWorkAreaWithATopPanelKeepsTheNegativeOffsetsAndIsCoveredExactly) {
    // A panel 30 pixels high along the top: the window starts below it and
    // is as high as the work area, and the layout is computed for that height.
    headless->SetWorkArea(RECT{0, 30, 1024, 768});
    CPlayerWindowProbe window;
    Run(window, {[&] {
        HWND self = window.GetSafeHwnd();
        // The work area runs from y 30 to 768, so the frame is 738 high from y 30.
        EXPECT_EQ(FrameOf(self), (Place{0, 30, 1024, 738}));
        // Against the 1920 x 1040 layout, the bottom controls move 302 pixels up (955 - 653 = 1040
        // - 738) and 287 left (260 - (-27) = 540 - 253). The minimize button keeps its distance
        // from the right edge (1760 - 864 = 1920 - 1024 = 896), and the video frame shrinks by 574
        // x 302.
        ExpectPlaces(self, {
            {IDC_OPEN_FOLDER, {-27, 653, 55, 55}},  // starts left of the window
            {IDC_PLAY, {253, 650, 62, 62}},
            {IDC_POSITION_SLIDER, {19, 598, 470, 20}},
            {IDC_ELAPSED_TIME, {-51, 598, 60, 20}},
            {IDC_MINIMIZE, {864, 30, 42, 29}},
            {IDC_VIDEO_FRAME, {0, 85, 508, 463}},
            {IDC_SPEED, {508 + 6 - 32 + 60, 683, 40, 20}},  // the dial starts left of the map column
        });
        return true;
    }});
}

TEST_F(PlayerWindowTest, TheSystemMenuEndsWithTheAboutItemAfterASeparator) {
    CPlayerWindowProbe window;
    Run(window, {[&] {
        // SC_KEYMENU with a space character asks for the window's system menu, which the headless
        // backend records.
        window.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
        const auto& menus = headless->OpenedMenus();
        EXPECT_FALSE(menus.empty());
        // The guards return true, so the step still counts as done and the indexing below is never
        // reached.
        if (menus.empty()) return true;
        const auto& items = menus.back().items;
        EXPECT_GE(items.size(), 2u);
        if (items.size() < 2) return true;
        // A separator is recorded with id 0.
        EXPECT_EQ(items[items.size() - 2].id, 0u) << "a separator";
        EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
        EXPECT_EQ(items.back().text, "&About Ostrel...");
        return true;
    }});
}

TEST_F(PlayerWindowTest, TheEnginesFirstNoticeFindsTheStoppedLookAndTheRedrawTimerFiresOnce) {
    CPlayerWindowProbe window;
    // The first step only waits for the engine's first notice.
    Run(window, {[&] { return window.playerStateNotices >= 1; },
                 [&] {
                     EXPECT_EQ(window.m_playerLogic.GetPlayerState(), STATE_STOPPED);
                     EXPECT_FALSE(IsWindowVisible(window.m_videoFrame.GetSafeHwnd()));
                     EXPECT_FALSE(IsWindowEnabled(window.m_btnStop.GetSafeHwnd()));
                     EXPECT_FALSE(IsWindowEnabled(window.m_btnBackward.GetSafeHwnd()) &&
                                  IsWindowEnabled(window.m_btnSnapshot.GetSafeHwnd()));
                     EXPECT_EQ(window.m_staticElapsedTime.GetText(), "00:00:00");
                     EXPECT_EQ(window.m_staticDuration.GetText(), "00:00:00");
                     // This advance is one millisecond short of the redraw delay. Each clock
                     // advance sits in its own step, so the loop can dispatch any WM_TIMER before
                     // the next check.
                     headless->AdvanceClock(kInitialRedrawMs - 1);
                     return true;
                 },
                 [&] {
                     EXPECT_TRUE(window.timerTicks.empty()) << "not before 150 ms";
                     headless->AdvanceClock(1);
                     return true;
                 },
                 [&] {
                     // A further second would show a repeating timer firing again.
                     headless->AdvanceClock(1000);
                     return true;
                 },
                 [&] {
                     // Exactly one tick: the redraw timer fires once and then stays off.
                     EXPECT_EQ(std::count(window.timerTicks.begin(), window.timerTicks.end(), IDT_INITIAL_REDRAW), 1);
                     return true;
                 }});
}

TEST_F(PlayerWindowTest, EachMissingGStreamerElementIsLoggedOnceAtStartUp) {
    // This is set before the window is built. SetUp's lookup reads this member each time it is
    // asked, so these two count as missing and every other element as installed.
    missingElements = {"tsdemux", "avdec_h265"};
    CPlayerWindowProbe window;
    // One step that is done at once: the window starts up and is closed.
    Run(window, {[] { return true; }});
    // The log is read after Run returns, so all start-up logging is in.
    const std::string log = Log();
    for (const char* line : {"Failed to find the GStreamer element tsdemux (", "Failed to find the GStreamer element avdec_h265 ("}) {
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        // A second search, from just past the first hit, must find nothing.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once";
    }
    EXPECT_NE(log.find("package gstreamer1.0-plugins-bad"), std::string::npos);
    // qtdemux is not in missingElements, so the lookup reports it as installed.
    EXPECT_EQ(log.find("GStreamer element qtdemux"), std::string::npos) << "installed elements are not named";
}

TEST_F(PlayerWindowTest, TheChinesePageAndItsButtonFollowTheSystemLocale) {
    // This overrides the English locale SetUp set; TearDown clears it.
    ui::SetSystemLocaleForTesting(LOCALE_ZH_CN);
    CPlayerWindowProbe window;
    Run(window, {[&] {
        // 0 here, against 1 under the English locale.
        EXPECT_EQ(window.m_mapHost.m_nMapPage, 0);
        return true;
    }});
}

TEST_F(PlayerWindowTest, TheSavedFolderIsKeptWholeWithTheMountPointItLiesOn) {
    // Longer than the 255 characters the drive text once held.
    std::filesystem::path folder = m_dir;
    while (folder.string().size() < 300) folder /= "a-folder-name-of-some-length";
    // Each pass of the loop above adds a 28-character name plus its separator, so the folder ends
    // between 300 and 328 characters long; all its levels are made here.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(ui::WriteProfileStringTo(ui::ProfilePath(), "Save", "Path", folder.c_str()));

    CPlayerWindowProbe window;
    Run(window, {[&] {
        EXPECT_EQ(window.m_strFolderOnDrive, folder.string());
        // The folder lies under m_dir, so its mount point is the one m_dir lies on.
        EXPECT_EQ(window.m_szFolderDrive, os::MountPointOf(m_dir.string()));
        EXPECT_FALSE(window.m_szFolderDrive.empty());
        return true;
    }});
}

// A profile kept as a link (dotfile managers keep them so) remembers the
// chosen folder through the link; a profile that cannot be saved leaves a
// line in the debug log.
TEST_F(PlayerWindowTest, TheChosenFolderIsSavedThroughALinkedProfileOrTheFailureIsLogged) {
    const std::filesystem::path profile = ui::ProfilePath();
    const std::filesystem::path target = m_dir / "dotfiles.ini";
    const std::filesystem::path fifo = m_dir / "fifo.ini";
    const std::filesystem::path card = m_dir / "card";
    std::filesystem::create_directories(card);
    WriteFile(target.string(), "");
    // A FIFO, for the link to point at later, where the save is expected to fail.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(target, profile);
    auto& dialogs = ui::UseScriptedShellDialogs();
    // Two answers, one for each OnBnClickedOpenFolder call below, given in order.
    dialogs.AnswerFolder(card.string());
    dialogs.AnswerFolder(card.string());
    // The exact log line the failed save leaves, with its CRLF ending.
    const std::string failure = "Failed to save the folder " + card.string() + " in the profile\r\n";

    CPlayerWindowProbe window;
    Run(window, {[&] {
        window.OnBnClickedOpenFolder();
        EXPECT_TRUE(std::filesystem::is_symlink(profile)) << "the link stays a link";
        // Reading the link's target directly shows the value was written through the link.
        EXPECT_EQ(ui::ReadProfileString(target.string(), "Save", "Path", ""), card.string());
        EXPECT_EQ(Log().find(failure), std::string::npos);

        std::filesystem::remove(profile);
        // The link is moved onto the FIFO before the second choice.
        std::filesystem::create_symlink(fifo, profile);
        window.OnBnClickedOpenFolder();
        EXPECT_NE(Log().find(failure), std::string::npos) << Log();
        EXPECT_EQ(window.m_strFolderOnDrive, card.string()) << "the folder is loaded all the same";
        return true;
    }});
}

// A folder past the path limit could list nothing the engine can play: the
// user is told so, with the limit, and keeps the list and the saved folder.
TEST_F(PlayerWindowTest, AChosenFolderOf260BytesOrMoreIsRefusedWithAMessageNamingTheLimit) {
    const std::filesystem::path card = m_dir / "card";
    std::filesystem::create_directories(card);
    WriteFile((card / "a.ts").string(), "clip");
    // Nested, since one name holds at most 255 bytes.
    std::filesystem::path deep = m_dir;
    // Each component is at most 100 bytes, well under the 255-byte name limit. Once the path is
    // within 100 bytes of the goal, the last component is 258 - s bytes for a path of s bytes, so
    // with its separator the total lands on exactly 259.
    while (deep.string().size() < 259)
        deep /= std::string(std::min<size_t>(100, std::max<size_t>(1, 258 - deep.string().size())), 'd');
    // A sibling one byte longer, 260 bytes, which must be refused.
    const std::filesystem::path longer = deep.string() + "e";
    // The build overshoots to 260 only if it ever stands at 258 bytes, where a one-byte component
    // is the least it can add; the assert catches that.
    ASSERT_EQ(deep.string().size(), 259u);
    std::filesystem::create_directories(deep);
    std::filesystem::create_directories(longer);
    WriteFile((deep / "b.ts").string(), "clip");
    auto& dialogs = ui::UseScriptedShellDialogs();
    // Answered in order: the card, then the 260-byte folder, then the 259-byte one.
    dialogs.AnswerFolder(card.string());
    dialogs.AnswerFolder(longer.string());
    dialogs.AnswerFolder(deep.string());

    CPlayerWindowProbe window;
    Run(window, {[&] {
        window.OnBnClickedOpenFolder();
        EXPECT_EQ(window.m_listFiles.GetItemCount(), 1);
        // Counted after the first choice, so only the messages from the refused folder are
        // compared.
        const size_t messages = dialogs.messageRequests.size();

        window.OnBnClickedOpenFolder();
        EXPECT_EQ(dialogs.messageRequests.size(), messages + 1);
        const std::string text = dialogs.messageRequests.empty() ? "" : dialogs.messageRequests.back().text;
        // The refused folder is 260 bytes long and 259 is the most that is taken; the text is
        // expected to name both.
        EXPECT_NE(text.find("259 bytes"), std::string::npos) << text;
        EXPECT_NE(text.find("260 bytes long"), std::string::npos) << text;
        EXPECT_EQ(window.m_listFiles.GetItemCount(), 1) << "the list was kept";
        EXPECT_EQ(window.Playback().m_vecRecordings.size(), 1u);
        EXPECT_EQ(window.Playback().m_vecRecordings.front().strPath, (card / "a.ts").string());
        // The refusal leaves the saved profile path and the window's folder at the card.
        EXPECT_EQ(ui::ReadProfileString(ui::ProfilePath(), "Save", "Path", ""), card.string());
        EXPECT_EQ(window.m_strFolderOnDrive, card.string());

        // 259 bytes are taken.
        window.OnBnClickedOpenFolder();
        // No new message: the 259-byte folder is taken and the list now holds its clip.
        EXPECT_EQ(dialogs.messageRequests.size(), messages + 1);
        EXPECT_EQ(window.Playback().m_vecRecordings.size(), 1u);
        EXPECT_EQ(window.Playback().m_vecRecordings.front().strPath, (deep / "b.ts").string());
        return true;
    }});
}

TEST_F(PlayerWindowTest, ClosingJoinsTheWorkerBeforeTheGraphGoesAndReleasesThePictures) {
    CPlayerWindowProbe window;
    Run(window, {[&] {
                     // A recording opened by the worker, so a graph is up at the close.
                     // Only a regular file reaches the graph.
                     WriteFile("clip.ts", "clip");
                     // The fixed-size queue field holds the relative path, and the file was
                     // written relative to the working folder the fixture gives each test.
                     char field[kQueuePathSize] = "clip.ts";
                     // The worker opens the file, so the graph's RenderFile runs off the UI thread
                     // and arms the flag that the worker's end sets.
                     EXPECT_EQ(window.m_playerLogic.Send(CMD_OPEN_PLAY, field, kQueuePathSize), 0);
                     return true;
                 },
                 WaitForNotice(window, STATE_PLAYING)});
    // Run returned once the playing notice was handled and the window had closed, so the checks
    // below see the close's full effect.
    auto graph = LastGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->openedByWorker.load());
    EXPECT_GE(graph->teardowns.load(), 1);
    // workerEnded is set by the worker's thread-local flag as that thread ends, so a teardown seen
    // before then marks the worker as still running.
    EXPECT_FALSE(graph->workerRanAtTeardown.load()) << "the graph was torn down while the worker ran";
    EXPECT_EQ(g_bGraphUp.load(), 0);
    // The close releases the gauge's pictures and the top bar image.
    EXPECT_EQ(window.m_speedGauge.LoadedPictureCount(), 0);
    EXPECT_TRUE(window.m_imgTopBar.IsNull());
    EXPECT_EQ(window.GetSafeHwnd(), nullptr) << "the modal run ended and the window is gone";
}

}  // namespace
}  // namespace ostrel::app::test
