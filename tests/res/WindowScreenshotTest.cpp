// The whole player window with the skin, headless on a 1920 x 1040 work
// area: its picture is written to window-1920x1040.png in this test's build
// folder (to look at, never committed), and the skin's pictures are found on
// it pixel for pixel where the window's layout puts them.

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/ui/core/WinApi.h"
#include "platform/ui/image/PngDecoder.h"
#include "platform/ui/resources/Resources.h"
#include "res/ResourceIds.h"
#include "tests/app/PlayerWindowFixture.h"

namespace ostrel::app::test {
namespace {

// The window's client area, read back through a window DC, as 0x00RRGGBB rows.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

Screen Capture(HWND window, int width, int height) {
    Screen screen;
    HDC windowDc = ::GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAP info;
    if (GetObject(bitmap, sizeof info, &info) != 0 && info.bmBits && info.bmWidth == width && info.bmHeight == height) {
        screen.width = width;
        screen.height = height;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(info.bmBits) +
                                                                static_cast<size_t>(y) * info.bmWidthBytes);
            screen.pixels.insert(screen.pixels.end(), row, row + width);
        }
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ::ReleaseDC(window, windowDc);
    return screen;
}

void WritePng(const Screen& screen, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(screen.pixels.data())), CAIRO_FORMAT_RGB24,
        screen.width, screen.height, screen.width * 4);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(surface);
}

ui::image::DecodedImage Picture(UINT id) {
    ui::image::DecodedImage image;
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
    if (res) ui::image::DecodePng(LockResource(LoadResource(nullptr, res)), SizeofResource(nullptr, res), image);
    return image;
}

struct Shown {
    const char* what;
    UINT id;
    int x, y;  // where the layout puts the picture on a 1920 x 1040 work area
    // Only the picture's pixels inside this ring around its centre are
    // compared (-1: all): the needle and the speed label cover the dial's middle.
    int innerRadius = -1;
};

// Every fully opaque pixel of the picture must be on the screen as it is, at
// its place; a picture one pixel off, or another picture there, fails.
void ExpectShown(const Screen& screen, const Shown& s) {
    SCOPED_TRACE(s.what);
    const ui::image::DecodedImage picture = Picture(s.id);
    ASSERT_GT(picture.width, 0);
    int compared = 0, wrong = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            if ((p >> 24) != 255) continue;
            const int dx = 2 * x + 1 - picture.width, dy = 2 * y + 1 - picture.height;
            if (s.innerRadius >= 0 && dx * dx + dy * dy < 4 * s.innerRadius * s.innerRadius) continue;
            ++compared;
            if (screen.At(s.x + x, s.y + y) != (p & 0xFFFFFF)) ++wrong;
        }
    EXPECT_GT(compared, 100) << "the picture has opaque pixels to look for";
    EXPECT_EQ(wrong, 0) << "of " << compared << " pixels";
}

TEST_F(PlayerWindowTest, TheWholeWindowShowsTheSkinWhereTheLayoutPutsIt) {
    CPlayerWindowProbe window;
    Screen screen;
    // The engine's first notice (its idle picture) sets the gauges to 0 km/h heading north.
    Run(window, {[&] { return window.playerStateNotices > 0; },
                 [&] {
                     screen = Capture(window.GetSafeHwnd(), 1920, 1040);
                     return true;
                 }});
    ASSERT_EQ(screen.width, 1920) << "the window could not be read back";
    WritePng(screen, std::string(OSTREL_SCREENSHOT_DIR) + "/window-1920x1040.png");

    const Shown shown[] = {
        {"title", IDPNG_TITLE, 20, 15},
        {"speed dial", IDPNG_SPEED_DIAL, 1217, 865, 64},
        {"compass, heading north once the engine is idle", IDPNG_COMPASS_N, 1407, 865},
        {"open folder", IDPNG_OPEN_FOLDER, 260, 955},
        {"previous", IDPNG_PREV, 420, 955},
        {"play", IDPNG_PLAY, 540, 952},
        {"next", IDPNG_NEXT, 667, 955},
        {"close", IDPNG_CLOSE, 1844, 30},
    };
    for (const Shown& s : shown) ExpectShown(screen, s);
}

}  // namespace
}  // namespace ostrel::app::test
