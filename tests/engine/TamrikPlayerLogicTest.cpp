/*
 * Tests the player's command logic against FakePlayerGraph, which records each graph operation and
 * each posted notice as a string such as "Open <path>" or "Post 1"; TakeCalls hands these back and
 * clears them. Most tests call LogicProc directly with a Message built here, so the state machine
 * runs on the test thread. The Init tests start the real queue and worker instead, send commands
 * through Send and wait for the posts before Close. The tests cover the whole state table, stale
 * end events told apart by graph identity, path checks, tracing, and starting and undoing the
 * engine.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/TamrikPlayerLogic.h"
#include "platform/os/Files.h"
#include "tests/engine/FakePlayerGraph.h"
#include "tests/engine/PathField.h"
#include "tests/engine/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// A received message with its data behind the head, as Receive hands it out.
struct Message {
    // The data goes 16 bytes into the buffer and the head's data field holds its address, so it
    // points into this object; a length of 0 leaves data as 0. The length must fit in the buffer
    // behind those 16 bytes.
    explicit Message(uint32_t id, const void* data = nullptr, uint32_t length = 0) {
        auto* head = get();
        head->id = id;
        head->dataLength = length;
        head->data = length > 0 ? reinterpret_cast<uintptr_t>(bytes + 16) : 0;
        if (length > 0)
            std::memcpy(bytes + 16, data, length);
    }
    // Copying is deleted because a copy's data field would still point into the original's buffer.
    Message(const Message&) = delete;
    QueueMessage* get() { return reinterpret_cast<QueueMessage*>(bytes); }
    // alignas(8) lets the bytes be viewed as a QueueMessage.
    alignas(8) uint8_t bytes[kQueueMessageMaxSize] = {};
};

// A command carrying a path field. Returned as a prvalue, the message is built
// in its final place, so its data pointer stays right.
Message PathMessage(uint32_t id, const std::string& path) {
    // PathField's vector lives until the end of this full expression, long enough for the
    // constructor to copy from it.
    return Message(id, PathField(path).data(), kQueuePathSize);
}

// Brings the logic into a state through the commands that lead there, then
// forgets the calls made on the way.
void DriveTo(CTamrikPlayerLogic& logic, FakePlayerGraph& graph, PlayerState state) {
    // Idle is reached by opening and then ending with no data, which ends whatever plays; stopped
    // needs no command, since a new logic starts there.
    if (state != STATE_STOPPED) {
        logic.LogicProc(PathMessage(CMD_OPEN_PLAY, "/card/first.ts").get());
        if (state == STATE_PAUSED)
            logic.LogicProc(Message(CMD_PAUSE).get());
        if (state == STATE_IDLE)
            logic.LogicProc(Message(CMD_ENDED).get());
    }
    // An ASSERT inside a void helper only leaves the helper, so the caller carries on.
    ASSERT_EQ(logic.GetPlayerState(), state);
    // Drops the setup calls so that each test compares only what its own command caused.
    graph.TakeCalls();
}

class PlayerLogicTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Gives the fake a pointer back to the logic it serves.
        m_graph.logic = &m_logic;
    }

    void Apply(Message&& message) { EXPECT_EQ(m_logic.LogicProc(message.get()), 0); }
    // (::DriveTo) names the free helper, which this member of the same name hides.
    void DriveTo(PlayerState state) { (::DriveTo)(m_logic, m_graph, state); }

    // m_graph is declared first so it is built before m_logic takes a reference to it; swapping
    // the two lines would hand the logic an unbuilt graph.
    FakePlayerGraph m_graph;
    CTamrikPlayerLogic m_logic{m_graph};
};

// One cell: the start state, the command, whether the graph's open succeeds, and the expected
// state and graph calls.
struct Transition {
    PlayerState from;
    uint32_t command;
    bool openSucceeds;
    PlayerState to;
    Calls calls;
};

// Every cell of the state table. From idle the last graph (ended) is still
// up; from the start-up state none is.
TEST_F(PlayerLogicTest, EveryTransitionOfTheTable) {
    const Calls nothing;
    // In the table, the number each Post carries matches the state reached: stop posts 3, pause 2,
    // run and open 1, an end or a failed open 0.
    const Calls openFresh = {"Open /card/next.ts", "Post 1", "Post 1"};
    const Calls reopen = {"Close", "Open /card/next.ts", "Post 1", "Post 1"};
    const Calls reopenFromPlay = {"Stop", "Close", "Open /card/next.ts", "Post 1", "Post 1"};
    // Ids outside the known commands, such as 6, 7 and 0xFFFFFFFF, leave every state as it is with
    // no calls.
    const Transition table[] = {
        {STATE_STOPPED, CMD_OPEN_PLAY, true, STATE_PLAYING, openFresh},
        {STATE_STOPPED, CMD_OPEN_PLAY, false, STATE_STOPPED, {"Open /card/next.ts"}},
        {STATE_STOPPED, CMD_TOGGLE, true, STATE_PLAYING, openFresh},
        {STATE_STOPPED, CMD_TOGGLE, false, STATE_STOPPED, {"Open /card/next.ts"}},
        {STATE_STOPPED, CMD_STOP, true, STATE_STOPPED, nothing},
        {STATE_STOPPED, CMD_PAUSE, true, STATE_STOPPED, nothing},
        {STATE_STOPPED, CMD_RESUME, true, STATE_STOPPED, nothing},
        {STATE_STOPPED, CMD_ENDED, true, STATE_STOPPED, nothing},
        {STATE_STOPPED, 6, true, STATE_STOPPED, nothing},

        {STATE_IDLE, CMD_OPEN_PLAY, true, STATE_PLAYING, reopen},
        // A failed open from idle is told, so an auto-advance moves on past the file.
        {STATE_IDLE, CMD_OPEN_PLAY, false, STATE_IDLE, {"Close", "Open /card/next.ts", "Post 0"}},
        {STATE_IDLE, CMD_TOGGLE, true, STATE_PLAYING, reopen},
        {STATE_IDLE, CMD_TOGGLE, false, STATE_IDLE, {"Close", "Open /card/next.ts", "Post 0"}},
        {STATE_IDLE, CMD_STOP, true, STATE_IDLE, nothing},
        {STATE_IDLE, CMD_PAUSE, true, STATE_IDLE, nothing},
        {STATE_IDLE, CMD_RESUME, true, STATE_IDLE, nothing},
        {STATE_IDLE, CMD_ENDED, true, STATE_IDLE, nothing},
        {STATE_IDLE, 0xFFFFFFFF, true, STATE_IDLE, nothing},

        {STATE_PLAYING, CMD_OPEN_PLAY, true, STATE_PLAYING, reopenFromPlay},
        {STATE_PLAYING, CMD_OPEN_PLAY, false, STATE_IDLE, {"Stop", "Close", "Open /card/next.ts", "Post 0"}},
        {STATE_PLAYING, CMD_STOP, true, STATE_STOPPED, {"Stop", "Post 3"}},
        {STATE_PLAYING, CMD_PAUSE, true, STATE_PAUSED, {"Pause", "Post 2"}},
        {STATE_PLAYING, CMD_RESUME, true, STATE_PLAYING, nothing},
        {STATE_PLAYING, CMD_TOGGLE, true, STATE_PAUSED, {"Pause", "Post 2"}},
        {STATE_PLAYING, CMD_ENDED, true, STATE_IDLE, {"Post 0"}},
        {STATE_PLAYING, 7, true, STATE_PLAYING, nothing},

        {STATE_PAUSED, CMD_OPEN_PLAY, true, STATE_PLAYING, reopenFromPlay},
        {STATE_PAUSED, CMD_OPEN_PLAY, false, STATE_IDLE, {"Stop", "Close", "Open /card/next.ts", "Post 0"}},
        {STATE_PAUSED, CMD_STOP, true, STATE_STOPPED, {"Stop", "Post 3"}},
        {STATE_PAUSED, CMD_PAUSE, true, STATE_PAUSED, nothing},
        {STATE_PAUSED, CMD_RESUME, true, STATE_PLAYING, {"Run", "Post 1"}},
        {STATE_PAUSED, CMD_TOGGLE, true, STATE_PLAYING, {"Run", "Post 1"}},
        {STATE_PAUSED, CMD_ENDED, true, STATE_IDLE, {"Post 0"}},
        {STATE_PAUSED, 6, true, STATE_PAUSED, nothing},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(testing::Message() << "from " << t.from << " command " << t.command << " open "
                                        << (t.openSucceeds ? "ok" : "fails"));
        // A new graph and logic for each row, so no calls or identity carry over from the row
        // before.
        FakePlayerGraph graph;
        CTamrikPlayerLogic logic(graph);
        graph.logic = &logic;
        ::DriveTo(logic, graph, t.from);
        // Set after DriveTo, so the open that reached the start state ran with the fake's default
        // result.
        graph.SetOpenResult(t.openSucceeds ? 0 : -1);

        // A path travels with every command, as the stop and toggle buttons
        // send one; only an open uses it.
        EXPECT_EQ(logic.LogicProc(PathMessage(t.command, "/card/next.ts").get()), 0);

        EXPECT_EQ(logic.GetPlayerState(), t.to);
        EXPECT_EQ(graph.TakeCalls(), t.calls);
    }
}

TEST_F(PlayerLogicTest, CommandsWithoutDataChangeTheStateToo) {
    DriveTo(STATE_PLAYING);
    Apply(Message(CMD_PAUSE));
    Apply(Message(CMD_RESUME));
    Apply(Message(CMD_STOP));
    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Pause", "Post 2", "Run", "Post 1", "Stop", "Post 3"}));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_STOPPED);
}

// The end of a recording as the window sends it for a graph event: with the
// identity of the graph that raised it.
Message EndedOf(uint32_t graph) { return Message(CMD_ENDED, &graph, kEndedDataSize); }

// An end reaches the worker after the window has already asked for the next
// recording: it names the graph that ended, and the graph now up is another.
TEST_F(PlayerLogicTest, AnEndFromAReplacedGraphDoesNotEndTheNextRecording) {
    struct Case {
        const char* name;
        PlayerState from;
    };
    for (const Case& c : {Case{"playing", STATE_PLAYING}, Case{"paused", STATE_PAUSED}}) {
        SCOPED_TRACE(c.name);
        FakePlayerGraph graph;
        CTamrikPlayerLogic logic(graph);
        graph.logic = &logic;
        logic.LogicProc(PathMessage(CMD_OPEN_PLAY, "/card/a.ts").get());
        // Each open brings up a new graph with its own identity, so the first identity names a
        // graph already replaced.
        const uint32_t first = graph.Identity();
        logic.LogicProc(PathMessage(CMD_OPEN_PLAY, "/card/b.ts").get());
        const uint32_t second = graph.Identity();
        ASSERT_NE(first, second);
        if (c.from == STATE_PAUSED)
            logic.LogicProc(Message(CMD_PAUSE).get());
        graph.TakeCalls();

        // The end names the graph opened for a.ts, which the open of b.ts has replaced.
        logic.LogicProc(EndedOf(first).get());
        EXPECT_EQ(logic.GetPlayerState(), c.from) << "the stale end is dropped";
        EXPECT_EQ(graph.TakeCalls(), Calls{});

        // The same command naming the graph that is up ends it like any end.
        logic.LogicProc(EndedOf(second).get());
        EXPECT_EQ(logic.GetPlayerState(), STATE_IDLE);
        EXPECT_EQ(graph.TakeCalls(), Calls{"Post 0"});
    }
}

TEST_F(PlayerLogicTest, AnEndWithoutAGraphIdentityEndsWhatPlays) {
    const char threeBytes[3] = {1, 2, 3};
    struct Case {
        const char* name;
        const void* data;
        uint32_t length;
    };
    // Only data of the ended-data size is read as an identity; no data, or three bytes, end the
    // current graph without a check.
    const Case cases[] = {
        {"no data", nullptr, 0},
        {"data of another size", threeBytes, sizeof threeBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlayerGraph graph;
        CTamrikPlayerLogic logic(graph);
        graph.logic = &logic;
        ::DriveTo(logic, graph, STATE_PLAYING);
        logic.LogicProc(Message(CMD_ENDED, c.data, c.length).get());
        EXPECT_EQ(logic.GetPlayerState(), STATE_IDLE);
        EXPECT_EQ(graph.TakeCalls(), Calls{"Post 0"});
    }
}

TEST_F(PlayerLogicTest, ADroppedEndIsLogged) {
    DriveTo(STATE_PLAYING);
    EnableLog();
    const uint32_t current = m_graph.Identity();
    // current + 7 cannot be the graph that is up, so the end is dropped; %08x prints both
    // identities as eight hex digits.
    Apply(EndedOf(current + 7));
    char expected[128];
    std::snprintf(expected, sizeof expected, "Ignore the end of graph %08x: graph %08x is up\n", current + 7, current);
    // The trace brackets the drop: playing is state 1 and the end is command 5, and the state
    // after is still 1.
    EXPECT_EQ(Log(),
              std::string("Enter CTamrikPlayerLogic::LogicProc(1, 5)\n") + expected +
                  "Leave CTamrikPlayerLogic::LogicProc(1)\n");
}

struct BadPath {
    const char* name;
    std::vector<char> data;
    bool nullData;
};

TEST_F(PlayerLogicTest, OpenWithoutATerminatedPathFails) {
    std::vector<char> unterminated(kQueuePathSize, 'a');
    // 300 bytes with the zero at 280, past the 256-byte field; an all-zero field is an empty path
    // and is refused too.
    std::vector<char> terminatedTooLate(300, 'a');
    terminatedTooLate[280] = '\0';
    std::vector<char> empty(kQueuePathSize, '\0');
    const BadPath cases[] = {
        {"no data", {}, true},
        {"256 bytes without a terminator", unterminated, false},
        {"terminator past 256 bytes", terminatedTooLate, false},
        {"empty path", empty, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From stopped, a bad path for either open or toggle makes no graph call at all.
        for (uint32_t command : {CMD_OPEN_PLAY, CMD_TOGGLE}) {
            FakePlayerGraph graph;
            CTamrikPlayerLogic logic(graph);
            graph.logic = &logic;
            Message message(command, c.nullData ? nullptr : c.data.data(), static_cast<uint32_t>(c.data.size()));
            EXPECT_EQ(logic.LogicProc(message.get()), 0);
            EXPECT_EQ(logic.GetPlayerState(), STATE_STOPPED);
            EXPECT_EQ(graph.TakeCalls(), Calls{});
        }
    }

    // While playing the open stops the graph, fails and says so.
    DriveTo(STATE_PLAYING);
    // From playing, an unusable path still stops the graph and posts 0, but makes no Close and no
    // Open, unlike a failed open of a valid path.
    Apply(Message(CMD_OPEN_PLAY, unterminated.data(), kQueuePathSize));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_IDLE);
    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Stop", "Post 0"}));

    // A shorter field with a terminator is a path.
    const char shortField[] = "/card/short.ts";
    // sizeof shortField includes the terminator, 15 bytes, well under 256.
    Apply(Message(CMD_OPEN_PLAY, shortField, sizeof shortField));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PLAYING);
}

TEST_F(PlayerLogicTest, LogicProcTracesStateAndCommand) {
    EnableLog();
    Apply(PathMessage(CMD_OPEN_PLAY, "/card/a.ts"));
    Apply(Message(9));
    // Each pair traces the state before and the command, then the state after: stopped is 3 and
    // open is 0 in the first pair, and the unknown command 9 leaves playing, 1, unchanged.
    EXPECT_EQ(Log(),
              "Enter CTamrikPlayerLogic::LogicProc(3, 0)\nLeave CTamrikPlayerLogic::LogicProc(1)\n"
              "Enter CTamrikPlayerLogic::LogicProc(1, 9)\nLeave CTamrikPlayerLogic::LogicProc(1)\n");
}

TEST_F(PlayerLogicTest, InitWithoutWindowsMakesNothing) {
    // Without the two window handles Init fails before touching the graph, and Send fails since no
    // queue stands.
    EXPECT_EQ(m_logic.Init(nullptr), -1);
    EXPECT_EQ(m_graph.TakeCalls(), Calls{});
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_STOPPED);
    EXPECT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), -1);
}

// Made-up distinct handle values, only stored and compared.
HWND FakeWindow(uintptr_t value) { return reinterpret_cast<HWND>(value); }

TEST_F(PlayerLogicTest, InitShowsTheIdlePictureThenPostsItsNotice) {
    m_graph.SetUp(true);  // a graph left from before is torn down first
    HWND windows[2] = {FakeWindow(0x1000), FakeWindow(0x2000)};
    ASSERT_EQ(m_logic.Init(windows), 0);

    // windows[0] becomes the notify window and windows[1] the video window.
    EXPECT_EQ(g_hNotifyWnd.load(), windows[0]);
    EXPECT_EQ(g_hVideoWnd.load(), windows[1]);
    EXPECT_EQ(m_graph.TakeCalls(),
              (Calls{"Close", "Open " + ostrel::os::ExecutableDir() + "/html/black.bmp", "Post 3"}));
    EXPECT_EQ(m_logic.Init(windows), -1) << "started once";
    m_logic.Close();
}

TEST_F(PlayerLogicTest, InitWithoutTheIdlePictureStillStartsTheEngine) {
    // A failed open of the idle picture leaves the state stopped and posts nothing, yet Init still
    // returns 0.
    m_graph.SetOpenResult(-1);
    HWND windows[2] = {FakeWindow(0x1000), FakeWindow(0x2000)};
    ASSERT_EQ(m_logic.Init(windows), 0);
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_STOPPED);
    EXPECT_EQ(m_graph.TakeCalls().size(), 1u) << "the failed open, and no notice";

    // The queue and the worker stand.
    m_graph.SetOpenResult(0);
    const auto path = PathField("/card/a.ts");
    ASSERT_EQ(m_logic.Send(CMD_OPEN_PLAY, path.data(), kQueuePathSize), 0);
    // The command runs on the worker, so the test waits for its two posts before Close tears the
    // worker down.
    m_graph.WaitForPosts(2);
    m_logic.Close();
    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Open /card/a.ts", "Post 1", "Post 1"}));
    EXPECT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), -1) << "closed";
}

// Opens the queue as usual, but reports the first open as failed, leaving
// what it made behind as a half-made queue would.
class LogicWithFailingOpen : public CTamrikPlayerLogic {
public:
    using CTamrikPlayerLogic::CTamrikPlayerLogic;
    int Open() override {
        const int result = CTamrikPlayerLogic::Open();
        // std::exchange returns true on the first call and leaves false behind, so only the first
        // Open reports failure, after the base open has already made its queue; later calls pass
        // the base result through.
        return std::exchange(m_failNext, false) ? -1 : result;
    }

private:
    bool m_failNext = true;
};

TEST_F(PlayerLogicTest, AFailedQueueFailsInitUndoesItAndARetryStarts) {
    EnableLog();
    // The graph's back pointer must name this subclass object, since m_logic is a different logic.
    LogicWithFailingOpen logic(m_graph);
    m_graph.logic = &logic;
    HWND windows[2] = {FakeWindow(0x1000), FakeWindow(0x2000)};
    EXPECT_EQ(logic.Init(windows), -1);
    EXPECT_NE(Log().find("Failed to open the command queue\n"), std::string::npos);
    EXPECT_EQ(logic.Send(CMD_STOP, nullptr, 0), -1) << "no queue left standing";
    EXPECT_FALSE(m_graph.IsUp()) << "the idle picture is taken down again";
    EXPECT_EQ(g_hNotifyWnd.load(), nullptr);
    EXPECT_EQ(g_hVideoWnd.load(), nullptr);
    m_graph.TakeCalls();

    // The retry's calls start with the open of the idle picture and no Close, since the failed
    // Init already took the graph down.
    ASSERT_EQ(logic.Init(windows), 0) << "a retry starts the engine";
    const auto path = PathField("/card/a.ts");
    ASSERT_EQ(logic.Send(CMD_OPEN_PLAY, path.data(), kQueuePathSize), 0);
    m_graph.WaitForPosts(4);  // one for each start, two for the open
    // The count of 4 includes the failed start's post, though TakeCalls already removed it from
    // the list.
    logic.Close();
    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Open " + ostrel::os::ExecutableDir() + "/html/black.bmp", "Post 3",
                                          "Close", "Open /card/a.ts", "Post 1", "Post 1"}));
}

}  // namespace
