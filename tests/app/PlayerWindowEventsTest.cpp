// The player window's events with the headless backend and the engine over a
// fake graph: the display powering off and the input after it, the user's own
// pause, Enter and Escape, mount changes, the window buttons and the About
// box.

#include <algorithm>
#include <fstream>

#include "app/Resource.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/core/WinApi.h"
#include "tests/app/PlayerWindowFixture.h"

namespace ostrel::app::test {
namespace {

// A point on the window itself, over the map column (no control there).
constexpr POINT kOnTheWindow{1400, 400};

// Helpers that build step lists for Run. Every step here returns true, and the WaitForNotice steps
// wait for the window to report a given player state.
class PlayerWindowEventsTest : public PlayerWindowTest {
protected:
    // Steps that open a recording and wait until it plays.
    std::vector<Step> Playing(CPlayerWindowProbe& window) {
        return {[&window] {
                    // Only a regular file reaches the graph.
                    WriteFile("clip.ts", "clip");
                    // The path goes in a fixed field of kQueuePathSize bytes, and the test expects
                    // Send to return 0.
                    char field[kQueuePathSize] = "clip.ts";
                    EXPECT_EQ(window.m_playerLogic.Send(CMD_OPEN_PLAY, field, kQueuePathSize), 0);
                    return true;
                },
                WaitForNotice(window, STATE_PLAYING)};
    }
    // Steps that power the display off and wait until that paused the recording.
    std::vector<Step> DisplayOffPauses(CPlayerWindowProbe& window) {
        return {[this] {
                    // Captures this rather than the window, since the headless backend belongs to
                    // the fixture.
                    headless->ChangeDisplayPower(false);
                    return true;
                },
                WaitForNotice(window, STATE_PAUSED)};
    }
    // Joins step lists in order; the first list is taken by value and extended.
    static std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    }
    // Joins the first two lists, then appends the rest.
    static std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& second,
                                  const std::vector<Step>& more) {
        return Then(Then(std::move(first), second), more);
    }
};

// A power-off pauses playback. A mouse move while the screen saver shows does not resume it, but
// the same kind of move once the saver is off does. A second power-off is then undone by a key.
TEST_F(PlayerWindowEventsTest, TheDisplayGoingOffPausesPlaybackAndTheFirstInputAfterTheScreenSaverResumes) {
    CPlayerWindowProbe window;
    Run(window, Then(Playing(window), DisplayOffPauses(window), {
        [&] {
            // The pause came from the power-off, so both flags are set.
            EXPECT_TRUE(window.m_bMonitorOff);
            EXPECT_TRUE(window.m_bPausedByMonitor);
            headless->SetScreenSaverOn(true);
            headless->MoveMouse(window.GetSafeHwnd(), kOnTheWindow);
            return true;
        },
        [&] {
            EXPECT_TRUE(window.m_bMonitorOff) << "the screen saver still shows: no resume";
            EXPECT_EQ(window.m_playerLogic.GetPlayerState(), STATE_PAUSED);
            headless->SetScreenSaverOn(false);
            headless->ChangeDisplayPower(true);  // only logged
            headless->MoveMouse(window.GetSafeHwnd(), POINT{kOnTheWindow.x + 5, kOnTheWindow.y});
            return true;
        },
        WaitForNotice(window, STATE_PLAYING),
        [&] {
            EXPECT_FALSE(window.m_bMonitorOff);
            EXPECT_FALSE(window.m_bPausedByMonitor);
            const std::string log = Log();
            // Both power changes and the mouse resume must each appear as their own log line
            // ending in CRLF.
            EXPECT_NE(log.find("]SC_MONITORPOWER lParam=0x1\r\n"), std::string::npos) << log;
            EXPECT_NE(log.find("]SC_MONITORPOWER lParam=0xffffffff\r\n"), std::string::npos) << log;
            EXPECT_NE(log.find("]Mouse Resume TamrikPlayer\r\n"), std::string::npos) << log;
            // Off again, and a key this time.
            headless->ChangeDisplayPower(false);
            return true;
        },
        WaitForNotice(window, STATE_PAUSED),
        [&] {
            // A plain letter key, not a control key, resumes the second pause.
            headless->TypeKey(window.GetSafeHwnd(), 'A', 'a');
            return true;
        },
        WaitForNotice(window, STATE_PLAYING),
        [&] {
            EXPECT_NE(Log().find("]Key Resume TamrikPlayer\r\n"), std::string::npos);
            EXPECT_NE(Log().find("]Key message(256)\r\n"), std::string::npos) << "every key is logged";
            return true;
        },
    }));
}

