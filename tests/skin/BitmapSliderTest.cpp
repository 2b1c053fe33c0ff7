// The bitmap slider as the player window sets it up: a 470 x 20 progress bar
// with margins 2, 3, 2, 0 over the range 0 to 100, driven by synthetic input.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/core/MessageLoop.h"
#include "skin/BitmapSlider.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinFixtures.h"

using namespace ostrel::ui;
using namespace ostrel::ui::test;

namespace {

// Both bitmap ids are registered in SetUp as solid 470 by 20 bitmaps; kMissingId is never
// registered, so loading it fails.
constexpr UINT kChannelId = 160;
constexpr UINT kActiveId = 159;
constexpr UINT kMissingId = 4999;
constexpr int kSliderId = 1008;
// The channel and active colours differ so a single screen pixel tells which part of the slider it
// shows.
constexpr uint32_t kChannelRgb = 0x303030;
constexpr uint32_t kActiveRgb = 0xC83C3C;
// Control-relative x values become window coordinates by adding this point.
constexpr POINT kAt{20, 50};  // the slider's place in the window

using Notice = std::tuple<UINT, WPARAM, LPARAM>;

class BitmapSliderTest : public UiTest {
protected:
    // The bitmaps must be registered before SetBitmapChannel loads them, and the static must exist
    // under kSliderId before SubclassDlgItem looks it up; SetUp ends by pumping and clearing the
    // recorder so each test sees only the notices its own input causes.
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        RegisterBmp(kChannelId, 470, 20, Solid(470, 20, kChannelRgb));
        RegisterBmp(kActiveId, 470, 20, Solid(470, 20, kActiveRgb));
        top = Top(0, 0, 640, 200);
        // A static of the dialog template, subclassed as the player window does.
        CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, kAt.x, kAt.y, 100, 10, top,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSliderId)), nullptr, nullptr);
        ASSERT_TRUE(slider.SubclassDlgItem(kSliderId, CWnd::FromHandle(top)));
        // This resizes the 100 by 10 static to the bitmap's 470 by 20, as the first test checks.
        ASSERT_TRUE(slider.SetBitmapChannel(kChannelId, kActiveId, FALSE));
        slider.DrawFocusRect(FALSE);
        slider.SetRange(0, 100);
        slider.SetPos(0);
        // Left 2, top 3, right 2, bottom 0 leave a track from pixel 2 to pixel 468: 466 pixels for
        // positions 0 to 100.
        slider.SetMargin(2, 3, 2, 0);
        Pump();
        Rec().Clear();
    }

    // The notices the parent has handled, in order.
    std::vector<Notice> Notices() const {
        // Keeps only the two position messages handled by the top window, in order, with wParam
        // the control id and lParam the position.
        std::vector<Notice> out;
        for (const Logged& l : Recorder::Instance().log) {
            if (l.hwnd == top && (l.message == WM_POSITION_UPDATE || l.message == WM_POSITION_CHOSEN))
                out.emplace_back(l.message, l.wParam, l.lParam);
        }
        return out;
    }
    static Notice Update(int pos) { return {WM_POSITION_UPDATE, kSliderId, pos}; }
    static Notice Chosen(int pos) { return {WM_POSITION_CHOSEN, kSliderId, pos}; }

    // y 10 is the middle row of the 20-pixel control, where both input and pixel reads land.
    POINT OnSlider(int x) const { return POINT{kAt.x + x, kAt.y + 10}; }
    // Each input is followed by Pump so it is handled before the test reads the position or the
    // notices.
    void Press(int x) {
        headless->PressMouse(top, OnSlider(x));
        Pump();
    }
    void Move(int x) {
        headless->MoveMouse(top, OnSlider(x));
        Pump();
    }
    void Release(int x) {
        headless->ReleaseMouse(top, OnSlider(x));
        Pump();
    }
    void Key(int vk) {
        headless->TypeKey(top, vk);
        Pump();
    }
    uint32_t SliderPixel(int x) { return Pixel(top, kAt.x + x, kAt.y + 10); }
    // The first pixel of the plain channel, read from the screen.
    int ShownBoundary() {
        for (int x = 0; x < 470; ++x) {
            if (SliderPixel(x) == kChannelRgb) return x;
        }
        return 470;
    }

    HWND top = nullptr;
    CBitmapSlider slider;
};

