/*
 * Drives the player's transport handlers against a window double and checks what the window
 * recorded. The handlers covered are double-click, play/pause, stop, previous, next, the two jumps
 * and snapshot. The PlaybackTest fixture supplies the player, the window and helpers for clips,
 * empty files and paths. Each test sets the recording list, the selected row and the window state,
 * then calls a handler. It then compares the call log in order, the commands sent, timers, slider,
 * snapshot lists and player state.
 */
#include <gmock/gmock.h>

#include "app/Resource.h"
#include "tests/app/PlaybackTestCard.h"

namespace ostrel::app::test {
namespace {

using ::testing::ElementsAre;

class TransportTest : public PlaybackTest {
protected:
    // Six rows: rows 3 and 4 empty, row 5 a clip, row 2 a photo.
    void SixRows() {
        player.SetRecordings({Clip("r0.ts"), Clip("r1.ts"), Clip("r2.jpg"), Empty("r3.ts"), Empty("r4.ts"),
                              Clip("r5.ts")});
    }
};

// Traced: row 3 is empty, so its stop goes out with its path and the search moves forward. Row 4
// is empty too, so row 5 is selected and opened. The stop names a path and so fills the whole
// fixed path size.
TEST_F(TransportTest, DoubleClickOnAnEmptyFileStopsAndPlaysTheNextFileThatIsNotEmpty) {
    SixRows();
    window.selected = 3;
    player.Handlers().OnDblclkFileList();
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 1", "Send 1 " + Path("r3.ts"), "SelectRow 5", "KillTimer 4",
                                          "Send 0 " + Path("r5.ts"), "SetSpeed 0", "SetHeading 0"));
    EXPECT_EQ(window.commands[0].length, kQueuePathSize);
    EXPECT_EQ(player.State().m_playing.row, 5);
    EXPECT_EQ(player.State().m_playing.path, Path("r5.ts"));
}

// With a playable row the selection is not moved (no SelectRow), and opening it sets the video
// flag. With no row selected (-1) the handler calls nothing.
TEST_F(TransportTest, DoubleClickPlaysTheSelectedRowAndLeavesTheSelectionAlone) {
    SixRows();
    window.selected = 1;
    player.State().m_bIsVideo = 0;
    player.Handlers().OnDblclkFileList();
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 1", "KillTimer 4", "Send 0 " + Path("r1.ts"), "SetSpeed 0",
                                          "SetHeading 0"));
    EXPECT_EQ(player.State().m_bIsVideo, 1);

    window.Clear();
    window.selected = -1;
    player.Handlers().OnDblclkFileList();
    EXPECT_TRUE(window.calls.empty());
}

// From row 0 the search passes empty b.ts, the never-created missing.ts and empty c.ts. It ends by
// selecting the last row and sends no command. From the last row there is nowhere to go, so
// nothing is called.
TEST_F(TransportTest, PlayNextWithEveryFollowingRowEmptyEndsOnTheLastRowAndSendsNothing) {
    player.SetRecordings({Clip("a.ts"), Empty("b.ts"), Path("missing.ts"), Empty("c.ts")});
    window.selected = 0;
    player.Handlers().PlayNext(0);
    EXPECT_THAT(window.calls, ElementsAre("SelectRow 3"));
    EXPECT_TRUE(window.commands.empty());

    window.Clear();
    player.Handlers().PlayNext(3);
    EXPECT_TRUE(window.calls.empty());
}

// A FIFO and a folder named like clips must be judged unplayable without opening them; opening a
// FIFO for reading waits for a writer. The second command is the open of ok.ts, after the stop for
// the first row.
TEST_F(TransportTest, FifosAndFoldersAreUnplayableAndNeverOpened) {
    ASSERT_EQ(::mkfifo(Path("fifo.ts").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("dir.ts"));
    player.SetRecordings({Path("fifo.ts"), Path("dir.ts"), Clip("ok.ts")});
    window.selected = 0;
    player.Handlers().OnDblclkFileList();
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[1].id, CMD_OPEN_PLAY);
    EXPECT_EQ(window.commands[1].path, Path("ok.ts"));
}

