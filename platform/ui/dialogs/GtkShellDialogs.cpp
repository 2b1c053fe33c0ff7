// The shell dialogs as GTK shows them. Each runs GTK's own nested loop, in
// which the window layer keeps handling its messages, timers and painting.

#include <gtk/gtk.h>

#include <vector>

#include "platform/ui/core/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/ui/dialogs/ShellDialogsTesting.h"
#include "platform/ui/gtk/GtkBackend.h"

namespace ostrel::ui {
namespace {

std::function<void(GtkWidget*)>& ShownHook() {
    static std::function<void(GtkWidget*)> hook;
    return hook;
}

// The owner's native window, so the dialog stays above the full-screen player.
GtkWindow* ParentOf(HWND owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    return gtk::GetNativeWindow(GetAncestor(owner, GA_ROOT));
}

// The work area of the owner's monitor (the primary one without an owner).
GdkRectangle WorkAreaFor(GtkWindow* parent) {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return area;
    GdkWindow* window = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) gdk_monitor_get_workarea(monitor, &area);
    return area;
}

// A file chooser asks for a size of its own (1096 x 822 under Xvfb), larger
// than a laptop's screen; without a window manager GTK centres it over its
// owner and leaves its buttons below the screen's edge. Capped to the work
// area, it fits, and GTK's centring then keeps it on the screen.
void FitOnWorkArea(GtkWidget* dialog, GtkWindow* parent) {
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    const GdkRectangle area = WorkAreaFor(parent);
    if (area.width <= 0 || area.height <= 0) return;
    GdkGeometry limits{};
    limits.max_width = area.width;
    limits.max_height = area.height;
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MAX_SIZE);
}

// A message's labels: the primary text and the (unused) secondary one.
std::vector<GtkLabel*> MessageLabels(GtkWidget* dialog) {
    std::vector<GtkLabel*> labels;
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data)) labels.push_back(GTK_LABEL(child->data));
    g_list_free(children);
    return labels;
}

// A path has no spaces: wrapped only between words, it stays one line wider
// than the screen and is cut. Lines break inside a word where they must; a
// text too tall for the work area at GTK's usual line length gets lines as
// wide as the work area leaves room for.
void WrapWithinWorkArea(GtkWidget* dialog, GtkWindow* parent) {
    const std::vector<GtkLabel*> labels = MessageLabels(dialog);
    for (GtkLabel* label : labels) {
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    }
    const GdkRectangle area = WorkAreaFor(parent);
    if (area.width <= 0 || area.height <= 0) return;
    gint width = 0;
    gint height = 0;
    gtk_widget_get_preferred_width(dialog, nullptr, &width);
    gtk_widget_get_preferred_height_for_width(dialog, width, nullptr, &height);
    const gint room = area.width - width;  // what the frame and margins leave for wider lines
    if (height <= area.height || room <= 0) return;
    for (GtkLabel* label : labels) {
        gint labelWidth = 0;
        gtk_widget_get_preferred_width(GTK_WIDGET(label), nullptr, &labelWidth);
        gtk_widget_set_size_request(GTK_WIDGET(label), labelWidth + room, -1);
    }
}

gint RunDialog(GtkWidget* dialog) {
    FitOnWorkArea(dialog, gtk_window_get_transient_for(GTK_WINDOW(dialog)));
    if (ShownHook()) {
        g_signal_connect(dialog, "map-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) -> gboolean {
                             if (ShownHook()) ShownHook()(widget);
                             return FALSE;
                         }),
                         nullptr);
    }
    return gtk_dialog_run(GTK_DIALOG(dialog));
}

std::optional<std::string> TakeFilename(GtkWidget* dialog) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (!name) return std::nullopt;
    std::string out = name;
    g_free(name);
    return out;
}

class GtkShellDialogs final : public ShellDialogs {
public:
    std::optional<std::string> ChooseFolder(const FolderRequest& request) override {
        GtkWidget* dialog = gtk_file_chooser_dialog_new(request.prompt.c_str(), ParentOf(request.owner),
                                                        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                        GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        if (!request.initialFolder.empty() && g_file_test(request.initialFolder.c_str(), G_FILE_TEST_IS_DIR))
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), request.initialFolder.c_str());
        std::optional<std::string> result;
        if (RunDialog(dialog) == GTK_RESPONSE_ACCEPT) result = TakeFilename(dialog);
        gtk_widget_destroy(dialog);
        return result;
    }

    std::optional<std::string> ChooseSaveFile(const SaveRequest& request) override {
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new("Save As", ParentOf(request.owner), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.confirmOverwrite);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        for (const FileFilter& f : request.filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const std::string& pattern : f.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
            gtk_file_chooser_add_filter(chooser, filter);
        }
        if (!request.defaultName.empty()) gtk_file_chooser_set_current_name(chooser, request.defaultName.c_str());
        std::optional<std::string> result;
        if (RunDialog(dialog) == GTK_RESPONSE_ACCEPT) result = TakeFilename(dialog);
        gtk_widget_destroy(dialog);
        return result;
    }

    int ShowMessage(const MessageRequest& request) override {
        GtkMessageType kind = GTK_MESSAGE_OTHER;
        switch (request.type & MB_ICONMASK) {
            case MB_ICONERROR: kind = GTK_MESSAGE_ERROR; break;
            case MB_ICONQUESTION: kind = GTK_MESSAGE_QUESTION; break;
            case MB_ICONWARNING: kind = GTK_MESSAGE_WARNING; break;
            case MB_ICONINFORMATION: kind = GTK_MESSAGE_INFO; break;
            default: break;
        }
        // "%s" keeps the text from being read as a format.
        GtkWidget* dialog = gtk_message_dialog_new(ParentOf(request.owner), GTK_DIALOG_MODAL, kind,
                                                   GTK_BUTTONS_NONE, "%s", request.text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), request.caption.c_str());
        WrapWithinWorkArea(dialog, ParentOf(request.owner));
        struct Button {
            const char* label;
            int id;
        };
        std::vector<Button> buttons;
        switch (request.type & MB_TYPEMASK) {
            case MB_OKCANCEL: buttons = {{"_OK", IDOK}, {"_Cancel", IDCANCEL}}; break;
            case MB_ABORTRETRYIGNORE:
                buttons = {{"_Abort", IDABORT}, {"_Retry", IDRETRY}, {"_Ignore", IDIGNORE}};
                break;
            case MB_YESNOCANCEL: buttons = {{"_Yes", IDYES}, {"_No", IDNO}, {"_Cancel", IDCANCEL}}; break;
            case MB_YESNO: buttons = {{"_Yes", IDYES}, {"_No", IDNO}}; break;
            case MB_RETRYCANCEL: buttons = {{"_Retry", IDRETRY}, {"_Cancel", IDCANCEL}}; break;
            default: buttons = {{"_OK", IDOK}}; break;
        }
        for (const Button& b : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.id);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons.front().id);
        const gint response = RunDialog(dialog);
        gtk_widget_destroy(dialog);
        if (response > 0) return response;
        // Closed without a button: Cancel when there is one, else the only answer there is.
        for (const Button& b : buttons)
            if (b.id == IDCANCEL) return IDCANCEL;
        return buttons.size() == 1 ? buttons.front().id : (buttons.back().id == IDNO ? IDNO : IDCANCEL);
    }
};

}  // namespace

std::unique_ptr<ShellDialogs> CreateGtkShellDialogs() { return std::make_unique<GtkShellDialogs>(); }

void SetGtkDialogShownHookForTesting(std::function<void(GtkWidget*)> hook) { ShownHook() = std::move(hook); }

}  // namespace ostrel::ui