// With nothing playing, a power-off only sets m_bMonitorOff. The next mouse move clears it and
// leaves the player stopped.
TEST_F(PlayerWindowEventsTest, ADisplayGoingOffWhileNothingPlaysOnlyWaitsForInput) {
    CPlayerWindowProbe window;
    Run(window, {[&] {
                     headless->ChangeDisplayPower(false);
                     return true;
                 },
                 [&] {
                     EXPECT_TRUE(window.m_bMonitorOff);
                     EXPECT_FALSE(window.m_bPausedByMonitor);
                     headless->MoveMouse(window.GetSafeHwnd(), kOnTheWindow);
                     return true;
                 },
                 [&] {
                     EXPECT_FALSE(window.m_bMonitorOff);
                     EXPECT_EQ(window.m_playerLogic.GetPlayerState(), STATE_STOPPED);
                     return true;
                 }});
}

// After a power-off pause, the user's own play-button click clears m_bPausedByMonitor. The mouse
// move that then clears m_bMonitorOff therefore resumes nothing.
TEST_F(PlayerWindowEventsTest, TheUsersOwnCommandIsNeverUndoneByTheDisplayComingBack) {
    CPlayerWindowProbe window;
    Run(window, Then(Playing(window), DisplayOffPauses(window), {
        [&] {
            // The user's play button, a control of its own: no resume step, but the flag goes.
            headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnPlay.GetSafeHwnd()));
            return true;
        },
        [&] {
            EXPECT_FALSE(window.m_bPausedByMonitor);
            headless->MoveMouse(window.GetSafeHwnd(), kOnTheWindow);
            return true;
        },
        [&] {
            EXPECT_FALSE(window.m_bMonitorOff);
            EXPECT_EQ(window.m_playerLogic.GetPlayerState(), STATE_PAUSED) << "nothing resumed what the user chose";
            return true;
        },
    }));
}

// Escape on the window, then Enter, then Escape with the list focused must all leave the window
// visible.
TEST_F(PlayerWindowEventsTest, EnterAndEscapeNeverEndTheWindow) {
    CPlayerWindowProbe window;
    bool ended = false;
    Run(window, {[&] {
                     headless->TypeKey(window.GetSafeHwnd(), VK_ESCAPE);
                     headless->TypeKey(window.GetSafeHwnd(), VK_RETURN, '\r');
                     ::SetFocus(window.m_listFiles.GetSafeHwnd());
                     headless->TypeKey(window.GetSafeHwnd(), VK_ESCAPE);
                     return true;
                 },
                 [&] {
                     // Visibility is read here, inside the run, while the window still exists.
                     ended = !IsWindowVisible(window.GetSafeHwnd());
                     return true;
                 }});
    // Checked after Run, using the value the last step saw.
    EXPECT_FALSE(ended);
}

