// The skin pictures as the player's code finds them in the resource table:
// every id with the size, pixel depth and alpha the window and the controls
// are laid out for, the exact colours of the list's bitmaps, and the few
// rules of drawing that the controls rely on.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/os/LittleEndian.h"
#include "platform/ui/gdi/CImage.h"
#include "platform/ui/gdi/ResourcePictures.h"
#include "platform/ui/image/BmpDecoder.h"
#include "platform/ui/image/PngDecoder.h"
#include "platform/ui/resources/GlobalMemory.h"
#include "res/ResourceIds.h"

namespace {

using ostrel::os::LoadLe16;
using ostrel::os::LoadLe32;
using ostrel::ui::image::DecodedImage;

// The four encodings a picture may have: PngAlpha is an RGBA PNG at 8 bits per channel (32 bits
// per pixel), PngOpaque an RGB PNG (24 bits), and Bmp24 and Bmp8 uncompressed bitmaps of 24 and 8
// bits per pixel; the size-and-depth test checks each row against its form.
enum class Form { PngAlpha, PngOpaque, Bmp24, Bmp8 };

// One row per picture the skin uses; type is the resource type the code looks it up under, and
// name is the id's symbol as written, used only in failure traces.
struct Expected {
    const char* type;
    UINT id;
    const char* name;
    int width;
    int height;
    Form form;
};

// The id is stringised with #id so a failure names the symbol rather than its number; BUTTON
// pastes _PRESSED and _HOVER onto the id and yields three rows of one size, all PngAlpha, so
// BUTTON(IDPNG_STOP, 55, 55) stands for IDPNG_STOP, IDPNG_STOP_PRESSED and IDPNG_STOP_HOVER.
#define PICTURE(type, id, w, h, form) {type, id, #id, w, h, Form::form}
#define BUTTON(id, w, h) PICTURE("PNG", id, w, h, PngAlpha), PICTURE("PNG", id##_PRESSED, w, h, PngAlpha), \
                         PICTURE("PNG", id##_HOVER, w, h, PngAlpha)

// Its (type, id) pairs must match kBuilt exactly, and the later tests walk it to check each
// picture's header and loader.
const Expected kPictures[] = {
    PICTURE("ICON", IDR_MAINFRAME, 32, 32, PngAlpha),
    PICTURE("PNG", IDPNG_TOP_BAR, 8, 85, PngOpaque),
    PICTURE("PNG", IDPNG_TITLE, 192, 56, PngAlpha),
    PICTURE("PNG", IDPNG_BOTTOM_BAR, 8, 190, PngOpaque),
    PICTURE("PNG", IDPNG_SLIDER_BAR, 655, 45, PngAlpha),
    PICTURE("PNG", IDPNG_SEPARATOR, 6, 12, PngOpaque),
    PICTURE("PNG", IDPNG_VIDEO_BACK, 765, 615, PngOpaque),
    PICTURE("PNG", IDPNG_MAP_BACK, 425, 615, PngOpaque),
    PICTURE("PNG", IDPNG_SPEED_DIAL, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_NEEDLE, 22, 60, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_E, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_S, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_W, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_N, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_NE, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_SE, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_SW, 160, 160, PngAlpha),
    PICTURE("PNG", IDPNG_COMPASS_NW, 160, 160, PngAlpha),
    BUTTON(IDPNG_MINIMIZE, 42, 29),
    BUTTON(IDPNG_RESTORE, 42, 29),
    BUTTON(IDPNG_CLOSE, 42, 29),
    BUTTON(IDPNG_OPEN_FOLDER, 55, 55),
    BUTTON(IDPNG_STOP, 55, 55),
    BUTTON(IDPNG_PREV, 55, 55),
    BUTTON(IDPNG_BACKWARD, 55, 55),
    BUTTON(IDPNG_PLAY, 62, 62),
    BUTTON(IDPNG_PAUSE, 62, 62),
    BUTTON(IDPNG_FORWARD, 55, 55),
    BUTTON(IDPNG_NEXT, 55, 55),
    BUTTON(IDPNG_SNAPSHOT, 55, 55),
    PICTURE("PNG", IDPNG_GOOGLE_MAP, 130, 44, PngAlpha),
    PICTURE("PNG", IDPNG_GOOGLE_MAP_PRESSED, 130, 44, PngAlpha),
    PICTURE("PNG", IDPNG_BAIDU_MAP, 130, 44, PngAlpha),
    PICTURE("PNG", IDPNG_BAIDU_MAP_PRESSED, 130, 44, PngAlpha),
    PICTURE("BITMAP", IDB_SLIDER_ACTIVE, 470, 20, Bmp24),
    PICTURE("BITMAP", IDB_SLIDER_CHANNEL, 470, 20, Bmp24),
    PICTURE("BITMAP", IDB_HEADER_BACK, 8, 34, Bmp24),
    PICTURE("BITMAP", IDB_HEADER_SEPARATOR, 1, 6, Bmp24),
    PICTURE("BITMAP", IDB_ROW_EVEN, 8, 32, Bmp24),
    PICTURE("BITMAP", IDB_ROW_ODD, 8, 32, Bmp24),
    PICTURE("BITMAP", IDB_ROW_FOCUS, 8, 32, Bmp24),
    PICTURE("BITMAP", IDB_SCROLL_SKIN, 117, 39, Bmp8),
};

// Every picture the build renders, as (type, id).
const std::pair<const char*, UINT> kBuilt[] = {
#include "SkinPictureList.inc"
};

// A view into the module's resource memory, not owned and never freed; a missing resource leaves
// data null and size 0, which is how callers tell it was not found.
struct Bytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Looks the resource up in the executable's own module (null module handle) under the given type
// and returns its locked bytes with their size.
Bytes ResourceBytes(const char* type, UINT id) {
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(id), type);
    if (!res) return {};
    return {static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, res))), SizeofResource(nullptr, res)};
}

