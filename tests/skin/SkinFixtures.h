#pragma once

// Pictures made at test time and compiled into nothing: PNG and 24-bit BMP
// bytes registered as resources of the running test.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/ui/resources/Resources.h"
#include "tests/platform/ui/gdi/PngFixture.h"

namespace ostrel::ui::test {

// Registers `bytes` as the resource (type, id), replacing an earlier one; the
// bytes live as long as the process, as the resource table needs.
inline void RegisterTestResource(const char* type, UINT id, std::vector<unsigned char> bytes) {
    static std::deque<std::vector<unsigned char>> kept;
    static std::deque<ResourceEntry> entries;
    kept.push_back(std::move(bytes));
    entries.push_back(ResourceEntry{type, id, kept.back().data(), kept.back().size()});
    RegisterResources(&entries.back(), 1);
}

// A picture of one colour (0xAARRGGBB, not premultiplied).
inline std::vector<uint32_t> Solid(int width, int height, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
}

inline void RegisterPng(UINT id, int width, int height, const std::vector<uint32_t>& argb) {
    RegisterTestResource("PNG", id, MakePng(width, height, argb));
}

// A bottom-up 24-bit BMP file of 0x00RRGGBB pixels given top row first.
inline std::vector<unsigned char> MakeBmp24(int width, int height, const std::vector<uint32_t>& rgb) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixelBytes = static_cast<uint32_t>(stride * height);
    std::vector<unsigned char> out;
    auto u16 = [&](uint32_t v) { out.push_back(static_cast<unsigned char>(v)); out.push_back(static_cast<unsigned char>(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0x4D42);
    u32(14 + 40 + pixelBytes);
    u32(0);
    u32(14 + 40);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            out.push_back(static_cast<unsigned char>(p));
            out.push_back(static_cast<unsigned char>(p >> 8));
            out.push_back(static_cast<unsigned char>(p >> 16));
        }
        for (int pad = width * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

inline void RegisterBmp(UINT id, int width, int height, const std::vector<uint32_t>& rgb) {
    RegisterTestResource("BITMAP", id, MakeBmp24(width, height, rgb));
}

}  // namespace ostrel::ui::test
