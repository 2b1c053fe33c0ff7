#pragma once

#include <atomic>
#include <cstdint>

#include "engine/EngineWindows.h"
#include "engine/LumtraQueue.h"
#include "engine/PlayerGraph.h"
#include "engine/QueueMessage.h"
#include "platform/os/Thread.h"

// CMD_ENDED sent for a graph event carries the identity of the graph that
// ended (IPlayerGraph::Identity, the event's second parameter) as a u32 in
// this process's byte order. The end is applied only when that graph is still
// the one up: an open queued before the window handled the old graph's end
// must not be ended by it. A CMD_ENDED with no data (or data of another size)
// ends whatever plays.
inline constexpr uint32_t kEndedDataSize = 4;

// The playback engine as the player window sees it: the command queue, the
// worker thread that drains it, and the player state machine that drives the
// media graph. One object in the process, a member of the player window.
//
// Threads: Init, Send, StopWorker and Close on the UI thread; Wait,
// Receive and LogicProc on the worker; GetPlayerState on any thread.
class CTamrikPlayerLogic : public CLumtraQueue {
public:
    explicit CTamrikPlayerLogic(IPlayerGraph& graph);
    ~CTamrikPlayerLogic() override;

    // Starts the engine. windows[0] is the window to notify, windows[1] the
    // video window. Shows the idle picture, makes the queue and starts the
    // worker: 0 started, -1 not started (null windows, already started, no
    // queue or no thread). A start that fails half-way is undone (queue,
    // idle picture and windows), so a later Init can start afresh. UI thread.
    int Init(HWND* windows);

    // Applies one command to the state machine and returns 0. Worker thread
    // only (or the one thread that drives the logic when no worker runs).
    int LogicProc(QueueMessage* message) override;

    // Stops and joins the worker: it finishes the command in hand and takes
    // no more. Call it before tearing down the graph or closing the queue, so
    // nothing the worker uses is released under it. UI thread; idempotent.
    void StopWorker();

    // Stops the worker, then releases the queue and the doorbell. UI thread.
    void Close() override;

    // Any thread.
    PlayerState GetPlayerState() const { return static_cast<PlayerState>(m_ePlayerState.load(std::memory_order_acquire)); }

private:
    // Releases what a failed Init made; returns -1.
    int UndoInit();
    // The open of the table: validates the path field, tears down a graph that
    // is up and builds one for the path. 0 running, -1 failed.
    int OpenFromMessage(const QueueMessage& message);
    // Whether a CMD_ENDED applies to the graph that is up.
    bool EndsCurrentGraph(const QueueMessage& message);
    // Writes the state, then posts the notices that announce it.
    void SetStateAndPost(PlayerState state, int notices);

    IPlayerGraph& m_graph;
    ostrel::os::Thread m_hThread;
    // Written by the worker (and by Init before it exists), read by the UI
    // thread without a lock.
    std::atomic<uint32_t> m_ePlayerState{STATE_STOPPED};
};