// PNG stores its numbers most significant byte first, so the bytes 00 00 00 A0 read as 160.
uint32_t Big32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// What the file itself says: size, bits per pixel, and whether it carries alpha.
struct Header {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    // True only for a PNG of colour type 6; the bitmap branch always leaves it false.
    bool alpha = false;
};

// Reads size and depth straight from the file's bytes, apart from any decoder, and returns false
// for a PNG that is neither RGB nor RGBA, for a compressed bitmap, and for anything else.
bool ReadHeader(const Bytes& b, Header& out) {
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC); IHDR must come first, its type at offset 12, width at 16, height at 20, bit depth at
    // 24 and colour type at 25.
    if (b.size >= 33 && std::memcmp(b.data, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(b.data + 12, "IHDR", 4) == 0) {
        const int depth = b.data[24];
        const int colourType = b.data[25];
        // Only colour types 6 and 2 get channels; palette or grey PNGs get 0 and fail, and the
        // depth is multiplied out, so 8 bits in RGBA give 32.
        const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 0;
        out = {static_cast<int>(Big32(b.data + 16)), static_cast<int>(Big32(b.data + 20)), depth * channels,
               colourType == 6};
        return channels != 0;
    }
    // 54 bytes are the 14-byte file header and the 40-byte info header; an info header of any
    // other size is refused, and width, height and bit count sit at offsets 18, 22 and 28,
    // compression at 30.
    if (b.size >= 54 && b.data[0] == 'B' && b.data[1] == 'M' && LoadLe32(b.data + 14) == 40) {
        const int compression = static_cast<int>(LoadLe32(b.data + 30));
        out = {static_cast<int>(LoadLe32(b.data + 18)), static_cast<int>(LoadLe32(b.data + 22)),
               LoadLe16(b.data + 28), false};
        return compression == 0;
    }
    return false;
}

// Tries the PNG decoder first and the bitmap decoder only when that fails, so the resource type
// only picks which table to look in; a missing resource returns the image as constructed.
DecodedImage Decode(const char* type, UINT id) {
    const Bytes b = ResourceBytes(type, id);
    DecodedImage image;
    if (b.data && !ostrel::ui::image::DecodePng(b.data, b.size, image)) ostrel::ui::image::DecodeBmp(b.data, b.size, image);
    return image;
}
// Png and Bitmap differ only in the resource type looked up.
DecodedImage Png(UINT id) { return Decode("PNG", id); }
DecodedImage Bitmap(UINT id) { return Decode("BITMAP", id); }

