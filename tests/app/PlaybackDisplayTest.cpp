/*
 * Checks what the playback display shows and does after each update, driven through the engine's
 * handlers against a fake window. Each test first sets the rows, GPS files and fake graph, then
 * uses `Opened` to put the window in the state an open from the list leaves, and then calls
 * `Update`. The tests then compare the fake's recorded labels, enabled buttons, timers and call
 * sequence, and the player state's GPS step and pair handle.
 */
#include <gmock/gmock.h>

#include "app/RecordingNames.h"
#include "app/Resource.h"
#include "engine/TamrikPlayerLogic.h"
#include "tests/app/PlaybackTestCard.h"

namespace ostrel::app::test {
namespace {

using ::testing::ElementsAre;

class DisplayTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Row 0 a clip with a GPS track, row 1 a photo, row 2 a clip
        // without GPS files.
        player.SetRecordings({Clip("a.ts"), Clip("b.jpg"), Clip("c.ts")});
        // Row 0's GPS pair has 1000 ms steps and three sentences, so an open of row 0 finds an
        // index and starts the GPS step timer.
        GpsPair("a.ts", 1000, 3);
        window.graph = std::make_shared<FakeGraph>();
        // The duration is in 100 ns units: 37250000000 / 10^7 = 3725 s, which is 1 h 2 min 5 s and
        // shows as "01:02:05".
        window.graph->duration = 37250000000;  // 3725 s
    }
};

// One column of the window's look after an update.
struct Look {
    // The play button's picture: "pause" while something plays, "play" otherwise.
    const char* playPicture;  // "pause", "play"
    const char* elapsed;
    const char* duration;
    bool video;
    bool stopAndSnapshot;
    bool backAndForward;
    // The row the list marks as playing, or -1 when none is.
    int marked;
    // Timer id to interval in milliseconds, compared with the fake's whole map so that a missing
    // or extra timer fails.
    std::map<UINT_PTR, UINT> timers;
};

// Each case starts from a reset player, and `given` drives the window to its state. The loop's own
// `Update` then produces the look that is checked.
TEST_F(DisplayTest, EachStateGivesItsLook) {
    struct Case {
        const char* name;
        std::function<void()> given;
        Look look;
    };
    const Case cases[] = {
        {"playing a video", [&] { Opened(0); },
         {"pause", "00:00:00", "01:02:05", true, true, true, 0, {{IDT_GPS_STEP, 1000}, {IDT_PROGRESS, 1000}}}},
        {"playing a photo", [&] { Opened(1); },
         {"pause", "00:00:00", "00:00:00", true, true, true, 1, {{IDT_SLIDESHOW, 3000}}}},
        {"paused", [&] {
             // The first update handles the open while playing. Then the engine turns to paused,
             // and the loop's update shows the paused look with every timer gone.
             Opened(0);
             Update();
             window.state = STATE_PAUSED;
         },
         {"play", "00:00:00", "01:02:05", true, true, true, 0, {}}},
        {"stopped", [&] {
             Opened(0);
             Update();
             window.state = STATE_STOPPED;
         },
         {"play", "00:00:00", "00:00:00", false, false, false, -1, {}}},
        {"ended at the last row", [&] {
             // Row 2 is the last row, so reaching idle there has no next recording to open and
             // shows the resting look.
             Opened(2);
             Update();
             window.state = STATE_IDLE;
         },
         {"play", "00:00:00", "00:00:00", false, false, false, -1, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.Reset();
        // `Path` is enough here because `SetUp` has already written the three files and row 0's
        // GPS pair to the case's directory.
        player.SetRecordings({Path("a.ts"), Path("b.jpg"), Path("c.ts")});
        // The graph is made anew each case so that no position or event left by an earlier case
        // leaks in.
        window.graph = std::make_shared<FakeGraph>();
        window.graph->duration = 37250000000;
        c.given();
        Update();
        EXPECT_EQ(std::string(window.pausePicture ? "pause" : "play"), c.look.playPicture);
        EXPECT_EQ(window.elapsed, c.look.elapsed);
        EXPECT_EQ(window.duration, c.look.duration);
        EXPECT_EQ(window.videoShown, c.look.video);
        EXPECT_EQ(window.enabled[TransportButton::Stop], c.look.stopAndSnapshot);
        EXPECT_EQ(window.enabled[TransportButton::Snapshot], c.look.stopAndSnapshot);
        EXPECT_EQ(window.enabled[TransportButton::Backward], c.look.backAndForward);
        EXPECT_EQ(window.enabled[TransportButton::Forward], c.look.backAndForward);
        EXPECT_EQ(window.marked, c.look.marked);
        EXPECT_EQ(window.timers, c.look.timers);
    }
}

TEST_F(DisplayTest, TheEndOfARecordingWithALaterRowPlaysItWithoutResettingTheLook) {
    Opened(0);
    Update();
    window.state = STATE_IDLE;
    // The calls from the open are dropped, so the expectation covers only the idle update's
    // sequence: the old timers and slider stop first, then row 1 is selected and sent.
    window.Clear();
    Update();
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 2", "KillTimer 1", "SetSliderPos 0", "EnableSlider 0",
                                          "SelectRow 1", "KillTimer 4", "EnableSlider 0", "SetTimer 4 3000",
                                          "Send 0 " + Path("b.jpg"), "SetSpeed 0", "SetHeading 0"));
    // Row 1 is the photo, so the next open starts the 3000 ms slideshow timer, not a GPS step.
    EXPECT_EQ(player.State().m_playing.row, 1);
    EXPECT_EQ(player.State().m_GPSIndex, 0);
}

