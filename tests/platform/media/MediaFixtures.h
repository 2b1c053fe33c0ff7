#pragma once

// Media clips for the tests, made with ffmpeg at test time. Each clip is made
// once into a folder of the build tree and reused by later test processes; a
// clip is written under a temporary name and renamed, so test processes that
// run in parallel never see half a file.

#include <string>

namespace ostrel::media::testing {

// The path of the named clip, made when missing; empty when ffmpeg failed.
// Names: "h264.ts", "h264.mov", "h265.mov", "h265.ts", "mp3.mov", "pcm.mov",
// "two-video.ts" (two video streams), "bars.ts" (SMPTE bars 640x480, still), "photo.jpg", "black.bmp",
// "empty.ts" (0 bytes), "corrupt.ts" (random bytes), "bench1080.ts".
std::string Clip(const std::string& name);

// The folder the clips live in.
std::string FixtureDir();

}  // namespace ostrel::media::testing