// Pixels are kept row by row, so (x, y) sits at y × width + x; nothing checks bounds, and callers
// first assert the size they index within.
uint32_t At(const DecodedImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}
// Puts alpha 255 in the top byte above red, green and blue, the layout the decoded pixels are
// compared in: Opaque(34, 34, 34) is 0xFF222222.
constexpr uint32_t Opaque(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
uint32_t Alpha(uint32_t p) { return p >> 24; }

// Mean brightness over the picture, transparent pixels counting as dark.
double MeanLight(const DecodedImage& image) {
    double sum = 0;
    for (uint32_t p : image.pixels) {
        // Red, green and blue weigh 0.299, 0.587 and 0.114, and each pixel is scaled by its alpha
        // over 255, so white at alpha 128 adds 128 and a clear pixel adds 0; the sum is divided
        // over every pixel, clear ones included, and an empty picture gives 0.
        const double light = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
        sum += light * Alpha(p) / 255.0;
    }
    return image.pixels.empty() ? 0 : sum / static_cast<double>(image.pixels.size());
}

// Both sets are keyed by std::string, not the char pointers, so types compare by text; emplace
// returning false flags a pair listed twice, and the final equality shows any picture built but
// not expected or expected but not built.
TEST(SkinPictures, EveryPictureBuiltIsExpectedAndEveryExpectedOneIsBuilt) {
    std::set<std::pair<std::string, UINT>> built, expected;
    for (const auto& [type, id] : kBuilt) EXPECT_TRUE(built.emplace(type, id).second) << type << " " << id << " twice";
    for (const Expected& e : kPictures) EXPECT_TRUE(expected.emplace(e.type, e.id).second) << e.name << " twice";
    EXPECT_EQ(built, expected);
}

TEST(SkinPictures, EachHasTheSizeDepthAndAlphaItIsLaidOutFor) {
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.name);
        const Bytes bytes = ResourceBytes(e.type, e.id);
        ASSERT_NE(bytes.data, nullptr) << "missing from the resource table";
        Header h;
        // Width and height are checked for every form; the bitmap forms then check only the bit
        // count, since a bitmap header never reports alpha.
        ASSERT_TRUE(ReadHeader(bytes, h)) << "neither an RGB(A) PNG nor an uncompressed bitmap";
        EXPECT_EQ(h.width, e.width);
        EXPECT_EQ(h.height, e.height);
        switch (e.form) {
        case Form::PngAlpha:
            EXPECT_EQ(h.bitsPerPixel, 32);
            EXPECT_TRUE(h.alpha);
            break;
        case Form::PngOpaque:
            EXPECT_EQ(h.bitsPerPixel, 24);
            EXPECT_FALSE(h.alpha);
            break;
        case Form::Bmp24:
            EXPECT_EQ(h.bitsPerPixel, 24);
            break;
        case Form::Bmp8:
            EXPECT_EQ(h.bitsPerPixel, 8);
            break;
        }
    }
}

// The same pictures through the loaders the window and the controls call.
TEST(SkinPictures, EachLoadsThroughTheCallThatUsesIt) {
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.name);
        const std::string type = e.type;
        // PNG resources go through CImage on a stream, bitmaps through LoadBitmap, and the icon,
        // the only other type in the list, through LoadIcon, where only the width is compared.
        if (type == "PNG") {
            const Bytes bytes = ResourceBytes("PNG", e.id);
            ASSERT_NE(bytes.data, nullptr);
            // The bytes are copied into a moveable global block because CreateStreamOnHGlobal
            // works on such a handle; passing TRUE gives the block to the stream, so the Release
            // below frees it too.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size);
            std::memcpy(GlobalLock(block), bytes.data, bytes.size);
            GlobalUnlock(block);
            IStream* stream = nullptr;
            // 0 here is S_OK, as in the Load check below.
            ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), 0);
            CImage image;
            EXPECT_EQ(image.Load(stream), 0);
            stream->Release();
            EXPECT_EQ(image.GetWidth(), e.width);
            EXPECT_EQ(image.GetHeight(), e.height);
            // The bits CImage reports must match the form: 32 for pictures with alpha, 24 for
            // opaque ones.
            EXPECT_EQ(image.GetBPP(), e.form == Form::PngAlpha ? 32 : 24);
        } else if (type == "BITMAP") {
            HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(e.id));
            ASSERT_NE(bitmap, nullptr);
            BITMAP info;
            ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
            EXPECT_EQ(info.bmWidth, e.width);
            EXPECT_EQ(info.bmHeight, e.height);
            DeleteObject(bitmap);
        } else {
            HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(e.id));
            ASSERT_NE(icon, nullptr);
            BITMAP info;
            ASSERT_NE(GetObject(reinterpret_cast<HBITMAP>(icon), sizeof info, &info), 0);
            EXPECT_EQ(info.bmWidth, e.width);
            DestroyIcon(icon);
        }
    }
}