TEST_F(TransportTest, APathTooLongForTheEngineIsNeverSent) {
    // 303 characters, which the test treats as too long for the engine's path.
    const std::string longName = std::string(300, 'x') + ".ts";
    player.SetRecordings({Clip("a.ts"), Clip(longName.substr(0, 200) + ".ts"), Clip("b.ts")});
    // Made long enough only in the record; the file on disk does not matter.
    player.State().m_vecRecordings[1].strPath = Path(longName);
    EnableLog();

    // The double-click moves on as for an empty file; its stop carries no path.
    window.selected = 1;
    player.Handlers().OnDblclkFileList();
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[0].id, CMD_STOP);
    EXPECT_EQ(window.commands[0].length, 0u);
    EXPECT_EQ(window.commands[1].path, Path("b.ts"));
    EXPECT_NE(Log().find("Failed to open "), std::string::npos);
    // Restarting the log keeps the open failure above from satisfying the later check for a play
    // failure.
    RestartLog();

    // Next passes over it to the row after; Play does not open it.
    window.Clear();
    window.selected = 0;
    player.Handlers().OnBnClickedNext();
    // Next from row 0 lands on row 2, passing the unsendable row 1.
    EXPECT_EQ(window.selected, 2);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].path, Path("b.ts"));
    window.Clear();
    window.selected = 1;
    window.state = STATE_STOPPED;
    // Stopped with the long row selected, the toggle would have to open that row. It cannot, so it
    // logs the failure and sends nothing.
    player.Handlers().TogglePlaySelected();
    EXPECT_TRUE(window.commands.empty());
    EXPECT_NE(Log().find("Failed to play "), std::string::npos);

    // Pausing needs no path: it still pauses.
    window.state = STATE_PLAYING;
    player.Handlers().TogglePlaySelected();
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].id, CMD_TOGGLE);
    EXPECT_EQ(window.commands[0].path, "");
}

// A row skipped on the way to the next playable one was never opened: only
// an open that fails says so, once.
TEST_F(TransportTest, OnlyTheOpenThatFailsLogsAPathTooLong) {
    const std::string longName = std::string(300, 'x') + ".ts";
    player.SetRecordings({Clip("a.ts"), Clip("long.ts"), Clip("b.ts")});
    player.State().m_vecRecordings[1].strPath = Path(longName);
    EnableLog();

    // PlayNext passes row 1 on the way to b.ts without trying to open it, so nothing is logged.
    player.Handlers().PlayNext(0);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].path, Path("b.ts"));
    EXPECT_EQ(Log().find("Failed to open "), std::string::npos) << Log();

    window.selected = 1;
    player.Handlers().OnDblclkFileList();
    const std::string log = Log();
    const size_t first = log.find("Failed to open ");
    ASSERT_NE(first, std::string::npos);
    // Searching again past the first hit proves the double-click logs exactly one open failure.
    EXPECT_EQ(log.find("Failed to open ", first + 1), std::string::npos) << log;
}

// Previous from the first row, Next from the last and both with no selection (-1) return before
// calling anything on the window.
TEST_F(TransportTest, PreviousAndNextAtTheEdgesDoNothing) {
    SixRows();
    window.selected = 0;
    player.Handlers().OnBnClickedPrev();
    window.selected = 5;
    player.Handlers().OnBnClickedNext();
    window.selected = -1;
    player.Handlers().OnBnClickedNext();
    player.Handlers().OnBnClickedPrev();
    EXPECT_TRUE(window.calls.empty());
}

