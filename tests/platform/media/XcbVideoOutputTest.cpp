// The video's X window on displays of every depth a user may have: each case
// starts an X server of its own (Xvfb) at its depth, shows a frame of the
// SMPTE bars clip through the frame store, and reads the screen's pixels back
// through the visual's masks.

#include "platform/media/x11/XcbVideoOutput.h"

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/GstFilterGraph.h"
#include "platform/media/MediaLog.h"
#include "platform/media/VideoFrameStore.h"
#include "tests/platform/media/MediaFixtures.h"

namespace ostrel::media {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kTolerance = 24;
// The top bars of SMPTE bars, left to right, 75 % colours (red, green, blue).
constexpr int kBars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                             {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};

std::mutex g_logMutex;
std::vector<std::string> g_logLines;
void CollectLogLine(const char* line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.emplace_back(line);
}

// An Xvfb of the test's own at the given depth; empty name when it failed.
class CPrivateXvfb {
public:
    explicit CPrivateXvfb(int depth) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        const std::string screen = "640x480x" + std::to_string(depth);
        const std::string displayFd = std::to_string(fds[1]);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            // Its notes on display numbers already taken are of no interest.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) {
            m_name = ":" + number;
        }
    }
    ~CPrivateXvfb() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// The first frame of a clip, decoded.
GstSample* FirstFrame(const std::string& path) {
    gchar* description = g_strdup_printf("filesrc location=\"%s\" ! decodebin ! appsink name=sink", path.c_str());
    GstElement* pipeline = gst_parse_launch(description, nullptr);
    g_free(description);
    if (pipeline == nullptr) {
        return nullptr;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    GstSample* sample = gst_app_sink_pull_preroll(GST_APP_SINK(sink));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return sample;
}

// The test's own connection to the display: the host window and the screen.
class CScreen {
public:
    explicit CScreen(const std::string& name) : m_connection(xcb_connect(name.c_str(), nullptr)) {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~CScreen() { xcb_disconnect(m_connection); }
    bool IsOpen() const { return xcb_connection_has_error(m_connection) == 0; }

    // A mapped window over the screen's top left corner, of the root's visual.
    uint32_t MakeWindow(uint32_t background) {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t values[] = {background, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, window);
        RoundTrip();
        return window;
    }
    void Destroy(uint32_t window) {
        xcb_destroy_window(m_connection, window);
        RoundTrip();
    }
    uint32_t White() const { return m_screen->white_pixel; }

    // The screen's pixel at (x, y) as 8-bit red, green and blue.
    bool Pixel(int x, int y, int rgb[3]) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        const xcb_visualtype_t* visual = RootVisual();
        if (image == nullptr || visual == nullptr) {
            std::free(image);
            return false;
        }
        const uint8_t* data = xcb_get_image_data(image);
        uint32_t pixel = 0;
        for (int i = xcb_get_image_data_length(image) - 1; i >= 0; --i) {
            pixel = pixel << 8 | data[i];  // the server's order is the machine's, least significant first
        }
        std::free(image);
        const uint32_t masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
        for (int c = 0; c < 3; ++c) {
            const uint32_t mask = masks[c];
            const int shift = __builtin_ctz(mask);
            rgb[c] = static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
        }
        return true;
    }

private:
    void RoundTrip() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    const xcb_visualtype_t* RootVisual() const {
        for (auto depth = xcb_screen_allowed_depths_iterator(m_screen); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == m_screen->root_visual) return visual.data;
            }
        }
        return nullptr;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

class XcbVideoOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGStreamer());
        const std::string clip = testing::Clip("bars.ts");
        ASSERT_FALSE(clip.empty()) << "ffmpeg could not make bars.ts";
        m_frame = FirstFrame(clip);
        ASSERT_NE(m_frame, nullptr);
        g_logLines.clear();
        SetMediaLogSink(&CollectLogLine);
    }
    void TearDown() override {
        SetMediaLogSink(nullptr);
        if (m_frame != nullptr) gst_sample_unref(m_frame);
    }

    // Starts the display and shows the video in a host window of its screen's
    // visual.
    void Show(int depth) {
        m_display = std::make_unique<CPrivateXvfb>(depth);
        ASSERT_FALSE(m_display->Name().empty()) << "Xvfb at depth " << depth;
        m_screen = std::make_unique<CScreen>(m_display->Name());
        ASSERT_TRUE(m_screen->IsOpen());
        m_output = CXcbVideoOutput::Connect(m_display->Name());
        ASSERT_NE(m_output, nullptr);
        m_host = m_screen->MakeWindow(m_screen->White());
        m_output->SetSize(kWidth, kHeight);
        m_output->SetHost(m_host);
    }
    void PushFrame() {
        m_store.SetOutput(m_output);
        m_store.SetRect(RECT{0, 0, kWidth, kHeight});
        m_store.PushSample(m_frame);
    }
    // Whether each bar shows in its colour.
    void ExpectBars() {
        for (int bar = 0; bar < 7; ++bar) {
            const int x = (2 * bar + 1) * kWidth / 14;
            int rgb[3] = {};
            ASSERT_TRUE(m_screen->Pixel(x, kHeight / 4, rgb));
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(rgb[c], kBars[bar][c], kTolerance) << "bar " << bar << ", channel " << c;
            }
        }
    }
    void TearDownDisplay() {
        m_store.SetOutput(nullptr);
        if (m_output) m_output->SetHost(0);
        m_output.reset();
        m_screen.reset();
        m_display.reset();
    }

    GstSample* m_frame = nullptr;
    CVideoFrameStore m_store;
    std::unique_ptr<CPrivateXvfb> m_display;
    std::unique_ptr<CScreen> m_screen;
    std::shared_ptr<CXcbVideoOutput> m_output;
    uint32_t m_host = 0;
};