// The list's bitmaps have exact colours, every column alike.
void ExpectRows(UINT id, const std::vector<uint32_t>& rows) {
    // Requires one colour per row: the height must equal rows.size(), and every pixel of row y, at
    // any x, must be rows[y]; the first mismatch ends the helper.
    const DecodedImage image = Bitmap(id);
    ASSERT_EQ(image.height, static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(At(image, x, y), rows[y]) << "id " << id << " at (" << x << ", " << y << ")";
}

TEST(SkinPictures, TheHeaderBitmapsHaveTheirExactGreys) {
    // The 34 greys are the header's rows from top to bottom, one per pixel of IDB_HEADER_BACK's
    // height, running from 71 down to 19; the separator is 6 rows of grey 38.
    const int greys[] = {71, 63, 62, 62, 61, 59, 59, 58, 56, 55, 54, 53, 51, 49, 48, 47, 45,
                         44, 43, 42, 40, 38, 37, 36, 34, 33, 32, 31, 30, 29, 28, 27, 26, 19};
    std::vector<uint32_t> band;
    for (int g : greys) band.push_back(Opaque(g, g, g));
    ExpectRows(IDB_HEADER_BACK, band);
    ExpectRows(IDB_HEADER_SEPARATOR, std::vector<uint32_t>(6, Opaque(38, 38, 38)));
}

TEST(SkinPictures, TheRowBitmapsHaveTheirExactColours) {
    // Each row bitmap is 32 rows: a grey-38 line on top, then black for even rows and grey 19 for
    // odd ones.
    std::vector<uint32_t> even(32, Opaque(0, 0, 0)), odd(32, Opaque(19, 19, 19));
    even[0] = odd[0] = Opaque(38, 38, 38);
    ExpectRows(IDB_ROW_EVEN, even);
    ExpectRows(IDB_ROW_ODD, odd);

    // The focus row's colours come from its first column and are pinned only at rows 0, 1, 30 and
    // 31; between them they are checked in shape, and ExpectRows then makes every other column
    // match column 0.
    const DecodedImage focus = Bitmap(IDB_ROW_FOCUS);
    ASSERT_EQ(focus.height, 32);
    std::vector<uint32_t> rows;
    for (int y = 0; y < 32; ++y) rows.push_back(At(focus, 0, y));
    EXPECT_EQ(rows[0], Opaque(215, 90, 81));
    EXPECT_EQ(rows[1], Opaque(198, 27, 14));
    EXPECT_EQ(rows[30], Opaque(115, 7, 7));
    EXPECT_EQ(rows[31], Opaque(8, 8, 8));
    for (int y = 2; y <= 30; ++y) {
        SCOPED_TRACE(y);
        // From row 2 to row 30 no channel may rise over the row above, and red must stay above
        // four times green, as in row 1, where 198 > 4 × 27 = 108.
        for (int shift : {16, 8, 0}) EXPECT_LE((rows[y] >> shift) & 0xFF, (rows[y - 1] >> shift) & 0xFF);
        EXPECT_GT((rows[y] >> 16) & 0xFF, 4 * ((rows[y] >> 8) & 0xFF)) << "stays red";
    }
    ExpectRows(IDB_ROW_FOCUS, rows);
}

// The two map buttons have no hover picture of their own and repeat their normal one, so the hover
// test sees equal brightness for them.
struct ButtonLooks {
    const char* name;
    UINT normal, pressed, hover;
    bool checkMode;  // drawn one pixel higher when pressed, not one right and down
};

const ButtonLooks kButtons[] = {
    {"minimise", IDPNG_MINIMIZE, IDPNG_MINIMIZE_PRESSED, IDPNG_MINIMIZE_HOVER, false},
    {"restore", IDPNG_RESTORE, IDPNG_RESTORE_PRESSED, IDPNG_RESTORE_HOVER, false},
    {"close", IDPNG_CLOSE, IDPNG_CLOSE_PRESSED, IDPNG_CLOSE_HOVER, false},
    {"open folder", IDPNG_OPEN_FOLDER, IDPNG_OPEN_FOLDER_PRESSED, IDPNG_OPEN_FOLDER_HOVER, false},
    {"stop", IDPNG_STOP, IDPNG_STOP_PRESSED, IDPNG_STOP_HOVER, false},
    {"previous", IDPNG_PREV, IDPNG_PREV_PRESSED, IDPNG_PREV_HOVER, false},
    {"back", IDPNG_BACKWARD, IDPNG_BACKWARD_PRESSED, IDPNG_BACKWARD_HOVER, false},
    {"play", IDPNG_PLAY, IDPNG_PLAY_PRESSED, IDPNG_PLAY_HOVER, false},
    {"pause", IDPNG_PAUSE, IDPNG_PAUSE_PRESSED, IDPNG_PAUSE_HOVER, false},
    {"forward", IDPNG_FORWARD, IDPNG_FORWARD_PRESSED, IDPNG_FORWARD_HOVER, false},
    {"next", IDPNG_NEXT, IDPNG_NEXT_PRESSED, IDPNG_NEXT_HOVER, false},
    {"snapshot", IDPNG_SNAPSHOT, IDPNG_SNAPSHOT_PRESSED, IDPNG_SNAPSHOT_HOVER, false},
    {"world map", IDPNG_GOOGLE_MAP, IDPNG_GOOGLE_MAP_PRESSED, IDPNG_GOOGLE_MAP, true},
    {"China map", IDPNG_BAIDU_MAP, IDPNG_BAIDU_MAP_PRESSED, IDPNG_BAIDU_MAP, true},
};

// The button draws its pressed picture shifted by a pixel: what would be cut
// off or left behind by the shift is left empty, so nothing is lost or smeared.
TEST(SkinPictures, PressedPicturesLeaveEmptyTheEdgeTheShiftUncovers) {
    for (const ButtonLooks& b : kButtons) {
        SCOPED_TRACE(b.name);
        const DecodedImage pressed = Png(b.pressed);
        ASSERT_GT(pressed.width, 0);
        // In check mode the top row must be fully clear; otherwise the last row must be, and
        // below, the last column as well.
        for (int x = 0; x < pressed.width; ++x) {
            if (b.checkMode) {
                EXPECT_EQ(Alpha(At(pressed, x, 0)), 0u) << "top row, x " << x;
            } else {
                EXPECT_EQ(Alpha(At(pressed, x, pressed.height - 1)), 0u) << "last row, x " << x;
            }
        }
        if (!b.checkMode) {
            for (int y = 0; y < pressed.height; ++y)
                EXPECT_EQ(Alpha(At(pressed, pressed.width - 1, y)), 0u) << "last column, y " << y;
        }
    }
}

// The button brightens its hover picture itself; a brighter picture would
// come out glaring.
TEST(SkinPictures, HoverPicturesAreNoBrighterThanNormalOnes) {
    for (const ButtonLooks& b : kButtons) {
        SCOPED_TRACE(b.name);
        const DecodedImage normal = Png(b.normal), hover = Png(b.hover);
        ASSERT_FALSE(normal.pixels.empty());
        // Brightness is MeanLight, so a more transparent hover picture counts as darker; the map
        // buttons pass on equality, hover and normal being one picture.
        EXPECT_LE(MeanLight(hover), MeanLight(normal));
        EXPECT_GT(MeanLight(normal), 0.0) << "something is drawn";
    }
}

// Every pixel of the width by height rectangle from (left, top) must be exactly colour; like At it
// checks no bounds, so callers assert the picture's width first.
void ExpectArea(const DecodedImage& image, int left, int top, int width, int height, uint32_t colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) ASSERT_EQ(At(image, x, y), colour) << "at (" << x << ", " << y << ")";
}

