// The application's end. AfxWinMain shuts the window layer down right after
// ExitInstance; the video bridge that main installed must be gone by then,
// with the work it handed to the UI thread done, since work posted after the
// shutdown is never run nor freed.

#include <gtest/gtest.h>

#include <memory>

#include "app/MyQuorvelApp.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace {

TEST(AppExit, TheVideoBridgeGoesAndItsLastWorkRunsBeforeTheWindowLayerShutsDown) {
    ostrel::ui::test::InstallHeadlessBackend();
    ASSERT_TRUE(ostrel::media::InstallWindowLayerBridge());
    const std::weak_ptr<ostrel::media::IWindowBridge> bridge = ostrel::media::GetWindowBridge();

    theApp.ExitInstance();

    EXPECT_TRUE(bridge.expired());
    EXPECT_FALSE(ostrel::ui::core::HasPendingWork()) << "work of the bridge left for the shutdown";
    ostrel::ui::core::ShutdownWindowLayer();
}

}  // namespace
