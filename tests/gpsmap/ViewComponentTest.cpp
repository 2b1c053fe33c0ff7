// The view component: what it passes to the controller, and which window
// messages it handles.

#include "gpsmap/ViewComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gpsmap/FakeWebView.h"

namespace ostrel::test {
namespace {

// FakeController records each call it gets as a string in calls. Because the component is built
// from that controller and its view, construction alone already logs one call.
class ViewComponentTest : public ::testing::Test {
protected:
    WebCalls calls;
    // Members are built in declaration order: calls, then controller, then component, each using
    // the one before it.
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>(calls);
    ViewComponent component{controller, controller->view};
};

TEST_F(ViewComponentTest, ANewComponentPassesAnEmptyRectangle) {
    // The component's default bounds, all zero, reach the controller as soon as it is constructed.
    EXPECT_EQ(calls.calls, std::vector<std::string>{"bounds 0,0,0,0"});
}

TEST_F(ViewComponentTest, BoundsArePassedUnchangedAtRatioAndScaleOne) {
    // ApplyBounds forwards m_bounds. At ratio and scale one, the figures arrive as set and the
    // field keeps them.
    component.m_bounds = RECT{1088, 85, 1696, 890};
    component.ApplyBounds();
    EXPECT_EQ(calls.calls.back(), "bounds 1088,85,1696,890");
    EXPECT_EQ(component.m_bounds.right, 1696);
}

TEST_F(ViewComponentTest, MessagesAndWhatTheyDo) {
    struct Case {
        UINT message;
        WPARAM wParam;
        bool handled;
        const char* call;  // the controller call it makes, null for none
    };
    // SC_MINIMIZE | 1 makes no call, so wParam is not masked. System commands stay unhandled even
    // when they make a call, while WM_MOVE and WM_MOVING report handled.
    const Case cases[] = {
        {WM_SYSCOMMAND, SC_MINIMIZE, false, "visible 0"},
        {WM_SYSCOMMAND, SC_MINIMIZE | 1, false, nullptr},  // the whole value is compared
        {WM_SYSCOMMAND, SC_RESTORE, false, "visible 1"},
        {WM_SYSCOMMAND, SC_CLOSE, false, nullptr},
        {WM_MOVE, 0, true, "notify-moved"},
        {WM_MOVING, 0, true, "notify-moved"},
        {WM_LBUTTONDOWN, 0, false, nullptr},
        {WM_SIZE, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        calls.calls.clear();
        LRESULT result = 12345;
        EXPECT_EQ(component.OnWindowMessage(nullptr, c.message, c.wParam, 0, &result), c.handled)
            << std::hex << c.message << " " << c.wParam;
        EXPECT_EQ(result, 12345) << "the result is never written";
        EXPECT_EQ(calls.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << std::hex << c.message << " " << c.wParam;
    }
}

// The base declines WM_MOVE, which ViewComponent handles, and leaves the result at 7.
TEST(ComponentBaseTest, HandlesNothing) {
    ComponentBase base;
    LRESULT result = 7;
    EXPECT_FALSE(base.OnWindowMessage(nullptr, WM_MOVE, 0, 0, &result));
    EXPECT_EQ(result, 7);
}

}  // namespace
}  // namespace ostrel::test
