// The recordings list wrapped in its scroll-bar frame, as the player window
// sets it up: the bars follow the list, a thumb drag scrolls it, and the
// wrapping ends cleanly whichever window or object goes first.

#include <gtest/gtest.h>

#include "skin/SkinListRules.h"
#include "skin/SkinScrollWnd.h"
#include "tests/skin/SkinListTestSupport.h"

namespace ostrel::ui::test {
namespace {

using skin::test::MakeScrollSkin;

// Counts CountedFrame destructions; it is reset in SetUp and again before each destruction case.
int g_framesDeleted = 0;

class CountedFrame : public CSkinScrollWnd {
public:
    // The count shows whether the frame object was deleted and how often, since the test never
    // deletes it itself.
    ~CountedFrame() override { ++g_framesDeleted; }
};

class SkinListFrameTest : public SkinListTestBase {
protected:
    void SetUp() override {
        SkinListTestBase::SetUp();
        skin = MakeScrollSkin();
        g_framesDeleted = 0;
    }
    // The windows go in the base TearDown first, so the skin bitmap is deleted only after nothing
    // draws with it.
    void TearDown() override {
        SkinListTestBase::TearDown();
        DeleteObject(skin);
    }
    void Wrap(int rows) {
        MakeList(220, 955);
        Fill(rows);
        // The frame is allocated with new and never deleted here; the destruction test expects it
        // to delete itself exactly once.
        auto* frame = new CountedFrame;
        ASSERT_TRUE(frame->SkinWindow(list.get(), skin));
        // Only the handle is kept, because the frame object may be gone when the window is looked
        // up later.
        frameWindow = frame->m_hWnd;
        PaintAll();
        Pump();
    }
    CSkinScrollBar* VBar() {
        // FromHandlePermanent returns null once no object is attached to the handle, so VBar
        // yields null for a frame that has ended.
        auto* frame = static_cast<CSkinScrollWnd*>(CWnd::FromHandlePermanent(frameWindow));
        return frame ? &frame->m_wndVScroll : nullptr;
    }

    HBITMAP skin = nullptr;
    HWND frameWindow = nullptr;
};

TEST_F(SkinListFrameTest, TheVerticalBarFollowsTheListAndItsThumbDragScrollsIt) {
    Wrap(10000);
    CSkinScrollBar* bar = VBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    // nMax is rows - 1 = 9999 and nPage is the 28 whole rows per page, so the bar mirrors the
    // list's range.
    EXPECT_EQ(bar->m_scrollInfo.nMax, 9999);
    EXPECT_EQ(bar->m_scrollInfo.nPage, 28u);
    RECT client;
    list->GetClientRect(&client);
    // The list's client loses kCell pixels on the right, the room of the vertical bar.
    EXPECT_EQ(client.right, 220 - skin::test::kCell);

    // Press on the thumb (just below the top arrow) and drag it down 100 pixels.
    const POINT thumb{kListX + 220 - skin::test::kCell + 6, kListY + skin::test::kCell + 3};
    headless->PressMouse(dialog->m_hWnd, thumb);
    headless->MoveMouse(dialog->m_hWnd, POINT{thumb.x, thumb.y + 100});
    Pump();
    const int tracked = bar->m_scrollInfo.nTrackPos;
    EXPECT_GT(tracked, 0);
    // The list's repaint syncs the bar's state; its thumb stays where the pointer put it.
    EXPECT_EQ(bar->m_scrollInfo.nPos, list->GetTopIndex());
    // The list's top index is the pixel offset from SkinThumbScrollPixels for the tracked
    // position, cut to whole rows of kRowHeight.
    EXPECT_EQ(list->GetTopIndex(), SkinThumbScrollPixels(tracked, 0, 9999, 28, 955) / kRowHeight);

    headless->ReleaseMouse(dialog->m_hWnd, POINT{thumb.x, thumb.y + 100});
    Pump();
    // On release the track position goes back to -1, meaning no drag.
    EXPECT_EQ(bar->m_scrollInfo.nTrackPos, -1);
    EXPECT_EQ(bar->m_scrollInfo.nPos, list->GetTopIndex()) << "the release reads the list's position back";
    EXPECT_GT(list->GetTopIndex(), 0);
}

TEST_F(SkinListFrameTest, FewRowsHideTheBarAndGiveTheListTheWholeWidth) {
    Wrap(3);
    ASSERT_NE(VBar(), nullptr);
    EXPECT_FALSE(VBar()->IsWindowVisible());
    RECT client;
    list->GetClientRect(&client);
    EXPECT_EQ(client.right, 220);
    // The dialog's child with kListId is now the frame, so the frame has taken the list's control
    // id.
    EXPECT_EQ(GetDlgItem(dialog->m_hWnd, kListId), frameWindow);
}

TEST_F(SkinListFrameTest, EveryOrderOfDestructionEndsTheFrameOnceAndLeavesNothingBehind) {
    enum class First { ListWindow, FrameWindow, Dialog, ListObject };
    // Each case wraps a fresh list and destroys one thing first: the list window, the frame
    // window, the whole dialog, or the list object.
    for (const First first : {First::ListWindow, First::FrameWindow, First::Dialog, First::ListObject}) {
        SCOPED_TRACE(static_cast<int>(first));
        // The Dialog case leaves no dialog, so one is made again before the next Wrap.
        if (!dialog) {
            dialog = std::make_unique<CWnd>();
            ASSERT_TRUE(dialog->CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 1100}, nullptr, 0));
        }
        Wrap(100);
        g_framesDeleted = 0;
        const HWND listWindow = list->m_hWnd;
        switch (first) {
            case First::ListWindow: DestroyWindow(listWindow); break;
            case First::FrameWindow: DestroyWindow(frameWindow); break;
            case First::Dialog: dialog.reset(); break;
            case First::ListObject: list.reset(); break;
        }
        Pump();
        EXPECT_FALSE(IsWindow(listWindow));
        EXPECT_FALSE(IsWindow(frameWindow));
        // Whatever goes first, both windows end and the frame object is deleted exactly once.
        EXPECT_EQ(g_framesDeleted, 1);
        if (list) {
            // A surviving list object must drop its handle once its window is gone.
            EXPECT_EQ(list->m_hWnd, nullptr);
        }
        // The list is reset so the next case's Wrap makes a new one.
        list.reset();
    }
}

}  // namespace
}  // namespace ostrel::ui::test