// The speed label and the time labels paint their own flat background over
// the pictures; those backgrounds must be the pictures' colour there.
TEST(SkinPictures, LabelsSitOnTheColourTheyPaint) {
    const DecodedImage dial = Png(IDPNG_SPEED_DIAL);
    ASSERT_EQ(dial.width, 160);
    // The speed label's box on the dial spans x 60 to 99 and y 120 to 139, all grey 12.
    ExpectArea(dial, 60, 120, 40, 20, Opaque(12, 12, 12));

    // The labels stand 22 or 23 pixels in from either end of the slider's
    // panel, whichever way the video column's width rounds.
    const DecodedImage panel = Png(IDPNG_SLIDER_BAR);
    ASSERT_EQ(panel.width, 655);
    ExpectArea(panel, 22, 12, 61, 20, Opaque(34, 34, 34));
    // The right label box starts at 572 = 655 − 22 − 61, mirroring the left one at 22; both are 61
    // by 20 at y 12 in grey 34.
    ExpectArea(panel, 572, 12, 61, 20, Opaque(34, 34, 34));

    // The slider (at x 92 or 93) is opaque, so its edges carry the panel's colour.
    for (UINT id : {IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE}) {
        SCOPED_TRACE(id);
        const DecodedImage slider = Bitmap(id);
        ASSERT_EQ(slider.width, 470);
        // The slider's top two rows, bottom two rows (18 and 19) and left two columns must all be
        // grey 34.
        ExpectArea(slider, 0, 0, 470, 2, Opaque(34, 34, 34));
        ExpectArea(slider, 0, 18, 470, 2, Opaque(34, 34, 34));
        ExpectArea(slider, 0, 0, 2, 20, Opaque(34, 34, 34));
    }
    // The panel is grey 34 from x 92 to 562, 471 wide, so a 470-wide slider placed at 92 or 93
    // lands on that colour either way.
    ExpectArea(panel, 92, 12, 471, 20, Opaque(34, 34, 34));
}

