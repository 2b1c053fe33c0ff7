#include "engine/TamrikPlayerLogic.h"

#include <algorithm>
#include <cstring>

#include "engine/DebugLog.h"
#include "platform/os/Files.h"

namespace {

// Room for the executable's folder and the idle picture's name.
constexpr int kIdlePicturePathSize = 4096;

}  // namespace

CTamrikPlayerLogic::CTamrikPlayerLogic(IPlayerGraph& graph) : m_graph(graph) {}

CTamrikPlayerLogic::~CTamrikPlayerLogic() { Close(); }

int CTamrikPlayerLogic::Init(HWND* windows) {
    if (windows == nullptr || m_hThread.IsRunning() || ShareMem() != nullptr || Doorbell() != nullptr)
        return -1;
    g_hNotifyWnd.store(windows[0]);
    g_hVideoWnd.store(windows[1]);

    // The idle picture: a black frame in the video panel. A missing picture
    // fails quietly and leaves the panel empty.
    char idlePicture[kIdlePicturePathSize];
    Porting_Snprintf(idlePicture, sizeof idlePicture, "%s/html/black.bmp", ostrel::os::ExecutableDir().c_str());
    if (m_graph.IsUp())
        m_graph.Close();
    const int opened = m_graph.Open(idlePicture);
    // The graph's notice of its start goes out once the state is in place.
    SetStateAndPost(STATE_STOPPED, opened == 0 ? 1 : 0);

    if (Open() != 0) {
        Porting_Printf("Failed to open the command queue\n");
        return UndoInit();
    }
    if (!m_hThread.Start([this] { CLumtraQueue::Wait(this); })) {
        Porting_Printf("Failed to create DVR-MANAGER FSM thread\n");
        return UndoInit();
    }
    return 0;
}

int CTamrikPlayerLogic::UndoInit() {
    CLumtraQueue::Close();
    if (m_graph.IsUp())
        m_graph.Close();
    g_hNotifyWnd.store(nullptr);
    g_hVideoWnd.store(nullptr);
    return -1;
}

int CTamrikPlayerLogic::OpenFromMessage(const QueueMessage& message) {
    // The path must be a terminated text within its 256-byte field; anything
    // else never reaches the graph.
    const char* path = message.Data();
    const uint32_t field = std::min(message.dataLength, kQueuePathSize);
    if (path == nullptr || field == 0 || path[0] == '\0' || std::memchr(path, '\0', field) == nullptr) {
        Porting_Printf("Failed to open media: no terminated path in %u bytes\n", message.dataLength);
        return -1;
    }
    if (m_graph.IsUp())
        m_graph.Close();
    return m_graph.Open(path);
}

bool CTamrikPlayerLogic::EndsCurrentGraph(const QueueMessage& message) {
    if (message.dataLength != kEndedDataSize || message.Data() == nullptr)
        return true;
    uint32_t ended = 0;
    std::memcpy(&ended, message.Data(), sizeof ended);
    const uint32_t current = m_graph.Identity();
    if (ended == current)
        return true;
    Porting_Printf("Ignore the end of graph %08x: graph %08x is up\n", ended, current);
    return false;
}

void CTamrikPlayerLogic::SetStateAndPost(PlayerState state, int notices) {
    m_ePlayerState.store(state, std::memory_order_release);
    for (int i = 0; i < notices; ++i)
        m_graph.PostState();
}

int CTamrikPlayerLogic::LogicProc(QueueMessage* message) {
    if (message == nullptr)
        return 0;
    const uint32_t state = m_ePlayerState.load(std::memory_order_acquire);
    const uint32_t id = message->id;
    Porting_Printf("Enter CTamrikPlayerLogic::LogicProc(%d, %d)\n", static_cast<int>(state), static_cast<int>(id));

    // A successful open gives two notices: the graph's own on its start, and
    // the transition's.
    constexpr int kOpenNotices = 2;
    switch (state) {
    case STATE_IDLE:
    case STATE_STOPPED:
        if (id != CMD_OPEN_PLAY && id != CMD_TOGGLE)
            break;
        if (OpenFromMessage(*message) == 0)
            SetStateAndPost(STATE_PLAYING, kOpenNotices);
        else if (state == STATE_IDLE)
            // Idle is where the window's auto-advance opens the next row: told
            // of the failure, it moves on past a file that cannot be played
            // instead of stopping there.
            SetStateAndPost(STATE_IDLE, 1);
        break;
    case STATE_PLAYING:
    case STATE_PAUSED:
        switch (id) {
        case CMD_OPEN_PLAY:
            m_graph.Stop();
            if (OpenFromMessage(*message) == 0)
                SetStateAndPost(STATE_PLAYING, kOpenNotices);
            else
                SetStateAndPost(STATE_IDLE, 1);
            break;
        case CMD_STOP:
            m_graph.Stop();
            SetStateAndPost(STATE_STOPPED, 1);
            break;
        case CMD_PAUSE:
            if (state == STATE_PLAYING) {
                m_graph.Pause();
                SetStateAndPost(STATE_PAUSED, 1);
            }
            break;
        case CMD_RESUME:
            if (state == STATE_PAUSED) {
                m_graph.Run();
                SetStateAndPost(STATE_PLAYING, 1);
            }
            break;
        case CMD_TOGGLE:
            if (state == STATE_PLAYING) {
                m_graph.Pause();
                SetStateAndPost(STATE_PAUSED, 1);
            } else {
                m_graph.Run();
                SetStateAndPost(STATE_PLAYING, 1);
            }
            break;
        case CMD_ENDED:
            // The finished graph stays built until the next open.
            if (EndsCurrentGraph(*message))
                SetStateAndPost(STATE_IDLE, 1);
            break;
        default:
            break;
        }
        break;
    default:
        Porting_Printf("Tamrik Player receive error state\n");
        break;
    }

    Porting_Printf("Leave CTamrikPlayerLogic::LogicProc(%d)\n",
                   static_cast<int>(m_ePlayerState.load(std::memory_order_acquire)));
    return 0;
}

void CTamrikPlayerLogic::StopWorker() {
    if (!m_hThread.IsRunning())
        return;
    RequestStop();
    m_hThread.Join();
}

void CTamrikPlayerLogic::Close() {
    StopWorker();
    CLumtraQueue::Close();
}
