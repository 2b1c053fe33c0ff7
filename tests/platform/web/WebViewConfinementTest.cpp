// The view stays on the pages the program sends it to, in real WebKitGTK on
// the test display: a script, a link or the history cannot take it to
// another page, a right-click shows no menu, and the web process runs in the
// engine's sandbox wherever that can run (the log says when it cannot).

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/web/WebTestSupport.h"

namespace ostrel::web::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPage = "<!DOCTYPE html><html><body style='height:100%'>page</body></html>";

class WebViewConfinementTest : public WebViewFixture {
protected:
    void SetUp() override {
        WebViewFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        char folder[] = "/tmp/ostrel-web-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        for (const char* name : {"first.html", "second.html"}) std::ofstream(dir + "/" + name) << kPage;
    }
    void TearDown() override {
        WebViewFixture::TearDown();
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string Uri(const char* name) const { return "file://" + dir + "/" + name; }
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }

    std::string dir;
};

TEST_F(WebViewConfinementTest, ThePageCannotLeadTheViewToAnotherPage) {
    struct Case {
        const char* name;
        const char* script;  // run on first.html, after second.html was shown before it
    };
    const Case cases[] = {
        {"script sets the location", "location.href = 'second.html'; 1"},
        {"link is followed", "let a = document.createElement('a'); a.href = 'second.html'; "
                             "document.body.appendChild(a); a.click(); 1"},
        {"history goes back", "history.back(); 1"},
        {"frame loads another page", "let f = document.createElement('iframe'); f.src = 'second.html'; "
                                     "document.body.appendChild(f); 1"},
    };
    MakeView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NavigateAndWait(dir + "/second.html"));
        ASSERT_TRUE(NavigateAndWait(dir + "/first.html"));
        int completions = 0;
        EventRegistrationToken token = 0;
        view->add_NavigationCompleted([&](ICoreWebView2*, const NavigationCompletedArgs&) {
            ++completions;
            return S_OK;
        }, &token);
        log.clear();
        EXPECT_EQ(Evaluate(*view, c.script), "1");
        EXPECT_TRUE(RunLoopUntil([&] { return Logged("refused a navigation to " + Uri("second.html")); }));
        EXPECT_EQ(Evaluate(*view, "location.href"), "\"" + Uri("first.html") + "\"");
        EXPECT_EQ(completions, 0);
        view->remove_NavigationCompleted(token);
    }
    // What the program asks for still loads.
    EXPECT_TRUE(NavigateAndWait(dir + "/second.html"));
    EXPECT_EQ(Evaluate(*view, "location.href"), "\"" + Uri("second.html") + "\"");
}

// The engine's own menu (Back, Forward, Stop, Reload) would be a popup
// window of this process holding a GtkMenu.
bool ShowsAMenu() {
    GList* tops = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* t = tops; t; t = t->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)) && child && GTK_IS_MENU(child)) shown = true;
    }
    g_list_free(tops);
    return shown;
}

TEST_F(WebViewConfinementTest, ARightClickShowsNoMenu) {
    MakeView();
    ASSERT_TRUE(NavigateAndWait(dir + "/first.html"));
    ASSERT_EQ(controller->put_Bounds(RECT{0, 0, kWidth, kHeight}), S_OK);
    ASSERT_TRUE(EvaluateUntil(*view, "window.innerWidth > 0", "true"));
    // A real button press through the X server, as a user's.
    gchar* xdotool = g_find_program_in_path("xdotool");
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
    g_free(xdotool);
    const gchar* argv[] = {"xdotool", "mousemove", "400", "300", "click", "3", nullptr};
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr));
    // The engine asks for its menu and shows it in the same turn of the loop.
    ASSERT_TRUE(RunLoopUntil([&] { return Logged("context menu suppressed"); }));
    EXPECT_FALSE(ShowsAMenu());
}

// Whether a web process of ours runs in a process namespace of its own.
bool WebProcessIsSandboxed() {
    const fs::path ours = fs::read_symlink("/proc/self/ns/pid");
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name.rfind("WebKitWebProces", 0) != 0) continue;
        std::error_code error;
        const fs::path theirs = fs::read_symlink(entry.path() / "ns/pid", error);
        // A web process of another test is no concern of this one: look for ours by its ancestry.
        std::string line;
        for (fs::path p = entry.path(); !error;) {
            std::ifstream status(p / "status");
            pid_t parent = 0;
            while (std::getline(status, line))
                if (line.rfind("PPid:", 0) == 0) parent = std::stoi(line.substr(5));
            if (parent <= 1) break;
            if (parent == getpid()) return theirs != ours;
            p = fs::path("/proc") / std::to_string(parent);
        }
    }
    return false;
}

TEST_F(WebViewConfinementTest, TheWebProcessIsSandboxedOrTheLogSaysWhyNot) {
    MakeView();
    ASSERT_TRUE(NavigateAndWait(dir + "/first.html"));
    const bool off = Logged("the web process sandbox is off");
    EXPECT_NE(off, WebProcessIsSandboxed()) << (off ? "the log says off, yet" : "the log says nothing, yet not")
                                            << " sandboxed";
}

}  // namespace
}  // namespace ostrel::web::test
