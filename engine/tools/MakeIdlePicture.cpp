// Writes the engine's idle picture: a small black 32-bit BMP that the video
// panel shows while nothing plays. Run at build time; the picture is placed
// as html/black.bmp beside each executable that starts the engine.
//
// Usage: ostrel_make_idle_picture <output.bmp>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr int kBitsPerPixel = 32;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelBytes = kWidth * kHeight * (kBitsPerPixel / 8);
// 2835 pixels per metre is 72 dots per inch.
constexpr uint32_t kPixelsPerMetre = 2835;

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    PutU32(bmp, kFileHeaderSize + kInfoHeaderSize + kPixelBytes);
    PutU32(bmp, 0);  // two reserved u16
    PutU32(bmp, kFileHeaderSize + kInfoHeaderSize);
    PutU32(bmp, kInfoHeaderSize);
    PutU32(bmp, kWidth);
    PutU32(bmp, kHeight);  // positive: rows bottom-up
    PutU16(bmp, 1);        // planes
    PutU16(bmp, kBitsPerPixel);
    PutU32(bmp, 0);  // BI_RGB
    PutU32(bmp, kPixelBytes);
    PutU32(bmp, kPixelsPerMetre);
    PutU32(bmp, kPixelsPerMetre);
    PutU32(bmp, 0);  // colours used
    PutU32(bmp, 0);  // colours important
    bmp.resize(bmp.size() + kPixelBytes, 0);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
