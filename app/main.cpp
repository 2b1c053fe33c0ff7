// The player: a real window on the X display, the media graph drawing into
// it, and the application object running the player window.

#include <cstdio>
#include <memory>

#include "app/MyQuorvelApp.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/gtk/GtkBackend.h"

int main(int argc, char** argv) {
    std::unique_ptr<ostrel::ui::Backend> backend = ostrel::ui::gtk::MakeGtkBackend();
    if (!backend) {
        std::fprintf(stderr, "ostrel: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    ostrel::ui::SetBackend(std::move(backend));
    // theApp releases it when the player window has closed (ExitInstance).
    if (!ostrel::media::InstallWindowLayerBridge()) {
        std::fprintf(stderr, "ostrel: the video cannot be drawn into the window layer\n");
        return 1;
    }
    // theApp is the one application object AfxWinMain runs.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
