// The player window's playback handlers through the real window, with the
// headless backend and the engine over a fake graph: the saved folder in the
// list, a double-click on a row, the playing look, the play button and the
// next button, as the user reaches them.

#include <filesystem>
#include <fstream>

#include "app/Resource.h"
#include "platform/ui/core/WinApi.h"
#include "tests/app/PlayerWindowFixture.h"

namespace ostrel::app::test {
namespace {

// The window's playback members in reach, too.
class CPlaybackProbe : public CPlayerWindowProbe {
public:
    using CMyQuorvelDlg::m_btnForward;
    using CMyQuorvelDlg::m_btnNext;
    using CMyQuorvelDlg::OnDblclkFileList;
};

// SetUp builds a card folder under the test's own directory and saves it as the profile's
// Save/Path before any window exists, so each window lists it at start-up.
class PlayerWindowPlaybackTest : public PlayerWindowTest {
protected:
    void SetUp() override {
        PlayerWindowTest::SetUp();
        // A skipped or failed base SetUp leaves no files to make.
        if (HasFatalFailure() || IsSkipped()) return;
        // Two clips of one moment from both cameras, a later clip and a photo.
        for (const char* name : {"VIDEO/Front/0815.ts", "VIDEO/Back/0815.ts", "VIDEO/Front/0816.ts", "PICTURE/0817.jpg"}) {
            const std::filesystem::path file = m_dir / "card/DCIM" / name;
            std::filesystem::create_directories(file.parent_path());
            // The temporary stream writes the text and closes the file at the end of the
            // statement.
            std::ofstream(file) << "not empty";
        }
        // An ASSERT in SetUp stops the test at once if the profile cannot be written.
        ASSERT_TRUE(ui::WriteProfileStringTo(ui::ProfilePath(), "Save", "Path", Card().c_str()));
    }
    std::string Card() const { return (m_dir / "card/DCIM").string(); }

    // Steps that double-click a row as the user does and wait until it plays.
    std::vector<Step> DoubleClickRow(CPlaybackProbe& window, int row) {
        // The row's centre is taken in the list's client coordinates, moved to the screen and then
        // into the window's client area, where Click takes its point. Two clicks in a row make the
        // double-click.
        return {[this, &window, row] {
                    RECT item{};
                    window.m_listFiles.GetItemRect(row, &item, LVIR_BOUNDS);
                    POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
                    window.m_listFiles.ClientToScreen(&point);
                    ScreenToClient(window.GetSafeHwnd(), &point);
                    headless->Click(window.GetSafeHwnd(), point);
                    headless->Click(window.GetSafeHwnd(), point);
                    return true;
                },
                [&window, row] {
                    // Playing starts on the engine's worker, so the step polls until the engine
                    // state, the row being played and the list's selection all agree.
                    return window.m_playerLogic.GetPlayerState() == STATE_PLAYING && window.Playback().m_playing.row == row &&
                           window.m_listFiles.m_nSelItem == row;
                }};
    }
};

TEST_F(PlayerWindowPlaybackTest, TheSavedFolderIsListedInOrderWithTheFirstRowSelected) {
    CPlaybackProbe window;
    Run(window, {[&] {
        // With another count, the indexed checks below could read past the vector, so the step
        // reports the count and ends.
        EXPECT_EQ(window.m_listFiles.GetItemCount(), 4);
        if (window.Playback().m_vecRecordings.size() != 4u) {
            ADD_FAILURE() << "records: " << window.Playback().m_vecRecordings.size();
            return true;
        }
        // The photo, without a camera folder, sorts by its whole path less
        // four characters ("/ost..."), before the clips' names; the front and
        // back clips of one moment stand side by side.
        EXPECT_EQ(window.Playback().m_vecRecordings[0].strPath, Card() + "/PICTURE/0817.jpg");
        // The later front clip sorts last.
        EXPECT_EQ(window.Playback().m_vecRecordings[3].strPath, Card() + "/VIDEO/Front/0816.ts");
        // Each list row shows the name of the recording at the same index.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(window.m_listFiles.GetItemText(row, 0), window.Playback().m_vecRecordings[row].strName);
        EXPECT_EQ(window.m_listFiles.GetNextItem(-1, LVNI_SELECTED), 0);
        std::string tip;
        // Row 0 yields the photo's path; row 4, one past the last, yields false.
        EXPECT_TRUE(CMyQuorvelDlg::GetRecordingPath(&window, 0, &tip));
        EXPECT_EQ(tip, Card() + "/PICTURE/0817.jpg");
        EXPECT_FALSE(CMyQuorvelDlg::GetRecordingPath(&window, 4, &tip));
        return true;
    }});
}

TEST_F(PlayerWindowPlaybackTest, ADoubleClickedRowPlaysInThePlayingLookAndThePlayButtonPausesIt) {
    CPlaybackProbe window;
    // Row 1 is one of the two 0815 clips, and row 2, reached with Next below, is the other.
    std::vector<Step> steps = DoubleClickRow(window, 1);
    steps.push_back([&] {
        EXPECT_TRUE(window.m_videoFrame.IsWindowVisible());
        EXPECT_TRUE(window.m_btnStop.IsWindowEnabled());
        EXPECT_TRUE(window.m_btnSnapshot.IsWindowEnabled());
        EXPECT_TRUE(window.m_btnPlay.m_bToggled) << "the pause picture";
        EXPECT_EQ(window.m_staticDuration.GetText(), "00:00:03");
        // No GPS files beside these clips: no jumps.
        EXPECT_FALSE(window.m_btnForward.IsWindowEnabled());
        headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnPlay.GetSafeHwnd()));
        return true;
    });
    // The step waits for the window's notice rather than for the engine state, so the button
    // picture has been switched for the pause before it is checked.
    steps.push_back(WaitForNotice(window, STATE_PAUSED));
    steps.push_back([&] {
        EXPECT_FALSE(window.m_btnPlay.m_bToggled) << "the play picture";
        EXPECT_EQ(window.Playback().m_playing.row, 1);
        headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnNext.GetSafeHwnd()));
        return true;
    });
    steps.push_back([&] {
        // Next also starts playing on the worker, so this step polls for it.
        return window.m_playerLogic.GetPlayerState() == STATE_PLAYING && window.m_listFiles.m_nSelItem == 2;
    });
    steps.push_back([&] {
        EXPECT_EQ(window.m_listFiles.GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_EQ(window.Playback().m_playing.path, window.Playback().m_vecRecordings[2].strPath);
        return true;
    });
    Run(window, steps);
}

