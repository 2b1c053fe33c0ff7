// The close button while a recording plays: the process ends with status 0
// within 2 seconds, its worker thread ends before the media graph goes, and
// at the very end it holds nothing open on the card.

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kClipWithGps = 6;  // a front or rear clip of 2024_0315_081500.ts, with its GPS files

class CloseStory : public PlayerTest {
protected:
    CloseStory() { m_recordFilesAtExit = true; }
};

TEST_F(CloseStory, TheCloseButtonEndsThePlayerWithNothingLeftOpenOnTheCard) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_FALSE(PlayRow(kClipWithGps).empty());
    ASSERT_TRUE(Session().WaitUntil(
        [&] {
            for (const auto& path : Trace().OpenNow())
                if (!IsRecordingPath(path))
                    return true;
            return false;
        },
        Scaled(15s)))
        << "the clip's GPS log was never opened";

    const auto clicked = Now();
    ClickOn(Window().close);
    const auto status = Session().WaitForExit(Scaled(2s));
    ASSERT_TRUE(status.has_value()) << "the player still runs 2 s after the close button";
    EXPECT_TRUE(status->Clean()) << status->Describe() << "\nstderr:\n" << Session().Stderr();
    RecordProperty("close_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    Now() - clicked).count()));

    const auto atExit = Session().FilesOpenAtExit();
    ASSERT_TRUE(atExit.has_value()) << "the player did not reach its normal end";
    for (const auto& file : *atExit)
        EXPECT_NE(file.rfind(Session().Card() + "/", 0), 0u) << "still open at exit: " << file;

    // The worker's last line comes before the window's last and no command
    // reaches it afterwards.
    const std::string log = Session().Log();
    const size_t workerEnd = log.find("Leave CLumtraQueue::Wait()");
    ASSERT_NE(workerEnd, std::string::npos) << "the worker thread did not end:\n" << log;
    EXPECT_EQ(log.find("Enter CTamrikPlayerLogic::LogicProc", workerEnd), std::string::npos)
        << "a command reached the worker after it ended";
}

}  // namespace
}  // namespace ostrel::e2e
