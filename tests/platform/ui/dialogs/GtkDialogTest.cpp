// The real GTK shell dialogs under Xvfb: the folder chooser, opened by the
// folder browser call and cancelled with a synthetic Escape key from xdotool;
// and where the choosers show on a small screen. The tests run on an X server
// of their own (GTK keeps its one display for the process), so moving the
// keyboard focus cannot disturb other tests that share the suite's display.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/CWnd.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/dialogs/CFileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/Shell.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/ui/dialogs/ShellDialogsTesting.h"
#include "platform/ui/gtk/GtkBackend.h"

// Last: the X11 headers define macros (None, Status, Bool) that clash with the rest.
#include <gdk/gdkx.h>

namespace ostrel::ui::test {
namespace {

// A dialog that never takes the key is answered by the watchdog, so a broken
// run fails here instead of hanging until the CTest timeout.
constexpr guint kWatchdogSeconds = 30;
// A laptop's screen: smaller than the size a file chooser asks for.
constexpr int kScreenWidth = 1366;
// With the width above, this sizes the private Xvfb screen that every placement check below
// measures frames against.
constexpr int kScreenHeight = 768;

// An Xvfb of the test's own; it reports its display number when it is ready.
class PrivateDisplay {
public:
    // Spawns Xvfb with -displayfd 1, so the server writes its display number to the stdout pipe
    // once it accepts clients. Reading up to the newline therefore also waits for readiness; e.g.
    // "5\n" gives ":5". Returns false if the spawn fails or nothing is read.
    bool Start() {
        const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        gchar* argv[] = {const_cast<gchar*>("Xvfb"),    const_cast<gchar*>("-displayfd"), const_cast<gchar*>("1"),
                         const_cast<gchar*>("-screen"), const_cast<gchar*>("0"),          const_cast<gchar*>(screen.c_str()),
                         const_cast<gchar*>("-nolisten"), const_cast<gchar*>("tcp"),      nullptr};
        gint out = -1;
        // G_SPAWN_DO_NOT_REAP_CHILD keeps the pid valid for the destructor's kill and waitpid.
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                               G_SPAWN_STDERR_TO_DEV_NULL),
                                      nullptr, nullptr, &m_pid, nullptr, &out, nullptr, nullptr))
            return false;
        // Set as soon as the process exists, so the destructor stops it even when no number
        // arrives.
        m_started = true;
        std::string number;
        char c = 0;
        while (read(out, &c, 1) == 1 && c != '\n') number.push_back(c);
        close(out);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    ~PrivateDisplay() {
        if (!m_started) return;
        // SIGTERM, then waitpid, so the server has exited and been reaped before the suite ends.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    std::string display;

private:
    GPid m_pid = 0;
    bool m_started = false;
};

class GtkShellDialogTest : public ::testing::Test {
protected:
    // One server for the whole suite: GTK keeps its first display for the process, so DISPLAY is
    // set before InitGtk and never changed. A failed start leaves s_ready false and every test
    // skips.
    static void SetUpTestSuite() {
        s_server = std::make_unique<PrivateDisplay>();
        if (!s_server->Start()) return;
        g_setenv("DISPLAY", s_server->display.c_str(), TRUE);
        s_ready = gtk::InitGtk();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "Xvfb is not available";
        // Each test installs fresh GTK shell dialogs. TearDown removes the hook and the dialogs,
        // then drains pending GTK events so nothing queued here runs in the next test.
        SetShellDialogs(CreateGtkShellDialogs());
    }
    void TearDown() override {
        SetGtkDialogShownHookForTesting(nullptr);
        SetShellDialogs(nullptr);
        while (gtk_events_pending()) gtk_main_iteration();
    }

private:
    static inline std::unique_ptr<PrivateDisplay> s_server;
    static inline bool s_ready = false;
};

// Sends Escape to the dialog now and again until it goes: the first key can
// arrive before the chooser is ready to take it.
struct EscapeSender {
    // dialog is set by the shown hook, timer is the resend source and is zeroed once removed, and
    // sent counts successful spawns, not keys taken.
    GtkWidget* dialog = nullptr;
    guint timer = 0;
    int sent = 0;

