// The player's playback as a user meets it: the real `ostrel` on the test's
// X display with the real engine and GStreamer, on the sample card that
// tools/make-sample-card.sh writes. The saved profile opens the card; rows
// are double-clicked and buttons clicked with xdotool; what happens is read
// from the screen, the debug log and the files written. Skips without a
// display.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/RecordingNames.h"
#include "app/RecordingScan.h"
#include "app/RecordingSort.h"
#include "skin/SkinHeaderCtrl.h"
#include "skin/SkinListCtrl.h"
#include "tests/app/PlayerOnDisplay.h"

namespace {

using namespace ostrel::app::test::display;

// The sample card's clips: 640 x 360, 8 seconds.
constexpr LONG kClipWidth = 640;
constexpr LONG kClipHeight = 360;
constexpr size_t kBmpHeaderBytes = 14 + 40;

constexpr const char* kOpened = "Enter CTamrikPlayerLogic::LogicProc(3, 0)";
constexpr const char* kPlaying = "Enter CMyQuorvelDlg::UpdatePlaybackInfo(1)";

class PlaybackOnDisplayTest : public PlayerExecutableTest {
protected:
    void SetUp() override {
        PlayerExecutableTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string make = std::string("'") + OSTREL_SAMPLE_CARD_SCRIPT + "' '" + OSTREL_SAMPLE_CARD + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << "the sample card";
        // Opened through a link in the test's own folder, so that the rows'
        // paths, and with them the place of the rows without a camera folder,
        // do not depend on where the build tree lies.
        fs::create_directory_symlink(OSTREL_SAMPLE_CARD, m_home / "card");
        m_card = (m_home / "card" / "DCIM").string();
        std::ofstream(m_home / "config" / "ostrel.ini") << "[Save]\nPath=" << m_card << "\n";
        ScanRecordingFolder(m_card, m_rows);
        SortRecordings(m_rows);
        ASSERT_GE(m_rows.size(), 4u);
    }

    // The first clip of a camera folder: 2024_0315_081500.ts in VIDEO/Front
    // or VIDEO/Back (8 seconds at 640 x 360, GPS steps of 1000 ms), whose
    // twin of the other camera has the same key and stands next to it. The
    // photos and the VIDEO_B and VIDEO_R clips have no camera folder and sort
    // by their whole path less its first four characters: through the link
    // under /tmp that is "/ostrel-exe-...", so they come first.
    int FirstCameraClipRow() const {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const std::string& path = m_rows[i].strPath;
            if (path.ends_with("/Front/2024_0315_081500.ts") || path.ends_with("/Back/2024_0315_081500.ts"))
                return static_cast<int>(i);
        }
        return -1;
    }

    // The first row whose file is a photo with something in it.
    int FirstPhotoRow() const {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (IsPhotoPath(m_rows[i].strPath) && fs::file_size(m_rows[i].strPath) > 0) return static_cast<int>(i);
        }
        return -1;
    }

    void DoubleClickRow(int row) {
        const ostrel::app::Place& list = m_layout.fileList;
        const int x = list.x + list.width / 2;
        const int y = list.y + CSkinHeaderCtrl::kDefaultHeight + row * CSkinListCtrl::kDefaultItemHeight +
                      CSkinListCtrl::kDefaultItemHeight / 2;
        ASSERT_LT(y, list.y + list.height) << "row " << row << " is below the list's visible rows";
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay",
                             "80", "1"}));
    }

    // With the player started: waits for its skin, double-clicks the row and
    // waits until the window shows it playing. The log position after that
    // notice, or npos.
    size_t PlayRow(int row) {
        if (!WaitUntil([&] { return SkinShows(); })) return std::string::npos;
        const size_t start = Log().size();
        DoubleClickRow(row);
        return WaitForLine(kPlaying, start);
    }
    void Close(PlayerProcess& player) {
        ClickCentre(m_layout.close);
        EXPECT_EQ(player.Wait(kWatchdog), 0);
    }

    // Waits for a log line written after `from` (a size of the log); the
    // position after it, or npos at the watchdog.
    size_t WaitForLine(const std::string& line, size_t from) {
        size_t at = std::string::npos;
        WaitUntil([&] {
            at = Log().find(line, from);
            return at != std::string::npos;
        });
        return at == std::string::npos ? at : at + line.size();
    }
    std::vector<Rgb> Pixels(const ostrel::app::Place& place) {
        std::vector<Rgb> pixels;
        for (int y = place.y; y < place.y + place.height; y += 2)
            for (int x = place.x; x < place.x + place.width; x += 2) pixels.push_back(PixelAt(x, y));
        return pixels;
    }
    static bool Same(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](Rgb p, Rgb q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
    }
    // The slider's red progress reaches this share of its width.
    bool ProgressReaches(double share) {
        const ostrel::app::Place& slider = m_layout.slider;
        return IsRed(PixelAt(slider.x + static_cast<int>(slider.width * share), slider.y + slider.height / 2));
    }
    int MappedTopLevels() {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
        int mapped = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++mapped;
        }
        if (children) XFree(children);
        return mapped;
    }

    std::string m_card;
    std::vector<RecordingEntry> m_rows;
};