TEST_F(PlayerWindowPlaybackTest, ADoubleClickWithoutASelectedRowPlaysNothingAndStillAnswers) {
    CPlaybackProbe window;
    Run(window, {[&] {
        // An index of -1 applies the state to every row, so no row stays selected.
        window.m_listFiles.SetItemState(-1, 0, LVIS_SELECTED);
        NMHDR header{};
        header.hwndFrom = window.m_listFiles.GetSafeHwnd();
        header.idFrom = IDC_FILE_LIST;
        header.code = NM_DBLCLK;
        // The result starts at -1, so the check proves the handler wrote 0.
        LRESULT result = -1;
        // The handler is called directly with a hand-built header, since a real double-click would
        // select a row first.
        window.OnDblclkFileList(&header, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(window.m_listFiles.m_nSelItem, -1) << "nothing plays";
        return true;
    }});
}

TEST_F(PlayerWindowPlaybackTest, AStoppedSlideshowNeverMovesOnByItself) {
    CPlaybackProbe window;
    // Row 0 is the photo, which on its own gives way after three seconds.
    std::vector<Step> steps = DoubleClickRow(window, 0);
    steps.push_back([&] {
        EXPECT_EQ(window.m_staticElapsedTime.GetText(), "00:00:00");
        EXPECT_EQ(window.m_staticDuration.GetText(), "00:00:00");
        headless->Click(window.GetSafeHwnd(), CentreOf(window.m_btnStop.GetSafeHwnd()));
        return true;
    });
    steps.push_back(WaitForNotice(window, STATE_STOPPED));
    steps.push_back([&] {
        EXPECT_FALSE(window.m_videoFrame.IsWindowVisible());
        EXPECT_EQ(window.m_listFiles.m_nSelItem, -1);
        // 4000 ms passes the three seconds after which a playing photo moves on, so a leftover
        // slideshow timer would have fired by now.
        headless->RunFor(4000);
        return true;
    });
    steps.push_back([&] {
        EXPECT_EQ(window.m_playerLogic.GetPlayerState(), STATE_STOPPED);
        EXPECT_EQ(std::count(window.timerTicks.begin(), window.timerTicks.end(), IDT_SLIDESHOW), 0);
        return true;
    });
    Run(window, steps);
}

TEST_F(PlayerWindowPlaybackTest, APhotoGivesWayToTheNextRowAfterThreeSeconds) {
    CPlaybackProbe window;
    std::vector<Step> steps = DoubleClickRow(window, 0);
    steps.push_back([&] {
        // 2900 ms is just short of three seconds; 200 more take the clock to 3100, past it.
        headless->RunFor(2900);
        EXPECT_EQ(window.Playback().m_playing.row, 0) << "still the photo";
        headless->RunFor(200);
        return true;
    });
    steps.push_back([&] {
        // The next row starts on the worker, so this step polls.
        return window.m_playerLogic.GetPlayerState() == STATE_PLAYING && window.m_listFiles.m_nSelItem == 1;
    });
    steps.push_back([&] {
        // A single slideshow tick moved the show on.
        EXPECT_EQ(std::count(window.timerTicks.begin(), window.timerTicks.end(), IDT_SLIDESHOW), 1);
        return true;
    });
    Run(window, steps);
}

}  // namespace
}  // namespace ostrel::app::test