    // Spawns xdotool without waiting, to focus the dialog's X window by id and press Escape. It
    // returns G_SOURCE_CONTINUE, so the timer keeps resending until Gone removes it.
    static gboolean Tick(gpointer data) {
        auto* self = static_cast<EscapeSender*>(data);
        const auto xid = gdk_x11_window_get_xid(gtk_widget_get_window(self->dialog));
        const std::string id = std::to_string(xid);
        gchar* argv[] = {const_cast<gchar*>("xdotool"), const_cast<gchar*>("windowfocus"),
                         const_cast<gchar*>("--sync"), const_cast<gchar*>(id.c_str()),
                         const_cast<gchar*>("key"),  const_cast<gchar*>("--clearmodifiers"),
                         const_cast<gchar*>("Escape"), nullptr};
        if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr))
            ++self->sent;
        return G_SOURCE_CONTINUE;
    }
    // Connected to the dialog's destroy signal, so the resend timer stops once the chooser is gone
    // and never ticks with a dead widget.
    static void Gone(GtkWidget*, gpointer data) {
        auto* self = static_cast<EscapeSender*>(data);
        if (self->timer) g_source_remove(self->timer);
        self->timer = 0;
    }
};

constexpr guint kResendMs = 300;

TEST_F(GtkShellDialogTest, FolderChooserOpensWithThePromptAndCancelsWithEscape) {
    std::string title;
    bool watchdogFired = false;
    EscapeSender sender;
    guint watchdog = 0;
    // Both values the watchdog needs travel in one pair that outlives the timeout, because the
    // callback is a captureless function pointer.
    std::pair<GtkWidget*, bool*> watchdogState{nullptr, &watchdogFired};
    SetGtkDialogShownHookForTesting([&](GtkWidget* dialog) {
        // Only the first dialog shown is handled.
        if (sender.dialog) return;
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        sender.dialog = dialog;
        watchdogState.first = dialog;
        watchdog = g_timeout_add_seconds(
            kWatchdogSeconds,
            +[](gpointer data) -> gboolean {
                // Marks the watchdog as fired and cancels the dialog itself, so SHBrowseForFolder
                // returns and the test fails instead of hanging.
                auto* state = static_cast<std::pair<GtkWidget*, bool*>*>(data);
                *state->second = true;
                gtk_dialog_response(GTK_DIALOG(state->first), GTK_RESPONSE_CANCEL);
                return G_SOURCE_REMOVE;
            },
            &watchdogState);
        g_signal_connect(dialog, "destroy", G_CALLBACK(&EscapeSender::Gone), &sender);
        // One Escape goes out at once, then one every kResendMs until the dialog is destroyed.
        EscapeSender::Tick(&sender);
        sender.timer = g_timeout_add(kResendMs, &EscapeSender::Tick, &sender);
    });
    BROWSEINFO bi;
    bi.lpszTitle = "Please select a video folder:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolder(&bi);
    // A fired watchdog has already removed itself; otherwise its source must go before
    // watchdogState leaves scope.
    if (!watchdogFired && watchdog) g_source_remove(watchdog);
    EXPECT_GE(sender.sent, 1);
    EXPECT_EQ(chosen, nullptr) << "cancel gives nothing";
    EXPECT_EQ(title, "Please select a video folder:");
    EXPECT_FALSE(watchdogFired) << "the chooser did not take the Escape key";
}

// Where a dialog showed, noted when it is mapped; then it is cancelled.
GdkRectangle ShownFrame(const std::function<void()>& open) {
    // Starts with width 0, so a dialog that never mapped fails the width check. The hook records
    // the mapped frame, decorations included, and cancels at once so open returns.
    GdkRectangle frame{-1, -1, 0, 0};
    SetGtkDialogShownHookForTesting([&](GtkWidget* dialog) {
        gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    });
    open();
    SetGtkDialogShownHookForTesting(nullptr);
    return frame;
}

