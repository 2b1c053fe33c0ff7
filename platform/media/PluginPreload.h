#pragma once

// Loading GStreamer's plugins ahead of the first open. A plugin's library is
// loaded the first time a pipeline needs one of its elements; for the first
// recording played (demuxer, parsers, decoders, audio conversion) that costs
// tens of milliseconds inside the open. Loaded at start-up, on a thread of
// their own, the first open finds them ready.

namespace ostrel::media {

// Loads the plugins of the required elements, of the playback pipeline's own
// parts and of the type finders, now. Returns false when GStreamer cannot
// start. Any thread.
bool PreloadPlaybackPlugins();

// Runs PreloadPlaybackPlugins once, on a thread of its own, and returns at
// once. The thread is joined at the end of the program. Any thread.
void StartPreloadingPlaybackPlugins();

}  // namespace ostrel::media
