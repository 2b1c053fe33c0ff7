// A snapshot through the real save dialog: while a clip plays, the snapshot
// button opens the dialog, a name typed there without extension gets ".bmp",
// and the file holds the clip's frame at its native size (640 x 360), not one
// flat colour. Nothing is written to the card. Playback goes on behind the
// dialog: a dialog held open past the end of a clip still saves that clip's
// frame, not one of the clip after it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kClip = 6;  // 2024_0315_081500.ts, 640 x 360
constexpr int kClipWidth = 640;
constexpr int kClipHeight = 360;

class SnapshotStory : public PlayerTest {};

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// A clip of the given size and length; empty on success, else what failed.
std::string MakeClip(const std::string& path, const std::string& size, int seconds) {
    const auto made = RunCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc2=size=" + size + ":rate=30", "-t", std::to_string(seconds), "-pix_fmt",
                                  "yuv420p", "-g", "30", "-c:v", "libx264", "-preset", "ultrafast", "-f", "mpegts",
                                  path},
                                 {}, std::chrono::seconds(60));
    return made.status.Clean() ? std::string() : "ffmpeg failed for " + path + ": " + made.status.Describe();
}

// The whole BMP once its header's size has been written.
std::vector<unsigned char> ReadWrittenBmp(PlayerSession& session, const std::string& path) {
    std::vector<unsigned char> bmp;
    session.WaitUntil(
        [&] {
            std::ifstream in(path, std::ios::binary);
            bmp.assign(std::istreambuf_iterator<char>(in), {});
            return bmp.size() > 54 && bmp.size() >= Le32(bmp, 2);
        },
        Scaled(10s));
    return bmp;
}

TEST_F(SnapshotStory, TheSaveDialogWritesTheFrameAtTheClipsOwnSize) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto card = FolderState(Session().Card());
    ASSERT_FALSE(PlayRow(kClip).empty());
    ASSERT_TRUE(WaitForChange(Window().videoFrame, AtStart().videoColumn, Scaled(5s)));

    ASSERT_NO_FATAL_FAILURE(SaveSnapshotAs("shot"));

    const std::string written = Session().Folder() + "/shot.bmp";
    ASSERT_TRUE(Session().WaitUntil([&] { return std::ifstream(written).good(); }, Scaled(10s)))
        << "no snapshot at " << written;
    std::vector<unsigned char> bmp;
    ASSERT_TRUE(Session().WaitUntil(
        [&] {
            std::ifstream in(written, std::ios::binary);
            bmp.assign(std::istreambuf_iterator<char>(in), {});
            return bmp.size() > 54 && bmp.size() >= Le32(bmp, 2);
        },
        Scaled(5s)));
    ASSERT_EQ(bmp[0], 'B');
    ASSERT_EQ(bmp[1], 'M');
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 18)), kClipWidth);
    EXPECT_EQ(std::abs(static_cast<int32_t>(Le32(bmp, 22))), kClipHeight);
    const size_t pixels = Le32(bmp, 10);
    std::set<uint32_t> colours;
    for (size_t at = pixels; at + 3 <= bmp.size() && colours.size() < 100; at += 3 * 97)
        colours.insert(uint32_t{bmp[at]} | uint32_t{bmp[at + 1]} << 8 | uint32_t{bmp[at + 2]} << 16);
    EXPECT_GE(colours.size(), 20u) << "the snapshot is nearly one colour";
    EXPECT_EQ(FolderState(Session().Card()), card) << "the snapshot changed the card";
}

TEST_F(SnapshotStory, ADialogHeldOpenPastTheEndOfTheClipSavesThatClipsFrame) {
    const std::string folder = CardPath("sizes");
    std::filesystem::create_directories(folder);
    const std::string first = folder + "/2024_0317_000000.ts";
    const std::string second = folder + "/2024_0317_000010.ts";
    ASSERT_EQ(MakeClip(first, "960x540", 4), "");
    ASSERT_EQ(MakeClip(second, "640x360", 8), "");
    ASSERT_TRUE(Session().SaveFolderInProfile(folder));
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_EQ(PlayRow(0), first);
    ASSERT_TRUE(WaitForChange(Window().videoFrame, AtStart().videoColumn, Scaled(5s)));

    const auto clicked = Now();
    TopLevel dialog;
    ASSERT_NO_FATAL_FAILURE(OpenSnapshotDialog(dialog));
    ASSERT_TRUE(WaitForOpened(second, clicked, Scaled(20s))) << "the next clip did not play behind the dialog";
    ChooseSnapshotName(dialog, "shot");

    const std::vector<unsigned char> bmp = ReadWrittenBmp(Session(), Session().Folder() + "/shot.bmp");
    ASSERT_GT(bmp.size(), 54u) << "no snapshot written";
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 18)), 960) << "the frame is not the first clip's";
    EXPECT_EQ(std::abs(static_cast<int32_t>(Le32(bmp, 22))), 540);
}

}  // namespace
}  // namespace ostrel::e2e
