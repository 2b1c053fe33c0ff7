#pragma once

// Where a graph's panel-size frames are shown: the frame store converts each
// frame straight into an image the output lends it, then hands it back to be
// shown. The window bridge supplies the output (an X window of the video's
// own); tests supply one in memory.
//
// Threads: the frame store calls BeginFrame and EndFrame from one thread at a
// time (a streaming thread, or the UI thread when the panel's size changes),
// always in pairs.

#include <cstdint>

namespace ostrel::media {

// How the pixels of an image are laid out, each in the machine's byte order:
// 32-bit B, G, R, x bytes; 16-bit 5-6-5 red, green, blue from the top bit
// down; 32-bit 2-10-10-10 unused, red, green, blue from the top bit down.
enum class PixelFormat { Bgrx, Rgb565, X2r10g10b10 };

inline int BytesPerPixel(PixelFormat format) { return format == PixelFormat::Rgb565 ? 2 : 4; }

class IVideoOutput {
public:
    // Top-down rows of `stride` bytes.
    struct Image {
        uint8_t* pixels = nullptr;
        int stride = 0;
        PixelFormat format = PixelFormat::Bgrx;
    };

    virtual ~IVideoOutput() = default;
    // An image of width x height for the next frame, not the one on screen;
    // false when none can be had (no memory, nothing to show it in).
    virtual bool BeginFrame(int width, int height, Image* image) = 0;
    // Shows the image BeginFrame lent at (x, y) of the video's window, when
    // `filled`; otherwise forgets it and keeps what is on screen.
    virtual void EndFrame(bool filled, int x, int y) = 0;
};

}  // namespace ostrel::media
