// Reliability on the sample card: a thousand random transport commands (the
// real buttons, the slider and the list, clicked through the X server) in two
// minutes leave a player that still answers, with no lost command in its log;
// every hostile file of the card is played, skipped or refused with a log
// line, and nothing is written to the card but the snapshot the user chose to
// save there. A day of short clips played one after another leaves no open
// descriptor behind.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kCommands = 1000;
constexpr auto kSoakTime = 120s;
constexpr int kClip = 6;
// The engine's line for a Stop command (id 1) reaching its worker.
constexpr const char* kStopCommand = ", 1)\n";

class ReliabilitySuite : public PlayerTest {};

// A folder of `count` one-second clips named like a recorder's, one minute
// apart; made from one clip, copied. Empty on success, else what failed.
std::string MakeDayOfClips(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    const std::string first = folder + "/2024_0316_000000.ts";
    const auto made = RunCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc2=size=320x240:rate=30", "-t", "1", "-pix_fmt", "yuv420p", "-g", "30",
                                  "-c:v", "libx264", "-preset", "ultrafast", "-f", "mpegts", first},
                                 {}, std::chrono::seconds(60));
    if (!made.status.Clean())
        return "ffmpeg failed: " + made.status.Describe();
    std::error_code error;
    for (int i = 1; i < count && !error; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/2024_0316_%02d%02d00.ts", i / 60, i % 60);
        std::filesystem::copy_file(first, folder + name, error);
    }
    return error ? "cannot copy the clip: " + error.message() : std::string();
}

// The player's open descriptors, less the files under /proc and /sys that
// the web view's memory monitor opens on a timer of its own.
std::vector<std::string> DescriptorsOf(const PlayerSession& session) {
    std::vector<std::string> files = session.OpenFiles();
    std::erase_if(files, [](const std::string& file) { return file.starts_with("/proc/") || file.starts_with("/sys/"); });
    return files;
}

// What is in `after` and not in `before`, one per line.
std::string Added(std::vector<std::string> before, std::vector<std::string> after) {
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::string text;
    for (const auto& file : added)
        text += file + "\n";
    return text;
}

// The seed from $OSTREL_E2E_SEED, to replay a failed run; else a fresh one.
unsigned Seed() {
    if (const char* text = std::getenv("OSTREL_E2E_SEED"); text != nullptr && *text != '\0')
        return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

TEST_F(ReliabilitySuite, AThousandRandomTransportCommandsInTwoMinutes) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto card = FolderState(Session().Card());
    const auto& w = Window();
    const app::Place buttons[] = {w.stop, w.prev, w.backward, w.play, w.forward, w.next};
    const int rows = static_cast<int>(SampleCardRows().size());
    const unsigned seed = Seed();
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 random(seed);

    const auto start = Now();
    for (int i = 0; i < kCommands; ++i) {
        // Spread over the two minutes, so timers, clip ends and the
        // slideshow mix with the clicks.
        const auto due = start + kSoakTime * i / kCommands;
        Session().WaitUntil([&] { return Now() >= due; }, kSoakTime);
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1:
            Session().DoubleClick(Layout().RowX(), Layout().RowY(std::uniform_int_distribution<int>(0, rows - 1)(random)));
            break;
        case 2:
            Session().Click(Layout().RowX(), Layout().RowY(std::uniform_int_distribution<int>(0, rows + 2)(random)));
            break;
        case 3:
            Session().Click(w.slider.x + std::uniform_int_distribution<int>(0, w.slider.width - 1)(random),
                            w.slider.y + w.slider.height / 2);
            break;
        default:
            ClickOn(buttons[std::uniform_int_distribution<int>(0, 5)(random)]);
            break;
        }
        ASSERT_TRUE(Session().PlayerRunning()) << "the player ended after command " << i << " (seed " << seed << ")";
    }

    // Still answering: a recording plays and stops on request.
    ASSERT_NO_FATAL_FAILURE(StopPlayback());
    EXPECT_FALSE(PlayRow(kClip).empty()) << "the player no longer plays (seed " << seed << ")";
    ASSERT_NO_FATAL_FAILURE(StopPlayback());
    EXPECT_FALSE(Session().LogHas("Failed to send")) << "a command was lost (seed " << seed << ")";
    EXPECT_EQ(FolderState(Session().Card()), card) << "the clicks wrote to the card";
}

