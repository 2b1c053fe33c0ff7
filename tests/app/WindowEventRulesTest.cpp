// The player window's decisions on display power, input after it, the
// user's transport commands and mount changes, without a window.

#include "app/WindowEventRules.h"

#include <gtest/gtest.h>

#include "app/Resource.h"
#include "platform/ui/core/WinMessages.h"

namespace ostrel::app {
namespace {

using os::DriveType;

// The window's two flags.
struct MonitorPause {
    // Both flags start FALSE, the state before any power notice. The rule functions take the two
    // flags by reference and change them in place, which is how each case reads its after state.
    BOOL monitorOff = FALSE;
    BOOL pausedByMonitor = FALSE;
};

// Only lParam 1 touches the flags. It sets monitorOff, and it sets pausedByMonitor and asks for a
// pause only while playing. Otherwise pausedByMonitor keeps its old value, so an earlier pause is
// still remembered.
TEST(MonitorPause, PowerNoticesPauseOnlyWhatPlays) {
    // Each row holds the flags before, the notice's lParam, the player's state, whether the call
    // should ask for a pause, and the flags after.
    struct Case {
        MonitorPause before;
        LPARAM lParam;
        PlayerState state;
        bool pause;
        MonitorPause after;
    } cases[] = {
        {{FALSE, FALSE}, 1, STATE_PLAYING, true, {TRUE, TRUE}},
        {{FALSE, FALSE}, 1, STATE_PAUSED, false, {TRUE, FALSE}},
        {{FALSE, FALSE}, 1, STATE_STOPPED, false, {TRUE, FALSE}},
        {{FALSE, FALSE}, 1, STATE_IDLE, false, {TRUE, FALSE}},
        // Off again while already off: pauses again only if playing, keeps the flag otherwise.
        {{TRUE, TRUE}, 1, STATE_PAUSED, false, {TRUE, TRUE}},
        {{TRUE, FALSE}, 1, STATE_PLAYING, true, {TRUE, TRUE}},
        // Other notices are only logged.
        {{FALSE, FALSE}, 2, STATE_PLAYING, false, {FALSE, FALSE}},
        {{TRUE, TRUE}, -1, STATE_PAUSED, false, {TRUE, TRUE}},
        {{FALSE, FALSE}, 0, STATE_PLAYING, false, {FALSE, FALSE}},
    };
    for (const Case& c : cases) {
        // The case is const and the call writes both flags, so the flags are copied first.
        MonitorPause pause = c.before;
        // The streamed lParam and state name the failing case, since the rows carry no labels.
        EXPECT_EQ(OnMonitorPowerNotice(pause.monitorOff, pause.pausedByMonitor, c.lParam, c.state), c.pause) << c.lParam << " " << c.state;
        EXPECT_EQ(pause.monitorOff, c.after.monitorOff) << c.lParam << " " << c.state;
        EXPECT_EQ(pause.pausedByMonitor, c.after.pausedByMonitor) << c.lParam << " " << c.state;
    }
}

// Input is weighed only while monitorOff is set. A showing screen saver holds both flags as they
// were. Without it, both flags clear and resume takes pausedByMonitor's old value.
TEST(MonitorPause, TheFirstInputResumesUnlessTheScreenSaverShows) {
    struct Case {
        MonitorPause before;
        bool screenSaver;
        ResumeOutcome outcome;
        bool resume;
        MonitorPause after;
    } cases[] = {
        {{TRUE, TRUE}, false, ResumeOutcome::Resumed, true, {FALSE, FALSE}},
        {{TRUE, FALSE}, false, ResumeOutcome::Resumed, false, {FALSE, FALSE}},
        {{TRUE, TRUE}, true, ResumeOutcome::Held, false, {TRUE, TRUE}},
        {{TRUE, FALSE}, true, ResumeOutcome::Held, false, {TRUE, FALSE}},
        {{FALSE, FALSE}, false, ResumeOutcome::NotWaiting, false, {FALSE, FALSE}},
        {{FALSE, TRUE}, true, ResumeOutcome::NotWaiting, false, {FALSE, TRUE}},
    };
    for (const Case& c : cases) {
        MonitorPause pause = c.before;
        // Starts true so that the cases expecting false prove that every outcome writes resume,
        // Held and NotWaiting included.
        bool resume = true;
        EXPECT_EQ(OnInputWhileMonitorOff(pause.monitorOff, pause.pausedByMonitor, c.screenSaver, resume), c.outcome);
        EXPECT_EQ(resume, c.resume);
        EXPECT_EQ(pause.monitorOff, c.after.monitorOff);
        EXPECT_EQ(pause.pausedByMonitor, c.after.pausedByMonitor);
    }
}

// Starts from one power notice while playing. Held leaves both flags set however often it comes,
// the first input without the screen saver resumes, and the input after that finds nothing
// waiting.
TEST(MonitorPause, AHeldInputTestsAgainAndTheNextOneResumes) {
    MonitorPause pause;
    ASSERT_TRUE(OnMonitorPowerNotice(pause.monitorOff, pause.pausedByMonitor, 1, STATE_PLAYING));
    bool resume = false;
    EXPECT_EQ(OnInputWhileMonitorOff(pause.monitorOff, pause.pausedByMonitor, true, resume), ResumeOutcome::Held);
    EXPECT_EQ(OnInputWhileMonitorOff(pause.monitorOff, pause.pausedByMonitor, true, resume), ResumeOutcome::Held);
    EXPECT_EQ(OnInputWhileMonitorOff(pause.monitorOff, pause.pausedByMonitor, false, resume), ResumeOutcome::Resumed);
    EXPECT_TRUE(resume);
    // The resume cleared both flags, so this input is NotWaiting and resume is written false
    // again.
    EXPECT_EQ(OnInputWhileMonitorOff(pause.monitorOff, pause.pausedByMonitor, false, resume), ResumeOutcome::NotWaiting);
    EXPECT_FALSE(resume) << "resumed once only";
}

// WM_COMMAND counts only as BN_CLICKED from open folder, stop, play or snapshot. WM_NOTIFY counts
// only as NM_DBLCLK from the file list. A null header must give false rather than be read, and any
// other message is false.
TEST(MonitorPause, OnlyTheUsersTransportCommandsCount) {
    NMHDR doubleClick{};
    doubleClick.idFrom = IDC_FILE_LIST;
    doubleClick.code = NM_DBLCLK;
    // Each copy differs from doubleClick in one field, so each false case fails exactly one check.
    NMHDR otherNotice = doubleClick;
    otherNotice.code = NM_CUSTOMDRAW;
    NMHDR otherList = doubleClick;
    otherList.idFrom = IDC_GOOGLE_MAP;
    // Packs the control id into the low word and the notification code into the high word, as
    // WM_COMMAND's wParam carries them.
    const auto clicked = [](UINT id) { return MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED); };
    struct Case {
        UINT message;
        WPARAM wParam;
        const NMHDR* header;
        bool counts;
    } cases[] = {
        {WM_COMMAND, clicked(IDC_OPEN_FOLDER), nullptr, true},
        {WM_COMMAND, clicked(IDC_STOP), nullptr, true},
        {WM_COMMAND, clicked(IDC_PLAY), nullptr, true},
        {WM_COMMAND, clicked(IDC_SNAPSHOT), nullptr, true},
        {WM_COMMAND, clicked(IDC_POSITION_SLIDER), nullptr, false},
        {WM_COMMAND, clicked(IDC_MINIMIZE), nullptr, false},
        {WM_COMMAND, clicked(IDC_BAIDU_MAP), nullptr, false},
        {WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDC_PLAY), BN_DOUBLECLICKED), nullptr, false},
        {WM_NOTIFY, IDC_FILE_LIST, &doubleClick, true},
        {WM_NOTIFY, IDC_FILE_LIST, &otherNotice, false},
        {WM_NOTIFY, IDC_GOOGLE_MAP, &otherList, false},
        {WM_NOTIFY, IDC_FILE_LIST, nullptr, false},
        {WM_LBUTTONDOWN, 0, nullptr, false},
    };
    // The header pointer travels as WM_NOTIFY's LPARAM, and the message prints in hex on failure.
    for (const Case& c : cases)
        EXPECT_EQ(IsUserTransportCommand(c.message, c.wParam, reinterpret_cast<LPARAM>(c.header)), c.counts)
            << std::hex << c.message << " " << c.wParam;
}

// Only a volume reported Gone clears the list. Unknown, seen before any folder is loaded, and
// every mounted drive type keep it.
TEST(DeviceChange, OnlyAGoneVolumeClearsTheList) {
    struct Case {
        DriveType type;
        bool clears;
    } cases[] = {
        {DriveType::Unknown, false},  // no folder loaded yet
        {DriveType::Gone, true},
        {DriveType::Removable, false},  // the card is still there
        {DriveType::Fixed, false},
        {DriveType::Network, false},
        {DriveType::Optical, false},
        {DriveType::Ram, false},
    };
    // The enum class has no stream operator, so it prints as its number.
    for (const Case& c : cases)
        EXPECT_EQ(DeviceChangeClearsList(c.type), c.clears) << static_cast<unsigned>(c.type);
}

}  // namespace
}  // namespace ostrel::app
