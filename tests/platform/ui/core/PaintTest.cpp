/*
 * Tests painting in the window layer: when WM_PAINT, WM_ERASEBKGND and WM_NCPAINT arrive, in what
 * order parent and child paint, which pixels a paint or a window DC may touch, and when the
 * backend's native window is presented. Most tests install a WM_PAINT handler through PaintsIn,
 * which fills the whole client area in one colour. They then make areas invalid and Pump. Finally
 * they read both the recorder and the composed pixels, which Pixel returns in the top-level
 * window's coordinates. The native window's presents count and lastDirty rectangle show what
 * reached the screen.
 */
#include <gmock/gmock.h>

#include "platform/ui/gdi/Gdi.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

// Each colour is given twice: as a COLORREF for the GDI calls and as the pixel value that Pixel
// and the backend report.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr uint32_t kRedPixel = 0xFF0000;
constexpr uint32_t kBluePixel = 0x0000FF;

class PaintTest : public UiTest {
protected:
    // Paints its whole client area in one colour in WM_PAINT, keeping the
    // paint's clip box in `clipBox` when given.
    void PaintsIn(HWND h, COLORREF colour, RECT* clipBox = nullptr) {
        // The hook copies clipBox as a pointer and writes through it on every later WM_PAINT, so
        // the RECT must outlive the hook.
        Hook(h, [colour, clipBox](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            RECT r;
            GetClientRect(w, &r);
            FillSolidRect(dc, &r, colour);
            // The clip box is read while the DC still carries the paint's clip, after the fill.
            if (clipBox) GetClipBox(dc, clipBox);
            EndPaint(w, &ps);
            return 0;
        });
    }
};

TEST_F(PaintTest, RedrawWithUpdateNowErasesAndPaintsBeforeItReturns) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{10, 10, 60, 60});
    Pump();
    PaintsIn(c, kRed);
    Rec().Clear();
    RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The erase is sent from inside BeginPaint in the child's WM_PAINT handler, so the recorder
    // sees WM_PAINT come in first.
    EXPECT_THAT(Rec().MessagesOf(c, {WM_ERASEBKGND, WM_PAINT}), ElementsAre(WM_PAINT, WM_ERASEBKGND));
    EXPECT_EQ(Pixel(top, 10, 10), kRedPixel);
    // The child spans 10..59 in top coordinates because its right edge of 60 is exclusive, so 59
    // is red and 60 is not.
    EXPECT_EQ(Pixel(top, 59, 59), kRedPixel);
    EXPECT_NE(Pixel(top, 60, 60), kRedPixel);
    Rec().Clear();
    Pump();
    // RDW_UPDATENOW left no invalid area behind.
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 0) << "nothing left to paint";
}

TEST_F(PaintTest, EraseComesFirstInsideBeginPaintAndOnlyWhenAsked) {
    HWND top = Top();
    Pump();
    std::vector<std::pair<UINT, BOOL>> seen;
    Hook(top, [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) {
            seen.emplace_back(m, TRUE);
            return 1;
        }
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            seen.emplace_back(m, ps.fErase);
            EndPaint(w, &ps);
            return 0;
        }
        return std::nullopt;
    });
    // Without erase, BeginPaint sends no WM_ERASEBKGND and sets fErase to FALSE.
    InvalidateRect(top, nullptr, FALSE);
    Pump();
    InvalidateRect(top, nullptr, TRUE);
    InvalidateRect(top, nullptr, FALSE);  // the erase flag stays set
    Pump();
    // The second round erases once. Because the hook returned 1 from WM_ERASEBKGND, BeginPaint
    // then reports fErase as FALSE.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, BOOL>>{{WM_PAINT, FALSE}, {WM_ERASEBKGND, TRUE}, {WM_PAINT, FALSE}}));
}

TEST_F(PaintTest, InvalidationReachesCoveredChildrenUnlessTheParentClipsThem) {
    struct Case {
        DWORD parentStyle;
        bool childPainted;
    };
    // The same layout runs twice. Without WS_CLIPCHILDREN, the parent's invalid area reaches the
    // child under it; with it, only the parent paints. The child at 150..190 lies outside the
    // invalid 0..100 square in both cases.
    for (const Case k : {Case{WS_CHILD | WS_VISIBLE, true}, Case{WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, false}}) {
        HWND top = Top();
        HWND p = Child(top, 1, RECT{0, 0, 200, 200}, k.parentStyle);
        HWND covered = Child(p, 2, RECT{10, 10, 50, 50});
        HWND elsewhere = Child(p, 3, RECT{150, 150, 190, 190});
        Pump();
        Rec().Clear();
        RECT r{0, 0, 100, 100};
        InvalidateRect(p, &r, TRUE);
        Pump();
        EXPECT_EQ(Rec().Count(p, WM_PAINT), 1);
        EXPECT_EQ(Rec().Count(covered, WM_PAINT), k.childPainted ? 1 : 0);
        EXPECT_EQ(Rec().Count(elsewhere, WM_PAINT), 0);
        if (k.childPainted) {
            // The first WM_PAINT recorded anywhere belongs to the parent.
            EXPECT_EQ(Rec().Sequence({WM_PAINT}).front().first, p) << "parent first";
        }
        // Destroying the top gives the next case fresh windows.
        DestroyWindow(top);
    }
}

