// One real GTK folder chooser under Xvfb: opened by the folder browser call,
// cancelled with a synthetic Escape key from xdotool.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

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

class GtkFolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
        SetShellDialogs(CreateGtkShellDialogs());
    }
    void TearDown() override {
        SetGtkDialogShownHookForTesting(nullptr);
        SetShellDialogs(nullptr);
    }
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
