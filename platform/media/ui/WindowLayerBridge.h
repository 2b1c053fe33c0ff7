#pragma once

namespace ostrel::media {

// Connects the media graph to the window layer (platform/ui): notices become
// PostMessage, and the video of each graph is shown in a native X child
// window that the window layer places over the owner's client area and moves,
// sizes, shows and hides with it (gtk backend). The window, and its display
// connection, stay from one graph of the owner to the next, hidden while no
// graph shows there. The graph's
// streaming thread converts each frame straight into a shared-memory image
// and puts it into that window through a display connection of the video's
// own (CXcbVideoOutput); the UI thread never copies a frame and the top-level
// window is not repainted per frame. An expose, a move or a resize while
// paused puts the last frame again. Window work requested from other threads
// (attach, detach, show, hide) is handed to the UI thread through a hidden
// window of the bridge; those tasks hold the bridge weakly, so replacing the
// bridge while they wait is safe. Without an X display (headless backend)
// notices still work and no video is shown.
//
// UI thread, once, after the window layer's backend is installed and before
// the first graph is built. Returns false when the layer refused the bridge's
// windows.
bool InstallWindowLayerBridge();

}  // namespace ostrel::media