TEST_F(PaintTest, ParentIsPaintedBeforeItsChildrenAndChildrenDrawOnTop) {
    HWND top = Top();
    HWND p = Child(top, 1, RECT{0, 0, 100, 100});
    HWND c = Child(p, 2, RECT{20, 20, 40, 40});
    PaintsIn(p, kBlue);
    PaintsIn(c, kRed);
    Rec().Clear();
    Pump();
    auto order = Rec().Sequence({WM_PAINT});
    // Index of the window's first WM_PAINT in the recorded order, or order.size() if it has none.
    auto pos = [&](HWND h) { return std::find(order.begin(), order.end(), std::make_pair(h, WM_PAINT)) - order.begin(); };
    EXPECT_LT(pos(top), pos(p));
    EXPECT_LT(pos(p), pos(c));
    // 5,5 lies only in p and 25,25 lies in c, so blue and red together show that the child drew
    // over its parent.
    EXPECT_EQ(Pixel(top, 5, 5), kBluePixel);
    EXPECT_EQ(Pixel(top, 25, 25), kRedPixel);
}

TEST_F(PaintTest, WindowDCsAreClippedToTheVisibleClientAreaAndReadBack) {
    HWND top = Top();
    HWND p = Child(top, 1, RECT{10, 10, 110, 110}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND c = Child(p, 2, RECT{0, 0, 20, 20});
    HWND partly = Child(p, 3, RECT{90, 90, 130, 130});
    Pump();
    HDC dc = GetDC(p);
    RECT all{-50, -50, 500, 500};
    // The rectangle reaches far past p, so the pixels drawn show the DC's clip: p's client area,
    // 10..110 in top coordinates, minus its child c.
    FillSolidRect(dc, &all, kRed);
    ReleaseDC(p, dc);
    EXPECT_EQ(Pixel(top, 9, 9), 0u) << "outside the window";
    EXPECT_EQ(Pixel(top, 50, 50), kRedPixel);
    // c sits at 0..20 in p, which is 10..30 in top coordinates, and p has WS_CLIPCHILDREN.
    EXPECT_NE(Pixel(top, 15, 15), kRedPixel) << "a child is clipped out";
    dc = GetDC(partly);
    FillSolidRect(dc, &all, kBlue);
    ReleaseDC(partly, dc);
    // partly spans 100..140 in top coordinates, but its DC is cut at p's right and bottom edges,
    // at 110.
    EXPECT_EQ(Pixel(top, 109, 109), kBluePixel);
    EXPECT_EQ(Pixel(top, 111, 111), 0u) << "clipped to the parent's client area";
    EXPECT_GE(headless->Native(top)->presents, 2);
    // Pixels read back through a DC, as image buttons copy their parent's background.
    dc = GetDC(c);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 5, 5);
    HGDIOBJ old = SelectObject(mem, bmp);
    HDC parentDc = GetDC(p);
    // Source 40,40 in p is 50,50 in top, which the first fill made red.
    BitBlt(mem, 0, 0, 5, 5, parentDc, 40, 40, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 2, 2), kRed);
    ReleaseDC(p, parentDc);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(c, dc);
}

TEST_F(PaintTest, APaintThatLeavesItsAreaAsItWasSendsNothingToTheScreen) {
    HWND top = Top();
    HWND label = Child(top, 1, RECT{10, 10, 60, 30});
    PaintsIn(label, kRed);
    Pump();
    const int presents = headless->Native(top)->presents;

    Rec().Clear();
    InvalidateRect(label, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Rec().Count(label, WM_PAINT), 1) << "the paint itself still comes";
    // Painting the same colour again leaves the composed pixels unchanged, so nothing is
    // presented.
    EXPECT_EQ(headless->Native(top)->presents, presents) << "the same pixels again";

    PaintsIn(label, kBlue);
    InvalidateRect(label, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(top, 10, 10), kBluePixel);
    EXPECT_EQ(headless->Native(top)->presents, presents + 1);
    // The presented dirty rectangle is exactly the label, 10,10 to 60,30, not the whole window.
    const RECT dirty = headless->Native(top)->lastDirty;
    EXPECT_EQ(dirty.left, 10);
    EXPECT_EQ(dirty.top, 10);
    EXPECT_EQ(dirty.right, 60);
    EXPECT_EQ(dirty.bottom, 30);
}