TEST_F(BitmapSliderTest, SettingTheChannelSizesTheControlAndAMissingPictureFails) {
    RECT client;
    slider.GetClientRect(&client);
    EXPECT_EQ(client.right, 470);
    EXPECT_EQ(client.bottom, 20);

    CBitmapSlider other;
    HWND h = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | SS_NOTIFY, 0, 0, 30, 10, top,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
    ASSERT_TRUE(other.SubclassWindow(h));
    // A missing id fails whichever of the two pictures it stands for.
    EXPECT_FALSE(other.SetBitmapChannel(kMissingId, kActiveId, FALSE));
    EXPECT_FALSE(other.SetBitmapChannel(kChannelId, kMissingId, FALSE));
    other.GetClientRect(&client);
    EXPECT_EQ(client.right, 30) << "a failed set-up leaves the control as it was";
}

TEST_F(BitmapSliderTest, AFailedChannelChangeKeepsTheChannelShown) {
    slider.SetPos(50);
    Pump();
    // At position 50 the boundary is pixel 235, inside the control, so a failed call that dropped
    // either bitmap would move it or change the colour just left of it.
    const int boundary = ShownBoundary();
    ASSERT_GT(boundary, 0);
    ASSERT_LT(boundary, 470);
    for (const auto& [channel, active] : {std::pair{kMissingId, kActiveId}, std::pair{kChannelId, kMissingId}}) {
        EXPECT_FALSE(slider.SetBitmapChannel(channel, active, FALSE));
        slider.Invalidate();
        Pump();
        EXPECT_EQ(ShownBoundary(), boundary) << channel << " " << active;
        EXPECT_EQ(SliderPixel(boundary - 1), kActiveRgb);
    }
}

TEST_F(BitmapSliderTest, PositionsAndPixelsMapBothWaysWithTruncation) {
    struct Case {
        int pos;
        int pixel;
    };
    // The shown pixel is 2 + 466 × pos / 100, truncated: position 1 gives 6.66, so 6, position 3
    // gives 15.98, so 15, and position 50 gives 235.
    for (const Case c : {Case{0, 2}, Case{1, 6}, Case{3, 15}, Case{50, 235}, Case{100, 468}}) {
        SCOPED_TRACE(c.pos);
        slider.SetPos(c.pos);
        Pump();
        EXPECT_EQ(ShownBoundary(), c.pixel);
    }
    struct Click {
        int x;
        int pos;
    };
    // The reverse is (x − 2) × 100 / 466, truncated and held to the range: x 6 gives 0.86, so 0; x
    // 467 gives 99.8, so 99; x 469 gives just over 100, held at 100; x 1 lies left of the track
    // and gives 0. Each click starts from 70 so a change shows.
    for (const Click c : {Click{1, 0}, Click{6, 0}, Click{235, 50}, Click{467, 99}, Click{469, 100}}) {
        SCOPED_TRACE(c.x);
        slider.SetPos(70);
        Press(c.x);
        Release(c.x);
        EXPECT_EQ(slider.GetPos(), c.pos);
    }
    Press(200);
    // A drag far outside the control is held at the range's ends.
    Move(1000);
    EXPECT_EQ(slider.GetPos(), 100) << "a drag past the right end";
    Move(-300);
    EXPECT_EQ(slider.GetPos(), 0) << "and past the left end";
    Release(-300);
}

TEST_F(BitmapSliderTest, TheMousePostsUpdatesForNewPixelsAndAChoiceOnRelease) {
    // The expected notices call for an update whenever the pointer's pixel differs from the one
    // showing the position: the press at 235 goes from 0 to 50, the move to 236 posts again though
    // 50 stays, and the move back to 235, the pixel of 50, posts nothing.
    Press(235);
    Move(236);  // another pixel, the same position
    Move(235);  // back onto the position's own pixel
    Release(235);
    EXPECT_EQ(Notices(), (std::vector<Notice>{Update(50), Update(50), Chosen(50)}));

    Rec().Clear();
    slider.SetPos(0);
    Press(1);  // held within the track: the pixel of position 0
    Release(1);
    EXPECT_EQ(Notices(), (std::vector<Notice>{Chosen(0)}));

    Rec().Clear();
    // (600, 150) lies outside the slider, which covers x 20 to 489 and y 50 to 69, so the position
    // stays 0 until the release.
    headless->PressMouse(top, POINT{600, 150});  // down outside the control
    Pump();
    Release(300);
    EXPECT_EQ(Notices(), (std::vector<Notice>{Chosen(0)})) << "a release alone still posts the choice";
}