// A day of clips played one after the other: each closed clip gives back
// everything its graph held, so the descriptors after a hundred clips are
// those after the first few. (A graph left behind holds at least its bus's
// pair of sockets.)
TEST_F(ReliabilitySuite, AHundredAutoAdvancedClipsLeaveNoDescriptorBehind) {
    constexpr int kFirstFew = 5;
    constexpr int kHundred = 100;
    const std::string day = CardPath("day");
    ASSERT_EQ(MakeDayOfClips(day, kFirstFew + kHundred + 5), "");
    ASSERT_TRUE(Session().SaveFolderInProfile(day));
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    // Both counts are taken at the same point: playback stopped by the user
    // in the middle of the list, no recording open.
    const auto playFromTheTop = [&](size_t clips, std::chrono::seconds limit) {
        const auto since = Now();
        DoubleClickRow(0);
        ASSERT_TRUE(Session().WaitUntil([&] { return Trace().OpenedSince(since).size() >= clips; }, Scaled(limit)))
            << "auto-advance stalled after " << Trace().OpenedSince(since).size() << " clips";
        ASSERT_NO_FATAL_FAILURE(StopPlayback());
    };
    ASSERT_NO_FATAL_FAILURE(playFromTheTop(kFirstFew, 60s));
    // A stop still winds down for a moment (the stopped clip's graph goes,
    // the idle picture's comes): the first count is taken once the list has
    // stayed the same for a while, the second once it is no longer above it.
    std::vector<std::string> early;
    std::vector<std::string> previous;
    auto previousAt = Now();
    ASSERT_TRUE(Session().WaitUntil(
        [&] {
            if (Now() - previousAt < 300ms)
                return false;
            early = DescriptorsOf(Session());
            const bool settled = early == previous;
            previous = early;
            previousAt = Now();
            return settled;
        },
        Scaled(20s)))
        << "the player's descriptors never settled";
    ASSERT_NO_FATAL_FAILURE(playFromTheTop(kFirstFew + kHundred, 300s));
    std::vector<std::string> late;
    EXPECT_TRUE(Session().WaitUntil(
        [&] {
            late = DescriptorsOf(Session());
            return late.size() <= early.size();
        },
        Scaled(10s)))
        << early.size() << " descriptors after the first few clips, " << late.size()
        << " after a hundred more; opened since and still open:\n"
        << Added(early, late);
}

TEST_F(ReliabilitySuite, HostileFilesArePlayedSkippedOrRefusedWithALogLine) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto card = FolderState(Session().Card());
    const auto& rows = SampleCardRows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const RowKind kind = rows[static_cast<size_t>(row)].kind;
        if (kind == RowKind::Clip || kind == RowKind::Photo)
            continue;
        SCOPED_TRACE("row " + std::to_string(row) + ": " + rows[static_cast<size_t>(row)].path);
        ASSERT_NO_FATAL_FAILURE(StopPlayback());
        const std::string log = Session().Log();
        const auto since = Now();
        DoubleClickRow(row);
        switch (kind) {
        case RowKind::Empty:
            // A stop for the empty file, then the next playable row plays.
            EXPECT_TRUE(Session().WaitUntil([&] { return !Trace().OpenedSince(since).empty(); }, Scaled(15s)));
            EXPECT_GT(Session().LogCount(kStopCommand), CountOf(log, kStopCommand));
            break;
        case RowKind::Refused:
            EXPECT_TRUE(Session().WaitForLog("Failed to render " + RowPath(row), 1, Scaled(15s)));
            break;
        case RowKind::TooLong:
            EXPECT_TRUE(Session().WaitUntil(
                [&] { return Session().LogCount("Failed to") > CountOf(log, "Failed to"); }, Scaled(15s)))
                << "no log line for the path that does not fit";
            EXPECT_TRUE(WaitForOpened(RowPath(row + 1), since, Scaled(15s))) << "the next row did not play";
            break;
        case RowKind::Truncated:
            // It plays what there is; its end comes from the graph.
            EXPECT_TRUE(WaitForOpened(RowPath(row), since, Scaled(15s)));
            EXPECT_TRUE(Session().WaitUntil(
                [&] { return Session().LogCount("OnGraphNotify(EvCode=") > CountOf(log, "OnGraphNotify(EvCode="); },
                Scaled(15s)));
            break;
        default:
            break;
        }
    }
    for (const auto& event : Trace().Events())
        EXPECT_NE(event.path, CardPath(kSampleCardFifo)) << "the FIFO was opened";
    EXPECT_EQ(FolderState(Session().Card()), card) << "playing the hostile files wrote to the card";

    // The one write the user asks for: a snapshot saved onto the card.
    ASSERT_NO_FATAL_FAILURE(StopPlayback());
    ASSERT_FALSE(PlayRow(kClip).empty());
    ASSERT_TRUE(WaitForChange(Window().videoFrame, AtStart().videoColumn, Scaled(5s)));
    const std::string chosen = CardPath("DCIM/PICTURE/chosen.bmp");
    ASSERT_NO_FATAL_FAILURE(SaveSnapshotAs("card/DCIM/PICTURE/chosen.bmp"));
    ASSERT_TRUE(Session().WaitUntil([&] { return FolderState(Session().Card()).count(chosen) == 1; }, Scaled(10s)));
    // The snapshot, and its folder's time, are the only change.
    auto after = FolderState(Session().Card());
    auto before = card;
    after.erase(chosen);
    after.erase(CardPath("DCIM/PICTURE"));
    before.erase(CardPath("DCIM/PICTURE"));
    EXPECT_EQ(after, before) << "something besides the chosen snapshot was written to the card";
}

}  // namespace
}  // namespace ostrel::e2e