TEST_F(DisplayTest, TheEndWithoutASelectedRowOnlyStopsTheTimersAndTheSlider) {
    Opened(0);
    Update();
    // With no row selected, the update enters, resets the GPS step and stops the timers and
    // slider, then returns before its leave line is logged.
    window.selected = -1;
    window.state = STATE_IDLE;
    player.State().m_GPSIndex = 5;
    window.Clear();
    EnableLog();
    Update();
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 2", "KillTimer 1", "SetSliderPos 0", "EnableSlider 0"));
    EXPECT_EQ(player.State().m_GPSIndex, 0);
    EXPECT_NE(Log().find("Enter CMyQuorvelDlg::UpdatePlaybackInfo(0)"), std::string::npos);
    EXPECT_EQ(Log().find("Leave CMyQuorvelDlg::UpdatePlaybackInfo"), std::string::npos);
}

TEST_F(DisplayTest, StoppedAtStartUpShowsTheRestingLook) {
    // The state goes to stopped without any open first, as at start-up, to show that the resting
    // look needs no earlier update.
    window.state = STATE_STOPPED;
    player.Handlers().UpdatePlaybackInfo();
    EXPECT_FALSE(window.videoShown);
    for (TransportButton button : {TransportButton::Stop, TransportButton::Backward, TransportButton::Forward,
                                   TransportButton::Snapshot})
        EXPECT_FALSE(window.enabled.at(button));
    EXPECT_EQ(window.elapsed, "00:00:00");
    EXPECT_EQ(window.duration, "00:00:00");
    EXPECT_FALSE(window.sliderEnabled);
    EXPECT_TRUE(window.Called("SetSpeed 0"));
    EXPECT_TRUE(window.Called("SetHeading 0"));
}

TEST_F(DisplayTest, TheSecondNoticeOfAnOpenOpensTheGpsPairAgainFromStepZero) {
    Opened(0);
    Update();
    ASSERT_NE(player.State().m_gpsFiles.index, nullptr);
    // A step set past zero shows that the second notice restarts the pair's stepping rather than
    // keeping it.
    player.State().m_GPSIndex = 2;
    window.Clear();
    Update();
    EXPECT_EQ(player.State().m_GPSIndex, 0);
    EXPECT_EQ(player.State().m_bGpsTimerOn, 1);
    // The timer is started anew, not doubled.
    EXPECT_THAT(std::vector<std::string>(window.calls.begin(), window.calls.end()),
                ::testing::Contains("KillTimer 1"));
    EXPECT_EQ(window.timers.at(IDT_GPS_STEP), 1000u);
}

TEST_F(DisplayTest, PauseAndResumeKeepTheRecordingsGpsStepEvenWithAnotherRowSelected) {
    Opened(0);
    Update();
    // The pair's file handle is kept to prove that the resume reuses it and does not open the GPS
    // files again.
    FILE* const pair = player.State().m_gpsFiles.index;
    window.sliderPos = 40;
    window.graph->position = 20000000;  // 2 s
    player.State().m_GPSIndex = 2;

    // Pause A, select B, press Play: the engine resumes A.
    player.Handlers().TogglePlaySelected();
    window.state = STATE_PAUSED;
    Update();
    EXPECT_EQ(window.timers.count(IDT_GPS_STEP), 0u);
    // Row 2 is selected while A is paused. The toggle still resumes A, so the look, the GPS step
    // and the marked row stay with row 0.
    window.selected = 2;
    player.Handlers().TogglePlaySelected();
    window.state = STATE_PLAYING;
    Update();

    EXPECT_EQ(player.State().m_gpsFiles.index, pair);
    EXPECT_EQ(player.State().m_GPSIndex, 2);
    EXPECT_EQ(window.timers.at(IDT_GPS_STEP), 1000u);
    EXPECT_EQ(window.marked, 0);
    EXPECT_EQ(window.duration, "01:02:05");
    EXPECT_EQ(player.State().m_bToggledWhilePlaying, 0);
    EXPECT_EQ(player.State().m_bHasGpsIndex, 1);
}