TEST_F(BitmapSliderTest, KeysMoveByTheirStepsWithinTheRangeAndEachPostsAChoice) {
    struct Case {
        int min, max, start;
        int vk;
        int pos;
    };
    // Page Up and Page Down move by 20 and stop at the range (10 goes to 0, 90 to 100), Home and
    // End jump to the ends, Left and Right move by 1, and a key that cannot move still posts a
    // choice of the unchanged position.
    const Case cases[] = {
        {0, 100, 10, VK_PRIOR, 0},  {0, 100, 50, VK_PRIOR, 30}, {0, 100, 90, VK_NEXT, 100},
        {0, 100, 50, VK_END, 100},  {0, 100, 50, VK_HOME, 0},   {0, 100, 5, VK_LEFT, 4},
        {0, 100, 0, VK_UP, 0},      {0, 100, 5, VK_RIGHT, 6},   {0, 100, 100, VK_DOWN, 100},
        {50, 10, 50, VK_END, 50},  // End takes the larger end, unclamped
    };
    // The slider needs the keyboard focus for typed keys to reach it.
    slider.SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.vk << " from " << c.start);
        slider.SetRange(c.min, c.max);
        slider.SetPos(c.start);
        Rec().Clear();
        Key(c.vk);
        EXPECT_EQ(slider.GetPos(), c.pos);
        EXPECT_EQ(Notices(), (std::vector<Notice>{Chosen(c.pos)}));
    }
    slider.SetRange(0, 100);
    Rec().Clear();
    Key(VK_SPACE);
    EXPECT_TRUE(Notices().empty()) << "other keys are left alone";
}