// Previous and Next play the nearest row that can play, passing over empty,
// missing and unsendable files; with none, the recording playing goes on
// untouched: its timers, its slider and the selection stay.
TEST_F(TransportTest, PreviousAndNextPlayTheNearestPlayableRowOrChangeNothing) {
    const std::string longName = std::string(300, 'x') + ".ts";
    player.SetRecordings({Clip("r0.ts"), Clip("r1.ts"), Empty("r2.ts"), Path("r3-missing.ts"), Clip("r4.ts"),
                          Clip("r5.ts")});
    // Too long for the engine only in the record; the files are there.
    player.State().m_vecRecordings[0].strPath = Path(longName);
    player.State().m_vecRecordings[5].strPath = Path(longName);
    // Rows 1 and 4 are then the only playable rows. A search between them passes rows 2 and 3, and
    // a search toward either end finds nothing.
    struct Case {
        bool next;
        int selected;
        int played;  // -1: nothing happens
    };
    const Case cases[] = {
        {false, 4, 1},   // back over a missing and an empty file
        {true, 1, 4},    // on over the same two
        {false, 1, -1},  // the only row before cannot be sent
        {true, 4, -1},   // nor the only row after
        {false, 0, -1},  // the first row
        {true, 5, -1},   // the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.next ? "Next" : "Previous") + " from row " + std::to_string(c.selected));
        window.Clear();
        // Each case starts as if playing: two timers running, slider at 40 and enabled, GPS step
        // 17. A case that does nothing can then prove each of these unchanged.
        window.timers = {{IDT_GPS_STEP, 1000}, {IDT_PROGRESS, 1000}};
        window.sliderPos = 40;
        window.sliderEnabled = true;
        window.selected = c.selected;
        player.State().m_GPSIndex = 17;
        if (c.next)
            player.Handlers().OnBnClickedNext();
        else
            player.Handlers().OnBnClickedPrev();
        if (c.played < 0) {
            EXPECT_TRUE(window.calls.empty());
            EXPECT_EQ(window.timers.size(), 2u);
            EXPECT_EQ(window.sliderPos, 40);
            EXPECT_TRUE(window.sliderEnabled);
            EXPECT_EQ(window.selected, c.selected);
            EXPECT_EQ(player.State().m_GPSIndex, 17);
            continue;
        }
        const std::string path = Path("r" + std::to_string(c.played) + ".ts");
        // On a move, the timers are killed and the slider reset and disabled before the new row is
        // selected and opened. The GPS step goes back to 0.
        EXPECT_THAT(window.calls, ElementsAre("KillTimer 2", "KillTimer 1", "SetSliderPos 0", "EnableSlider 0",
                                              "SelectRow " + std::to_string(c.played), "KillTimer 4",
                                              "Send 0 " + path, "SetSpeed 0", "SetHeading 0"));
        EXPECT_EQ(player.State().m_GPSIndex, 0);
        EXPECT_EQ(player.State().m_playing.row, c.played);
    }
}

// From empty row 3, Previous reaches the photo in row 2. It clears the video flag, sets the
// slideshow timer to 3000 and disables the slider. Play on the same photo opens it through a
// toggle, yet starts no slideshow.
TEST_F(TransportTest, APhotoReachedByPreviousOrNextStartsTheSlideshowButNotByPlay) {
    SixRows();
    window.selected = 3;
    player.Handlers().OnBnClickedPrev();
    EXPECT_EQ(player.State().m_bIsVideo, 0);
    EXPECT_EQ(window.timers.at(IDT_SLIDESHOW), 3000u);
    EXPECT_FALSE(window.sliderEnabled);

    window.timers.clear();
    player.State().m_bIsVideo = 1;
    window.selected = 2;
    window.state = STATE_STOPPED;
    player.Handlers().TogglePlaySelected();
    EXPECT_EQ(window.timers.count(IDT_SLIDESHOW), 0u);
    // The opening toggle tests for a photo as every open does.
    EXPECT_EQ(player.State().m_bIsVideo, 0);
    EXPECT_EQ(player.State().m_playing.row, 2);
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[1].id, CMD_TOGGLE);
    EXPECT_EQ(window.commands[1].path, Path("r2.jpg"));
}

// While playing, the toggle pauses the row that is playing, not the selected one, and remembers
// its path. While paused it only toggles and leaves that flag at 0.
TEST_F(TransportTest, PlayWhilePlayingRemembersWhatPausesAndWhilePausedOnlyToggles) {
    SixRows();
    player.State().m_playing = {0, Path("r0.ts")};
    window.selected = 1;  // selected since, not played
    window.state = STATE_PLAYING;
    player.Handlers().TogglePlaySelected();
    EXPECT_EQ(player.State().m_bToggledWhilePlaying, 1);
    EXPECT_EQ(player.State().m_strToggledPath, Path("r0.ts"));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].id, CMD_TOGGLE);
    EXPECT_EQ(player.State().m_playing.row, 0);

    player.State().m_bToggledWhilePlaying = 0;
    window.state = STATE_PAUSED;
    player.Handlers().TogglePlaySelected();
    EXPECT_EQ(player.State().m_bToggledWhilePlaying, 0);
    EXPECT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(player.State().m_playing.row, 0);
}

// Stop removes the slideshow timer and sends one stop with no path.
TEST_F(TransportTest, StopEndsTheSlideshow) {
    window.timers[IDT_SLIDESHOW] = 3000;
    player.Handlers().OnBnClickedStop();
    EXPECT_EQ(window.timers.count(IDT_SLIDESHOW), 0u);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].id, CMD_STOP);
    EXPECT_EQ(window.commands[0].length, 0u);
}

class JumpTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        const std::string clip = Clip("a.ts");
        GpsPair("a.ts", 1000, 3);
        ASSERT_TRUE(player.State().m_gpsFiles.OpenIndex(Path("a.index")));
        window.graph = std::make_shared<FakeGraph>();
        window.graph->duration = 600000000;  // 60 s
        window.state = STATE_PLAYING;
    }
};

// Positions are in 100-nanosecond units, so 10,000,000 is one second. Each jump moves 5.5 s,
// clamped to 0 and the duration. The GPS step becomes the whole seconds of the landing point: 10 s
// forward lands on 15.5 s, step 15.
TEST_F(JumpTest, JumpsLandWithinTheRecordingAndMoveTheGpsStepByTheIndexInterval) {
    struct Case {
        bool forward;
        LONGLONG position;
        LONGLONG seek;
        int step;
    };
    const Case cases[] = {
        {false, 30000000, 0, 0},           // 3.0 s back: the start
        {false, 123400000, 68400000, 6},   // 12.34 s back: 6.84 s, 6 whole seconds of GPS steps
        {true, 580000000, 600000000, 60},  // 58 s of 60 s on: the end
        {true, 100000000, 155000000, 15},
    };
    for (const Case& c : cases) {
        window.graph->position = c.position;
        window.graph->seeks.clear();
        if (c.forward)
            player.Handlers().OnBnClickedForward();
        else
            player.Handlers().OnBnClickedBackward();
        ASSERT_EQ(window.graph->seeks.size(), 1u) << c.position;
        EXPECT_EQ(window.graph->seeks[0], c.seek) << c.position;
        // Every jump seeks absolutely and to a key frame.
        EXPECT_EQ(window.graph->seekFlags[0], AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame);
        EXPECT_EQ(player.State().m_GPSIndex, c.step) << c.position;
    }
}

// With the index closed the step is 0, but the seek still happens: 30 s back 5.5 s is 24.5 s.
TEST_F(JumpTest, WithoutAnIndexIntervalTheStepIsZero) {
    player.State().m_gpsFiles.Close();
    window.graph->position = 300000000;
    player.State().m_GPSIndex = 9;
    player.Handlers().OnBnClickedBackward();
    EXPECT_EQ(player.State().m_GPSIndex, 0);
    EXPECT_EQ(window.graph->seeks.at(0), 245000000);
}

// A duration of -1 or 0 counts as unknown. With no graph at all, the forward jump also returns
// before touching the step.
TEST_F(JumpTest, AForwardJumpWithoutAKnownDurationDoesNothing) {
    for (LONGLONG duration : {LONGLONG{-1}, LONGLONG{0}}) {
        window.graph->duration = duration;
        window.graph->position = 100000000;
        player.State().m_GPSIndex = 9;
        player.Handlers().OnBnClickedForward();
        EXPECT_TRUE(window.graph->seeks.empty());
        EXPECT_EQ(player.State().m_GPSIndex, 9);
    }
    window.graph.reset();
    player.Handlers().OnBnClickedForward();
    EXPECT_EQ(player.State().m_GPSIndex, 9);
}

// Without a GPS index nothing moves. When idle the step is still computed (30 s less 5.5 s gives
// 24) but no seek is made. Paused seeks like playing.
TEST_F(JumpTest, JumpsNeedAGpsIndexAndSeekOnlyWhilePlayingOrPaused) {
    window.graph->position = 300000000;
    player.State().m_bHasGpsIndex = 0;
    player.Handlers().OnBnClickedBackward();
    EXPECT_EQ(player.State().m_GPSIndex, 0);
    EXPECT_TRUE(window.graph->seeks.empty());

    player.State().m_bHasGpsIndex = 1;
    window.state = STATE_IDLE;
    player.Handlers().OnBnClickedBackward();
    EXPECT_EQ(player.State().m_GPSIndex, 24);
    EXPECT_TRUE(window.graph->seeks.empty());

    window.state = STATE_PAUSED;
    player.Handlers().OnBnClickedForward();
    EXPECT_EQ(window.graph->seeks.size(), 1u);
}

class SnapshotCommandTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        window.state = STATE_PLAYING;
    }
};

