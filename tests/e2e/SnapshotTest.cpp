// A snapshot through the real save dialog: while a clip plays, the snapshot
// button opens the dialog, a name typed there without extension gets ".bmp",
// and the file holds the clip's frame at its native size (640 x 360), not one
// flat colour. Nothing is written to the card.

#include <cstdint>
#include <cstdlib>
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

}  // namespace
}  // namespace ostrel::e2e
