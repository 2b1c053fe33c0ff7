// One real GTK folder chooser under Xvfb: opened by the folder browser call,
// cancelled with a synthetic Escape key from xdotool. The test runs on an X
// server of its own, so moving the keyboard focus cannot disturb other tests
// that share the suite's display.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/ui/dialogs/Shell.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/ui/dialogs/ShellDialogsTesting.h"

// Last: the X11 headers define macros (None, Status, Bool) that clash with the rest.
#include <gdk/gdkx.h>

namespace ostrel::ui::test {
namespace {

// A dialog that never takes the key is answered by the watchdog, so a broken
// run fails here instead of hanging until the CTest timeout.
constexpr guint kWatchdogSeconds = 30;

// An Xvfb of the test's own; it reports its display number when it is ready.
class PrivateDisplay {
public:
    bool Start() {
        gchar* argv[] = {const_cast<gchar*>("Xvfb"),    const_cast<gchar*>("-displayfd"), const_cast<gchar*>("1"),
                         const_cast<gchar*>("-screen"), const_cast<gchar*>("0"),          const_cast<gchar*>("1024x768x24"),
                         const_cast<gchar*>("-nolisten"), const_cast<gchar*>("tcp"),      nullptr};
        gint out = -1;
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                               G_SPAWN_STDERR_TO_DEV_NULL),
                                      nullptr, nullptr, &m_pid, nullptr, &out, nullptr, nullptr))
            return false;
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
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    std::string display;

private:
    GPid m_pid = 0;
    bool m_started = false;
};

class GtkFolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_server.Start()) GTEST_SKIP() << "Xvfb is not available";
        g_setenv("DISPLAY", m_server.display.c_str(), TRUE);
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
        SetShellDialogs(CreateGtkShellDialogs());
    }
    void TearDown() override {
        SetGtkDialogShownHookForTesting(nullptr);
        SetShellDialogs(nullptr);
    }

private:
    PrivateDisplay m_server;
};

// Sends Escape to the dialog now and again until it goes: the first key can
// arrive before the chooser is ready to take it.
struct EscapeSender {
    GtkWidget* dialog = nullptr;
    guint timer = 0;
    int sent = 0;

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
    static void Gone(GtkWidget*, gpointer data) {
        auto* self = static_cast<EscapeSender*>(data);
        if (self->timer) g_source_remove(self->timer);
        self->timer = 0;
    }
};

constexpr guint kResendMs = 300;

TEST_F(GtkFolderChooser, OpensWithThePromptAndCancelsWithEscape) {
    std::string title;
    bool watchdogFired = false;
    EscapeSender sender;
    guint watchdog = 0;
    std::pair<GtkWidget*, bool*> watchdogState{nullptr, &watchdogFired};
    SetGtkDialogShownHookForTesting([&](GtkWidget* dialog) {
        if (sender.dialog) return;
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        sender.dialog = dialog;
        watchdogState.first = dialog;
        watchdog = g_timeout_add_seconds(
            kWatchdogSeconds,
            +[](gpointer data) -> gboolean {
                auto* state = static_cast<std::pair<GtkWidget*, bool*>*>(data);
                *state->second = true;
                gtk_dialog_response(GTK_DIALOG(state->first), GTK_RESPONSE_CANCEL);
                return G_SOURCE_REMOVE;
            },
            &watchdogState);
        g_signal_connect(dialog, "destroy", G_CALLBACK(&EscapeSender::Gone), &sender);
        EscapeSender::Tick(&sender);
        sender.timer = g_timeout_add(kResendMs, &EscapeSender::Tick, &sender);
    });
    BROWSEINFO bi;
    bi.lpszTitle = "Please select a video folder:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolder(&bi);
    if (!watchdogFired && watchdog) g_source_remove(watchdog);
    EXPECT_GE(sender.sent, 1);
    EXPECT_EQ(chosen, nullptr) << "cancel gives nothing";
    EXPECT_EQ(title, "Please select a video folder:");
    EXPECT_FALSE(watchdogFired) << "the chooser did not take the Escape key";
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace
}  // namespace ostrel::ui::test
