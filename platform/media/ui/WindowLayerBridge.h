#pragma once

namespace ostrel::media {

// Connects the media graph to the window layer (platform/ui): notices become
// PostMessage, and the video of each graph is drawn by a child window of its
// owner, which covers the owner's client area and paints the latest panel
// frame 1:1 whenever it is redrawn (paused included). Window work requested
// from other threads (attach, detach, show, hide) is handed to the UI thread
// through a hidden window of the bridge; frames only ask for a repaint.
//
// UI thread, once, after the window layer's backend is installed and before
// the first graph is built. Returns false when the layer refused the bridge's
// windows.
bool InstallWindowLayerBridge();

}  // namespace ostrel::media