TEST_F(PaintTest, BordersArePaintedAroundTheClientArea) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{10, 10, 50, 50}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    PaintsIn(top, kBlue);
    PaintsIn(c, kRed);
    Pump();
    // c spans 10..50 with a one-pixel border. 9,9 is the top's blue, 10,10 and 49,30 are border
    // pixels left at 0, and 11,11 is the first client pixel.
    EXPECT_EQ(Pixel(top, 9, 9), kBluePixel);
    EXPECT_EQ(Pixel(top, 10, 10), 0u) << "the border";
    EXPECT_EQ(Pixel(top, 49, 30), 0u);
    EXPECT_EQ(Pixel(top, 11, 11), kRedPixel) << "the client area starts inside it";
    EXPECT_EQ(Rec().Count(c, WM_NCPAINT), 1);
}

TEST_F(PaintTest, HiddenAndRedrawDisabledWindowsAreNotPainted) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10}, WS_CHILD);
    Pump();
    Rec().Clear();
    InvalidateRect(c, nullptr, TRUE);
    Pump();
    // c lacks WS_VISIBLE, so its invalid area brings no paint until it is shown.
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 0);
    ShowWindow(c, SW_SHOW);
    Pump();
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 1);
    SendMessage(c, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(c, nullptr, TRUE);
    Pump();
    // With redraw off the invalidation is not painted, so the count stays at the 1 from showing.
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 1);
    SendMessage(c, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(c, nullptr, TRUE);
    // UpdateWindow paints at once, without a Pump.
    UpdateWindow(c);
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 2);
}

TEST_F(PaintTest, AHandlerThatNeverValidatesIsNotAskedForever) {
    HWND top = Top();
    Hook(top, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) return 0;  // no BeginPaint
        return std::nullopt;
    });
    Rec().Clear();
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    // The hook never calls BeginPaint, so the area stays invalid, yet this Pump still sends only
    // one WM_PAINT.
    EXPECT_EQ(Rec().Count(top, WM_PAINT), 1);
}

// Two small areas far apart: the paint may touch only them, not everything
// between, or a child standing between them (not invalidated, so not
// repainted) would be painted over by its parent.
TEST_F(PaintTest, APaintDrawsOnlyInsideTheUpdateRegionNotItsBoundingBox) {
    HWND top = Top();
    HWND between = Child(top, 1, RECT{100, 100, 140, 140});
    PaintsIn(between, kRed);
    Pump();
    RECT clipBox{};
    PaintsIn(top, kBlue, &clipBox);
    RECT left{0, 0, 20, 20};
    RECT right{300, 250, 320, 270};
    InvalidateRect(top, &left, TRUE);
    InvalidateRect(top, &right, TRUE);
    Rec().Clear();
    Pump();
    // between lies outside both invalid areas, so it gets no paint of its own.
    EXPECT_EQ(Rec().Count(between, WM_PAINT), 0);
    EXPECT_EQ(Pixel(top, 10, 10), kBluePixel);
    EXPECT_EQ(Pixel(top, 310, 260), kBluePixel);
    EXPECT_EQ(Pixel(top, 120, 120), kRedPixel) << "the child between the two areas is not painted over";
    EXPECT_EQ(Pixel(top, 200, 50), 0u) << "nor is the parent outside them";
    // The clip box is the bounding box of both areas, 0,0 to 320,270, although drawing is limited
    // to the two areas themselves.
    EXPECT_EQ(clipBox.left, 0);
    EXPECT_EQ(clipBox.bottom, 270) << "the clip box still bounds the whole update region";
}

TEST_F(PaintTest, MovingAChildRepaintsWhereItWasAndWhereItIs) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 20, 20});
    Pump();
    Rec().Clear();
    MoveWindow(c, 50, 50, 20, 20, TRUE);
    Pump();
    // Moving with repaint invalidates the old spot in the parent and the child at its new place,
    // once each.
    EXPECT_EQ(Rec().Count(top, WM_PAINT), 1);
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 1);
    Rec().Clear();
    // Moving without repaint leaves no invalid area, so neither window paints.
    MoveWindow(c, 60, 60, 20, 20, FALSE);
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_PAINT), 0);
    EXPECT_EQ(Rec().Count(c, WM_PAINT), 0);
}

}  // namespace
}  // namespace ostrel::ui::test