// 24-bit (BGRx), 16-bit (RGB565) and 30-bit (x2r10g10b10) TrueColor screens
// show the clip's colours; an 8-bit screen's colour map cannot be drawn into:
// nothing is put and the debug log says why.
TEST_F(XcbVideoOutputTest, ThePanelsPixelsFollowTheClipOnEveryTrueColorDepth) {
    struct Case {
        int depth;
        bool drawn;
    };
    for (const Case& c : {Case{24, true}, Case{16, true}, Case{30, true}, Case{8, false}}) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        g_logLines.clear();
        Show(c.depth);
        if (HasFatalFailure()) return;
        PushFrame();
        if (c.drawn) {
            EXPECT_GE(m_output->PutsForTesting(), 1u);
            ExpectBars();
            EXPECT_TRUE(g_logLines.empty()) << g_logLines.front();
        } else {
            EXPECT_EQ(m_output->PutsForTesting(), 0u);
            ASSERT_EQ(g_logLines.size(), 1u);
            EXPECT_EQ(g_logLines[0].rfind("Failed to show the video in window", 0), 0u) << g_logLines[0];
        }
        TearDownDisplay();
    }
}

// Another window goes away from over the video after the server has put the
// frame but before the output reads its events: the exposure comes in with
// the put's own round trip, and the lost pixels are put again at once (a
// paused or ended clip sends no next frame that would cover them).
TEST_F(XcbVideoOutputTest, AnExposureThatComesInDuringAPutIsRepainted) {
    Show(24);
    if (HasFatalFailure()) return;
    bool covered = false;
    m_output->SetAfterPutForTesting([&] {
        if (std::exchange(covered, true)) return;
        m_screen->Destroy(m_screen->MakeWindow(m_screen->White()));
        // The exposure is on its way to the output's connection.
        pollfd events{m_output->EventDescriptor(), POLLIN, 0};
        ::poll(&events, 1, -1);
    });
    PushFrame();
    ASSERT_TRUE(covered);
    EXPECT_GE(m_output->PutsForTesting(), 2u);
    ExpectBars();
    TearDownDisplay();
}

}  // namespace
}  // namespace ostrel::media