// A scroll-bar thumb is drawn from its cell's 3-pixel caps with the middle
// band tiled between them: the band must look the same at every step.
TEST(SkinPictures, ScrollThumbBandsTileWithoutSeams) {
    const DecodedImage skin = Bitmap(IDB_SCROLL_SKIN);
    ASSERT_EQ(skin.width, 117);
    // The skin is a grid of 13-pixel cells: 117 wide is 9 cells and 39 high is 3 rows, one per
    // state; the vertical thumb is cell column 2 (x 26 to 38), the horizontal one cell column 6 (x
    // 78 to 90).
    constexpr int kCell = 13, kVerticalThumb = 2, kHorizontalThumb = 6;
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        const int top = state * kCell;
        for (int i = 0; i < kCell; ++i)
            for (int band = 4; band < kCell - 3; ++band) {
                EXPECT_EQ(At(skin, kVerticalThumb * kCell + i, top + band), At(skin, kVerticalThumb * kCell + i, top + 3));
                EXPECT_EQ(At(skin, kHorizontalThumb * kCell + band, top + i), At(skin, kHorizontalThumb * kCell + 3, top + i));
            }
    }
    // The three looks differ: at rest, under the pointer, dragged.
    const uint32_t middle[] = {At(skin, 2 * kCell + 6, 6), At(skin, 2 * kCell + 6, kCell + 6),
                               At(skin, 2 * kCell + 6, 2 * kCell + 6)};
    // The middle pixel of the vertical thumb, (32, 6) within each state's row of cells, must
    // differ between every two states.
    EXPECT_NE(middle[0], middle[1]);
    EXPECT_NE(middle[1], middle[2]);
    EXPECT_NE(middle[0], middle[2]);
}

// The window turns the needle about (11, 60/7) and takes it as pointing down.
TEST(SkinPictures, TheNeedleHangsDownFromItsPivot) {
    // The pivot's x of 11 is the border between pixels 10 and 11, so pixels 11 − d and 10 + d lie
    // equally far from it: for d 3 they are 8 and 13, centred 2.5 either side of 11; row 8 holds
    // the pivot's height of 60/7, about 8.57, and their alphas may differ by up to 8.
    const DecodedImage needle = Png(IDPNG_NEEDLE);
    ASSERT_EQ(needle.height, 60);
    EXPECT_GT(Alpha(At(needle, 11, 56)), 128u) << "the tip is at the bottom";
    // Pixels 2 and 19 on the tip's row, 9 and 8 pixels either side of column 11, must be clear, so
    // the tip is narrow and centred.
    EXPECT_EQ(Alpha(At(needle, 2, 56)), 0u);
    EXPECT_EQ(Alpha(At(needle, 19, 56)), 0u);
    // The ring is centred on the pivot: alike on both sides of it.
    for (int d : {3, 5, 7})
        EXPECT_NEAR(static_cast<int>(Alpha(At(needle, 11 - d, 8))), static_cast<int>(Alpha(At(needle, 10 + d, 8))), 8)
            << d;
}

}  // namespace
