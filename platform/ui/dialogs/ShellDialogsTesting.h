#pragma once

// Test access to the real GTK dialogs. UI thread only.

#include <gtk/gtk.h>

#include <functional>

namespace ostrel::ui {

// Called with each GTK dialog as it is mapped on screen (null: no hook), so a
// test can drive it with synthetic input.
void SetGtkDialogShownHookForTesting(std::function<void(GtkWidget*)> hook);

}  // namespace ostrel::ui