// However the recording was paused, its resume goes on with the open GPS
// pair at the step of the playing position, even at a slider still at 0.
// Only an open starts a pair from step 0.
TEST_F(DisplayTest, OnEveryResumeTheGpsStepFollowsThePlayingPosition) {
    // `DisplayOff` pauses only through the engine's state. `PlayButton` first goes through the
    // toggle handler.
    enum class Pause { PlayButton, DisplayOff, DisplayOffThenAnotherOpen };
    struct Case {
        const char* name;
        Pause pause;
        uint32_t interval;
        LONGLONG position;  // 100 ns
        int slider;
        int step;
    };
    // Step = position / interval: 250000000 × 100 ns = 25 s, which is 25 steps at 1000 ms and 50
    // at 500 ms. 3 s gives 3 even with the slider at 0. The expected steps run past the three
    // sentences written.
    const Case cases[] = {
        {"play button", Pause::PlayButton, 1000, 250000000, 40, 25},
        {"play button within the first 1 %", Pause::PlayButton, 1000, 30000000, 0, 3},
        {"display off", Pause::DisplayOff, 1000, 250000000, 40, 25},
        {"display off within the first 1 %", Pause::DisplayOff, 1000, 30000000, 0, 3},
        {"display off, half-second steps", Pause::DisplayOff, 500, 250000000, 40, 50},
        {"another recording opened while paused", Pause::DisplayOffThenAnotherOpen, 1000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.Reset();
        player.SetRecordings({Path("a.ts"), Path("b.jpg"), Path("c.ts")});
        GpsPair("a.ts", c.interval, 3);
        window.graph = std::make_shared<FakeGraph>();
        window.graph->duration = 37250000000;
        Opened(0);
        Update();
        FILE* const pair = player.State().m_gpsFiles.index;
        ASSERT_NE(pair, nullptr);
        // A stale step that the resume must replace with the one from the position.
        player.State().m_GPSIndex = 7;  // where the old timer had got to

        if (c.pause == Pause::PlayButton)
            player.Handlers().TogglePlaySelected();
        window.state = STATE_PAUSED;
        Update();
        window.sliderPos = c.slider;
        window.graph->position = c.position;
        // Double-clicking row 0 while paused is a new open, which starts the pair at step 0. The
        // pair may be opened again, so its handle is not compared for this case.
        if (c.pause == Pause::DisplayOffThenAnotherOpen) {
            window.selected = 0;
            player.Handlers().OnDblclkFileList();
        }
        window.state = STATE_PLAYING;
        Update();

        EXPECT_EQ(player.State().m_GPSIndex, c.step);
        EXPECT_EQ(window.timers.at(IDT_GPS_STEP), c.interval);
        if (c.pause != Pause::DisplayOffThenAnotherOpen) {
            EXPECT_EQ(player.State().m_gpsFiles.index, pair) << "the pair was opened again";
        }
    }
}

// An open shows its own progress from the start, not the last recording's
// until the first tick.
TEST_F(DisplayTest, ARecordingThatOpensStartsItsElapsedTimeAndSliderFromZero) {
    Opened(0);
    Update();
    // The old recording's progress is left in place so that the check shows the open resets it,
    // instead of waiting for the first tick.
    window.sliderPos = 40;
    window.elapsed = "00:00:25";
    window.graph->position = 0;
    window.selected = 2;
    player.Handlers().OnDblclkFileList();
    window.state = STATE_PLAYING;
    Update();
    EXPECT_EQ(window.sliderPos, 0);
    EXPECT_EQ(window.elapsed, "00:00:00");
}

TEST_F(DisplayTest, TheGpsTimerRunsForIntervalsFrom1To9999Milliseconds) {
    struct Case {
        uint32_t interval;
        bool runs;
    };
    // The bounds on each side: 0 and 10000 ms give no timer, and 1 and 9999 ms give one.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{9999, true}, Case{10000, false}}) {
        GpsPair("a.ts", c.interval, 3);
        // Nothing is reset between these cases, so the timers, the timer flag and the log are
        // cleared by hand. Each check then sees only its own open.
        window.timers.clear();
        player.State().m_bGpsTimerOn = 0;
        RestartLog();
        Opened(0);
        Update();
        EXPECT_EQ(window.timers.count(IDT_GPS_STEP) == 1, c.runs) << c.interval;
        EXPECT_EQ(player.State().m_bGpsTimerOn == 1, c.runs) << c.interval;
        // The interval is logged even when it is out of range and no timer starts.
        EXPECT_NE(Log().find("nInterval=" + std::to_string(c.interval) + "\r\n"), std::string::npos);
    }
}