// Creates a visible top-level popup covering r.
HWND Owner(const RECT& r) {
    return CreateWindowEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(GtkShellDialogTest, ChoosersFitTheScreenAndCentreOverTheirOwnerWhereThatFits) {
    // Owner windows need a backend; this one is shut down at the end of the test.
    SetBackend(gtk::MakeGtkBackend());
    struct Opener {
        const char* what;
        std::function<void(HWND)> open;
    };
    const Opener openers[] = {
        {"folder chooser",
         [](HWND owner) {
             BROWSEINFO bi;
             bi.hwndOwner = owner;
             bi.lpszTitle = "Please select a video folder:";
             bi.ulFlags = BIF_RETURNONLYFSDIRS;
             EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
         }},
        {"save dialog",
         [](HWND owner) {
             CFileDialog save(FALSE, "bmp", "default.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              "Bitmap Files(*.bmp)|*.bmp||", CWnd::FromHandle(owner));
             EXPECT_EQ(save.DoModal(), IDCANCEL);
         }},
    };
    struct Case {
        const char* what;
        RECT owner;  // empty: no owner
        bool centred;
    };
    const Case cases[] = {
        {"owner covering the screen", {0, 0, kScreenWidth, kScreenHeight}, true},
        {"no owner", {}, false},
        {"small owner in the top-left corner", {0, 0, 300, 200}, false},
    };
    for (const Opener& opener : openers) {
        for (const Case& c : cases) {
            // A case with an empty RECT has right 0 and so gets no owner.
            const HWND owner = c.owner.right > 0 ? Owner(c.owner) : nullptr;
            const GdkRectangle frame = ShownFrame([&] { opener.open(owner); });
            const std::string what = std::string(opener.what) + ", " + c.what + ": shown at " +
                                     std::to_string(frame.x) + "," + std::to_string(frame.y) + " " +
                                     std::to_string(frame.width) + "x" + std::to_string(frame.height);
            ASSERT_GT(frame.width, 0) << what << ": never shown";
            EXPECT_GE(frame.x, 0) << what;
            EXPECT_GE(frame.y, 0) << what;
            // Every frame, owned or not, must lie wholly on the 1366 by 768 screen.
            EXPECT_LE(frame.x + frame.width, kScreenWidth) << what;
            EXPECT_LE(frame.y + frame.height, kScreenHeight) << what;
            if (c.centred) {
                // Centring is checked only for the screen-sized owner, centred at 683,384; a
                // chooser centred on the corner owner at 150,100 would run off screen, so only the
                // fit is checked there.
                EXPECT_NEAR(frame.x + frame.width / 2, (c.owner.left + c.owner.right) / 2, 1) << what;
                EXPECT_NEAR(frame.y + frame.height / 2, (c.owner.top + c.owner.bottom) / 2, 1) << what;
            }
            if (owner) DestroyWindow(owner);
        }
    }
    core::ShutdownWindowLayer();
}

TEST_F(GtkShellDialogTest, AMessageWrapsALongPathWithinTheWorkAreaAndShowsAllOfIt) {
    SetBackend(gtk::MakeGtkBackend());
    const HWND owner = Owner(RECT{0, 0, kScreenWidth, kScreenHeight});
    // Appends the 22-byte segment until the path reaches at least bytes, then adds the file name,
    // leaving no spaces to break the line at.
    const auto pathOf = [](size_t bytes) {
        std::string path = "/media/user/CARD/";
        while (path.size() < bytes) path += "folder_without_spaces_";
        return path + "/default.bmp";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"short", "The snapshot could not be saved."},
        {"a path of 600 bytes", "The snapshot could not be saved to " + pathOf(600) + "."},
        {"a path of 4,000 bytes", "The snapshot could not be saved to " + pathOf(4000) + "."},
    };
    for (const Case& c : cases) {
        GdkRectangle frame{-1, -1, 0, 0};
        bool allShown = false;
        SetGtkDialogShownHookForTesting([&](GtkWidget* dialog) {
            gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
            // The first child of the message area is taken as the label showing the text.
            GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
            GList* children = gtk_container_get_children(GTK_CONTAINER(area));
            GtkLabel* label = GTK_LABEL(children->data);
            g_list_free(children);
            GtkAllocation given{};
            gtk_widget_get_allocation(GTK_WIDGET(label), &given);
            int width = 0;
            int height = 0;
            pango_layout_get_pixel_size(gtk_label_get_layout(label), &width, &height);
            // The text counts as fully shown when the label holds it unchanged and its laid-out
            // pixel size fits within the label's allocation.
            allShown = c.text == gtk_label_get_text(label) && width <= given.width && height <= given.height;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        // MessageBox blocks until the hook's cancel response; the checks then read what the hook
        // recorded.
        MessageBox(owner, c.text.c_str(), "Ostrel", MB_OK | MB_ICONERROR);
        const std::string what = std::string(c.what) + ": shown at " + std::to_string(frame.x) + "," +
                                 std::to_string(frame.y) + " " + std::to_string(frame.width) + "x" +
                                 std::to_string(frame.height);
        ASSERT_GT(frame.width, 0) << what << ": never shown";
        EXPECT_GE(frame.x, 0) << what;
        EXPECT_GE(frame.y, 0) << what;
        EXPECT_LE(frame.x + frame.width, kScreenWidth) << what;
        EXPECT_LE(frame.y + frame.height, kScreenHeight) << what;
        EXPECT_TRUE(allShown) << what << ": the text is cut";
    }
    SetGtkDialogShownHookForTesting(nullptr);
    DestroyWindow(owner);
    core::ShutdownWindowLayer();
}

}  // namespace
}  // namespace ostrel::ui::test