TEST_F(BitmapSliderTest, DisabledItShowsThePlainChannelAndIgnoresClicksAndKeys) {
    slider.SetPos(50);
    slider.SetFocus();
    slider.Enable(FALSE);
    Pump();
    // A boundary of 0 means the first pixel is already channel-coloured: no active part is drawn
    // though the position is 50.
    EXPECT_EQ(ShownBoundary(), 0);
    Press(300);
    Release(300);
    Key(VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BitmapSliderTest, WithoutMouseInputClicksDoNothingButKeysStillMove) {
    slider.SetPos(50);
    // Only mouse input is turned off; the control stays enabled and keeps the focus it is given.
    slider.EnableMouseInput(FALSE);
    Press(300);
    Release(300);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_TRUE(Notices().empty());
    slider.SetFocus();
    Key(VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 51);
    EXPECT_EQ(Notices(), (std::vector<Notice>{Chosen(51)}));
}

TEST_F(BitmapSliderTest, DisablingDuringADragReleasesTheCaptureAndTheReleaseDoesNothing) {
    // The press at 100 maps to 98 × 100 / 466 = 21.03, so position 21 and one update, the only
    // notice the test expects.
    Press(100);
    ASSERT_EQ(GetCapture(), slider.m_hWnd);
    slider.Enable(FALSE);
    EXPECT_EQ(GetCapture(), nullptr);
    // With the capture gone, the move and release post nothing, and enabling again afterwards does
    // not bring the drag back.
    Move(300);
    Release(300);
    EXPECT_EQ(Notices(), (std::vector<Notice>{Update(21)}));
    slider.Enable(TRUE);
    Move(350);
    EXPECT_EQ(Notices().size(), 1u) << "re-enabling does not resume the drag";
}

TEST_F(BitmapSliderTest, ADragThatLosesTheCaptureIsOver) {
    // A second child that one way takes the capture to.
    HWND other = Child(top, 2, RECT{0, 150, 50, 190});
    struct Way {
        const char* name;
        std::function<void()> loseCapture;
    };
    const Way ways[] = {
        {"another window takes the capture", [&] { SetCapture(other); }},
        {"the window loses the focus", [&] { headless->Focus(top, false); }},
        {"the pointer grab is broken", [&] { headless->BreakGrab(top); }},
        {"a modal loop begins", [&] { RunModalLoop([] { return false; }); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        headless->Focus(top, true);
        slider.SetPos(0);
        Press(100);
        ASSERT_EQ(GetCapture(), slider.m_hWnd);
        way.loseCapture();
        // Clears whatever capture the way left behind, so the next round starts with none held.
        ReleaseCapture();
        Rec().Clear();
        Move(300);
        Move(320);
        EXPECT_TRUE(Notices().empty()) << "no seek after the drag ended";
        // The press at 100 set position 21 before the capture was lost; neither later move changes
        // it.
        EXPECT_EQ(slider.GetPos(), 21);
        // Lets go of the button so the next round presses afresh.
        Release(320);
    }
}

TEST_F(BitmapSliderTest, AnEmptyRangeOrATrackWithoutLengthMapsEverythingToTheStart) {
    struct Case {
        int min, max;
        int left, right;  // margins
        int pixel;        // where every position is shown
        int afterDrag;
    };
    // In the first case the range 5..5 is empty and the position shows at the left margin, pixel
    // 2; in the second the margins add up to 600, more than the 470-pixel control, so it shows at
    // pixel 300; in the third both margins are 235, so the track starts and ends at pixel 235.
    const Case cases[] = {
        {5, 5, 2, 2, 2, 5},
        {0, 100, 300, 300, 300, 0},
        // The track is the one pixel that already shows the position: a drag changes nothing.
        {0, 100, 235, 235, 235, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " margins " << c.left << "," << c.right);
        slider.SetRange(c.min, c.max);
        // Top 3 and bottom 0 stay as in SetUp; only the side margins change.
        slider.SetMargin(c.left, 3, c.right, 0);
        slider.SetPos(c.max);
        Pump();
        EXPECT_EQ(ShownBoundary(), c.pixel);
        Press(400);
        Move(10);
        Release(10);
        EXPECT_EQ(slider.GetPos(), c.afterDrag);
    }
}

// The player sets no thumb; the slider still keeps a thumb's grip where the mouse took it.
class ThumbSlider : public CBitmapSlider {
public:
    // Fills the base class's thumb members directly; 10 by 20 matches the thumb bitmap the test
    // registers.
    void SetThumb(UINT id) {
        m_bmThumb.LoadBitmap(id);
        m_nThumbWidth = 10;
        m_nThumbHeight = 20;
        m_bThumb = TRUE;
    }
};

TEST_F(BitmapSliderTest, AThumbTakenOffCentreMovesWithoutJumping) {
    constexpr UINT kThumbId = 4998;
    constexpr uint32_t kThumbRgb = 0xF0F0F0;
    RegisterBmp(kThumbId, 10, 20, Solid(10, 20, kThumbRgb));
    ThumbSlider thumbed;
    // This slider sits 40 pixels below the first, so its middle row is at kAt.y + 50; at position
    // 0 its thumb covers pixels 0 to 9, centred at 5.
    HWND h = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, kAt.x, kAt.y + 40, 10, 10, top,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(9)), nullptr, nullptr);
    ASSERT_TRUE(thumbed.SubclassWindow(h));
    ASSERT_TRUE(thumbed.SetBitmapChannel(kChannelId, kActiveId, FALSE));
    thumbed.SetThumb(kThumbId);
    Pump();
    EXPECT_EQ(Pixel(top, kAt.x + 9, kAt.y + 50), kThumbRgb) << "position 0: the thumb's centre at 5";
    EXPECT_EQ(Pixel(top, kAt.x + 10, kAt.y + 50), kChannelRgb);

    // Taken 3 pixels right of its centre, it stays put, then follows the mouse with that offset.
    headless->PressMouse(top, POINT{kAt.x + 8, kAt.y + 50});
    Pump();
    // The press at 8 falls within the thumb, so the slider keeps a 3-pixel grip instead of jumping
    // the centre to 8.
    EXPECT_EQ(thumbed.GetPos(), 0);
    // With the grip kept, the centre follows the mouse 3 pixels behind, at 105; 460 is the
    // 470-pixel width less the thumb's 10.
    headless->MoveMouse(top, POINT{kAt.x + 108, kAt.y + 50});
    Pump();
    EXPECT_EQ(thumbed.GetPos(), 21) << "centre at 105: (105 - 5) / 460 of the range";
    headless->ReleaseMouse(top, POINT{kAt.x + 108, kAt.y + 50});
    Pump();
}

}  // namespace