TEST_F(DisplayTest, AnEmptyIndexMeansNoSeekingAndDisabledJumpButtons) {
    // A zero-byte index beside a log with one sentence counts as no GPS index.
    EmptyIndex("c.ts");
    Opened(2);
    Update();
    EXPECT_EQ(player.State().m_bHasGpsIndex, 0);
    EXPECT_FALSE(window.sliderMouseInput);
    EXPECT_FALSE(window.enabled.at(TransportButton::Backward));
    // The forward button is checked through its shown-disabled picture, not its enabled flag.
    EXPECT_TRUE(window.showDisabled.at(TransportButton::Forward));
    EXPECT_EQ(window.timers.count(IDT_GPS_STEP), 0u);
    // A video without GPS still shows its progress.
    EXPECT_EQ(window.timers.at(IDT_PROGRESS), 1000u);
    EXPECT_TRUE(window.sliderEnabled);
}

TEST_F(DisplayTest, TheLabelsFollowThePlayingRecordingNotRowZero) {
    // The photo is row 0, so the labels must come from the playing row 1's graph and not from the
    // first row.
    player.SetRecordings({Clip("p.jpg"), Clip("a.ts")});
    Opened(1);
    Update();
    EXPECT_EQ(window.duration, "01:02:05");
    EXPECT_EQ(window.elapsed, "00:00:00");
    // Capital JPG is a video for the display too.
    player.SetRecordings({Clip("a.JPG")});
    Opened(0);
    Update();
    EXPECT_EQ(window.timers.count(IDT_SLIDESHOW), 0u);
    EXPECT_EQ(window.duration, "01:02:05");
}

TEST_F(DisplayTest, WithoutAGraphTheDurationReadsZero) {
    // Without a graph there is no duration to read.
    window.graph.reset();
    Opened(0);
    Update();
    EXPECT_EQ(window.duration, "00:00:00");
}

TEST_F(DisplayTest, TheEndOfAGraphIsSentWithItsIdentity) {
    // Only the complete and error-abort events become commands. The code-14 event is dropped but
    // still counted as freed, which is why the count is 3.
    window.graph->events = {{EC_COMPLETE, 0x1234}, {14, 0}, {EC_ERRORABORT, 0x99}};
    player.Handlers().OnGraphNotify();
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.graph->freed, 3);
    const uint32_t identities[] = {0x1234u, 0x99u};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(window.commands[i].id, CMD_ENDED);
        ASSERT_EQ(window.commands[i].data.size(), kEndedDataSize);
        uint32_t sent = 0;
        // The identity is taken from the first four bytes of the command's data, in host byte
        // order.
        std::memcpy(&sent, window.commands[i].data.data(), sizeof sent);
        EXPECT_EQ(sent, identities[i]);
    }
    window.graph.reset();
    // With the graph gone, a notice sends nothing more.
    player.Handlers().OnGraphNotify();
    EXPECT_EQ(window.commands.size(), 2u);
}

TEST_F(DisplayTest, LoadingAFolderStopsEndsTheSlideshowAndSelectsTheFirstSortedRow) {
    std::filesystem::create_directories(Path("card/DCIM/Front"));
    std::filesystem::create_directories(Path("card/DCIM/Back"));
    Clip("card/DCIM/Front/2.ts");
    Clip("card/DCIM/Back/1.ts");
    // The text file is left out of the rows, so two rows remain.
    Clip("card/DCIM/Front/notes.txt");
    window.timers[IDT_SLIDESHOW] = 3000;
    // A playing row is set beforehand to show that loading a folder forgets it.
    player.State().m_playing = {0, Path("a.ts")};
    player.Handlers().LoadFolder(Path("card"));
    EXPECT_THAT(window.calls, ElementsAre("Send 1", "KillTimer 4", "DeleteAllRows", "InsertRows 2", "SelectRow 0"));
    ASSERT_EQ(player.State().m_vecRecordings.size(), 2u);
    // Sorting puts Back/1.ts before Front/2.ts.
    EXPECT_EQ(player.State().m_vecRecordings[0].strPath, Path("card/DCIM/Back/1.ts"));
    EXPECT_EQ(player.State().m_playing.row, -1);

    window.Clear();
    // The folder does not exist. It still clears the list and inserts no rows, and with no rows no
    // row is selected.
    player.Handlers().LoadFolder(Path("nothing-here"));
    EXPECT_THAT(window.calls, ElementsAre("Send 1", "KillTimer 4", "DeleteAllRows", "InsertRows 0"));
    EXPECT_TRUE(player.State().m_vecRecordings.empty());
}

}  // namespace
}  // namespace ostrel::app::test