TEST_F(PlaybackOnDisplayTest, ACameraClipPlaysWithItsTimeAndSliderMovingThenTheNextRowFollows) {
    const int clip = FirstCameraClipRow();
    ASSERT_GE(clip, 0);
    PlayerProcess player(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(player.Started());
    size_t at = PlayRow(clip);
    ASSERT_NE(at, std::string::npos) << Log();
    EXPECT_NE(Log().find("nInterval=1000", at), std::string::npos) << "the clip's GPS index";

    const std::vector<Rgb> elapsedAtStart = Pixels(m_layout.elapsed);
    EXPECT_TRUE(WaitUntil([&] { return ProgressReaches(0.3); })) << "the slider moves";
    EXPECT_FALSE(Same(Pixels(m_layout.elapsed), elapsedAtStart)) << "the elapsed time moves";

    // The end of the clip, then the next row opens from the idle state.
    ASSERT_NE(at = WaitForLine("OnGraphNotify(EvCode=1)", at), std::string::npos);
    ASSERT_NE(at = WaitForLine("Enter CTamrikPlayerLogic::LogicProc(1, 5)", at), std::string::npos);
    EXPECT_NE(WaitForLine("Enter CTamrikPlayerLogic::LogicProc(0, 0)", at), std::string::npos) << Log().substr(at);
    EXPECT_NE(WaitForLine(kPlaying, at), std::string::npos);

    Close(player);
}

TEST_F(PlaybackOnDisplayTest, APhotoShowsForThreeSecondsThenTheNextRowPlays) {
    const int photo = FirstPhotoRow();
    ASSERT_GE(photo, 0);
    ASSERT_LT(static_cast<size_t>(photo) + 1, m_rows.size()) << "a row after the photo";
    PlayerProcess player(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(WaitUntil([&] { return SkinShows(); }));
    const size_t start = Log().size();
    DoubleClickRow(photo);
    size_t at = WaitForLine(kOpened, start);
    ASSERT_NE(at, std::string::npos) << Log();
    // The next open comes while the photo still plays, from the slideshow's
    // timer (its three seconds are the timers' unit tests' to check): a still
    // never ends on its own.
    const size_t next = WaitForLine("Enter CTamrikPlayerLogic::LogicProc(1, 0)", at);
    ASSERT_NE(next, std::string::npos) << Log().substr(at);
    EXPECT_EQ(Log().substr(at, next - at).find("OnGraphNotify(EvCode=1)"), std::string::npos) << Log().substr(at);

    Close(player);
}

TEST_F(PlaybackOnDisplayTest, AClickOnTheSliderSeeksThere) {
    const int clip = FirstCameraClipRow();
    ASSERT_GE(clip, 0);
    PlayerProcess player(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(player.Started());
    const size_t at = PlayRow(clip);
    ASSERT_NE(at, std::string::npos) << Log();
    ASSERT_NE(WaitForLine(kPlaying, at), std::string::npos) << "the open's second notice";
    ASSERT_FALSE(ProgressReaches(0.7));

    const ostrel::app::Place& slider = m_layout.slider;
    const size_t clickedAt = Log().size();
    ASSERT_TRUE(Click(slider.x + slider.width * 3 / 4, slider.y + slider.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return ProgressReaches(0.7); }));
    // The clip plays on from three quarters in to its end: the progress,
    // which follows the clip's position, never falls back behind the click.
    // (A sample taken once the end is logged may already show the next row.)
    bool fellBack = false;
    ASSERT_TRUE(WaitUntil([&] {
        const bool past = ProgressReaches(0.7);
        if (Log().find("OnGraphNotify(EvCode=1)", clickedAt) != std::string::npos) return true;
        fellBack = fellBack || !past;
        return false;
    }));
    EXPECT_FALSE(fellBack) << "the position went back from where the slider was clicked";

    Close(player);
}

TEST_F(PlaybackOnDisplayTest, ASnapshotThroughTheSaveDialogIsWrittenAtTheClipsOwnSize) {
    const int clip = FirstCameraClipRow();
    ASSERT_GE(clip, 0);
    PlayerProcess player(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(player.Started());
    const size_t at = PlayRow(clip);
    ASSERT_NE(at, std::string::npos) << Log();
    // Paused, so the clip cannot end while the dialog is up.
    ClickCentre(m_layout.play);
    ASSERT_NE(WaitForLine("Enter CMyQuorvelDlg::UpdatePlaybackInfo(2)", at), std::string::npos);

    const int before = MappedTopLevels();
    ClickCentre(m_layout.snapshot);
    ASSERT_TRUE(WaitUntil([&] { return MappedTopLevels() > before; })) << "the save dialog";
    // The name field holds "default.bmp" with "default" selected.
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", "shot"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));

    const fs::path shot = m_home / "shot.bmp";
    const size_t expected = kBmpHeaderBytes + static_cast<size_t>(kClipWidth) * kClipHeight * 4;
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(shot) && fs::file_size(shot) == expected; }))
        << (fs::exists(shot) ? std::to_string(fs::file_size(shot)) : "no file");
    std::ifstream in(shot, std::ios::binary);
    char header[kBmpHeaderBytes] = {};
    in.read(header, sizeof header);
    int32_t width = 0, height = 0;
    std::memcpy(&width, header + 18, 4);
    std::memcpy(&height, header + 22, 4);
    EXPECT_EQ(std::string(header, 2), "BM");
    EXPECT_EQ(width, kClipWidth);
    EXPECT_EQ(height, kClipHeight);

    Close(player);
}

}  // namespace