TEST_F(SnapshotCommandTest, TheSavedNameEndsInBmpAndAnAppendedNameIsConfirmedBeforeReplacing) {
    struct Case {
        std::string chosen;
        std::string saved;
    };
    // A folder named x.bmp checks that an ending on a folder does not count as the file's.
    std::filesystem::create_directory(Path("x.bmp"));
    const Case cases[] = {
        {Path("shot"), Path("shot.bmp")},
        {Path("shot.BMP"), Path("shot.BMP")},
        {Path("x.bmp/a.bmp"), Path("x.bmp/a.bmp")},
    };
    for (const Case& c : cases) {
        window.snapshots.clear();
        window.snapshotChoice = c.chosen;
        player.Handlers().OnBnClickedSnapshot();
        EXPECT_THAT(window.snapshots, ElementsAre(c.saved));
    }
    EXPECT_FALSE(window.Called("ConfirmReplace " + Path("shot.bmp")));

    // The dialog asked about "old"; "old.bmp" exists and is asked about here.
    Clip("old.bmp");
    window.snapshots.clear();
    window.snapshotChoice = Path("old");
    // Refusing the replacement writes nothing. Accepting it writes to old.bmp.
    window.confirmReplace = false;
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_TRUE(window.Called("ConfirmReplace " + Path("old.bmp")));
    EXPECT_TRUE(window.snapshots.empty());
    window.confirmReplace = true;
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_THAT(window.snapshots, ElementsAre(Path("old.bmp")));
}

// Playback goes on behind the save dialog: the clip may end and the next one
// play before a name is chosen. What is written is the frame of the click.
TEST_F(SnapshotCommandTest, TheFrameOnScreenAtTheClickIsWhatIsWritten) {
    for (PlayerState state : {STATE_PLAYING, STATE_PAUSED}) {
        window.Clear();
        window.pictures.clear();
        window.state = state;
        window.frame = {0x42, 0x4d, 0x01};
        window.snapshotChoice = Path("shot.bmp");
        // Runs while the path dialog is open and changes the frame and state. The written bytes
        // being the first frame shows the frame was taken before the dialog.
        window.whileChoosing = [&] {
            window.frame = {0x07};  // the next clip's frame
            window.state = STATE_PLAYING;
        };
        player.Handlers().OnBnClickedSnapshot();
        EXPECT_THAT(window.calls, ElementsAre("TakeSnapshot", "ChooseSnapshotPath", "WriteSnapshot " + Path("shot.bmp")));
        EXPECT_THAT(window.pictures, ElementsAre(std::vector<uint8_t>{0x42, 0x4d, 0x01}));
    }
}

// Idle and stopped show no frame, so neither the dialog nor a failure report appears.
TEST_F(SnapshotCommandTest, WithoutAFrameOnScreenNoDialogComes) {
    window.snapshotChoice = Path("shot.bmp");
    for (PlayerState state : {STATE_IDLE, STATE_STOPPED}) {
        window.state = state;
        player.Handlers().OnBnClickedSnapshot();
    }
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(window.failedSnapshots.empty());
}

// Each failing attempt adds one entry naming the chosen path, so the list counts failures.
TEST_F(SnapshotCommandTest, AFailureSaysWhichPath) {
    window.snapshotChoice = Path("shot.bmp");
    window.snapshotResult = -1;
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_THAT(window.failedSnapshots, ElementsAre(Path("shot.bmp")));

    // No frame could be taken: nothing to write.
    window.snapshotResult = 0;
    window.frame.clear();
    window.snapshots.clear();
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_TRUE(window.snapshots.empty());
    // The empty frame still reports shot.bmp as failed, as the second entry.
    EXPECT_EQ(window.failedSnapshots.size(), 2u);

    // A path the engine cannot take fails the same way.
    window.frame = {1, 2, 3};
    window.snapshotChoice = Path(std::string(300, 'a') + ".bmp");
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_TRUE(window.snapshots.empty());
    EXPECT_THAT(window.failedSnapshots, ElementsAre(Path("shot.bmp"), Path("shot.bmp"), window.snapshotChoice));

    // Cancelled: nothing.
    window.snapshotChoice.clear();
    player.Handlers().OnBnClickedSnapshot();
    EXPECT_TRUE(window.snapshots.empty());
    EXPECT_EQ(window.failedSnapshots.size(), 3u);
}

}  // namespace
}  // namespace ostrel::app::test
