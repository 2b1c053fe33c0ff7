// Writes the engine's idle picture: a small black 32-bit BMP that the video
// panel shows while nothing plays. Run at build time; the picture is placed
// as html/black.bmp beside each executable that starts the engine. Its
// headers come from the same code as a snapshot's.
//
// Usage: ostrel_make_idle_picture <output.bmp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/media/Dib.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> dib(ostrel::media::PackedDib32Size(kWidth, kHeight), 0);  // black pixels
    ostrel::media::WriteDib32Header(dib.data(), kWidth, kHeight);
    std::array<uint8_t, ostrel::media::kBmpFileHeaderSize> header{};
    if (!ostrel::media::MakeBmpFileHeader(dib.data(), dib.size(), &header))
        return 1;

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
                         std::fwrite(dib.data(), 1, dib.size(), file) == dib.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