// A device change while the folder's volume is still present changes nothing. Once the card folder
// is deleted, the next change empties the list and the recordings, closes the GPS log and stops
// the GPS, progress and slideshow timers.
TEST_F(PlayerWindowEventsTest, AMountChangeClearsTheListOnlyOnceTheFoldersVolumeIsGone) {
    const std::filesystem::path card = m_dir / "card" / "DCIM";
    std::filesystem::create_directories(card);
    std::ofstream(card / "clip.log") << "$GPRMC\r\n";
    CPlayerWindowProbe window;
    Run(window, {[&] {
                     // Remembers the card folder's drive, which must come out non-empty for the
                     // later checks to mean anything.
                     window.RememberFolderDrive(card.string());
                     EXPECT_FALSE(window.m_szFolderDrive.empty());
                     // Seeds one recording, its list row and an open GPS log by hand, so the test
                     // can see what a device change clears.
                     window.Playback().m_vecRecordings.push_back(RecordingEntry{"clip.ts", (card / "clip.ts").string(), {}});
                     window.m_listFiles.InsertItem(0, "clip.ts");
                     window.Playback().m_gpsFiles.OpenLog((card / "clip.log").string());
                     // Each timer is set to 5000 ms, so the 6000 ms clock advance below would tick
                     // every one that survived.
                     for (UINT_PTR timer : {IDT_GPS_STEP, IDT_PROGRESS, IDT_SLIDESHOW})
                         window.SetTimer(timer, 5000, nullptr);
                     window.PostMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
                     return true;
                 },
                 [&] {
                     // The folder still exists, so the device change left the list, the recordings
                     // and the GPS log as they were.
                     EXPECT_EQ(window.m_listFiles.GetItemCount(), 1) << "the card is still there";
                     EXPECT_EQ(Log().find("Device leave!!"), std::string::npos);
                     EXPECT_EQ(window.Playback().m_vecRecordings.size(), 1u);
                     EXPECT_NE(window.Playback().m_gpsFiles.log, GPSLogFile::kClosed);
                     // Removes the whole card tree, not just DCIM, before the second device
                     // change.
                     std::filesystem::remove_all(card.parent_path());
                     window.PostMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
                     return true;
                 },
                 [&] {
                     EXPECT_EQ(window.m_listFiles.GetItemCount(), 0);
                     EXPECT_TRUE(window.Playback().m_vecRecordings.empty());
                     EXPECT_EQ(window.Playback().m_gpsFiles.log, GPSLogFile::kClosed) << "no file on the vanished card stays open";
                     // The leave line must follow the handler's entry line directly.
                     EXPECT_NE(Log().find("Enter CMyQuorvelDlg::OnDeviceChange(1)\r\nDevice leave!!"), std::string::npos)
                         << Log();
                     // Drops earlier ticks, so only those after the 6000 ms advance are counted.
                     window.timerTicks.clear();
                     headless->AdvanceClock(6000);
                     return true;
                 },
                 [&] {
                     for (UINT_PTR timer : {IDT_GPS_STEP, IDT_PROGRESS, IDT_SLIDESHOW})
                         EXPECT_EQ(std::count(window.timerTicks.begin(), window.timerTicks.end(), timer), 0) << timer;
                     return true;
                 }});
}

// The window is minimised by its button and restored the user's way, which leaves it visible. The
// close button then destroys it.
TEST_F(PlayerWindowEventsTest, TheMinimiseButtonMinimisesAndTheCloseButtonCloses) {
    CPlayerWindowProbe window;
    Run(window, {[&] {
                     headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnMinimize.GetSafeHwnd()));
                     return true;
                 },
                 [&] {
                     EXPECT_TRUE(window.IsIconic());
                     // The restore button stays disabled: a click on it does nothing.
                     headless->UserMinimize(window.GetSafeHwnd(), false);
                     headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnRestore.GetSafeHwnd()));
                     return true;
                 },
                 [&] {
                     EXPECT_FALSE(window.IsIconic());
                     EXPECT_TRUE(IsWindowVisible(window.GetSafeHwnd()));
                     headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnClose.GetSafeHwnd()));
                     return true;
                 }});
    // GetSafeHwnd is read after Run, once the window is gone.
    EXPECT_EQ(window.GetSafeHwnd(), nullptr) << "the close button ended the window";
}

// The About system command opens a box that disables the player window until OK closes it.
TEST_F(PlayerWindowEventsTest, TheAboutItemOpensTheAboutBoxOverTheWindow) {
    CPlayerWindowProbe window;
    HWND about = nullptr;
    Run(window, {[&] {
                     // Posted rather than sent, so the box opens from the message loop and not
                     // inside this step.
                     window.PostMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
                     return true;
                 },
                 [&] {
                     about = GetActiveWindow();
                     EXPECT_NE(about, window.GetSafeHwnd());
                     EXPECT_FALSE(IsWindowEnabled(window.GetSafeHwnd())) << "owned by the player window";
                     char text[64] = {};
                     GetWindowText(GetDlgItem(about, IDC_ABOUT_VERSION), text, sizeof text);
                     EXPECT_STREQ(text, "Ostrel Version 1.0");
                     ::SendMessage(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                     return true;
                 },
                 [&] {
                     // After OK the box is destroyed and the player window is enabled again.
                     EXPECT_FALSE(IsWindow(about));
                     EXPECT_TRUE(IsWindowEnabled(window.GetSafeHwnd()));
                     return true;
                 }});
}

}  // namespace
}  // namespace ostrel::app::test
