#pragma once

// Where the player's controls are on a screen of a given size: the window's
// own layout arithmetic over the sizes of the pictures the executable
// carries, read from the embedded resources. The window fills the work area,
// which under Xvfb (no panels) is the whole screen.

#include "app/WindowLayout.h"
#include "tests/e2e/support/PrivateDisplay.h"

namespace ostrel::e2e {

struct PlayerLayout {
    app::WindowLayout window;
    app::SkinSizes skin;
    Rect titlePicture;
    Rect compassPicture;  // north, the picture shown at start
    int listHeaderHeight = 34;  // the recordings list's header
    int listRowHeight = 32;

    // The centre of row `row` of the recordings list (its text column).
    int RowX() const;
    int RowY(int row) const;
    // The map panel (the map column between the top strip and the bottom bar).
    Rect MapPanel() const;
};

PlayerLayout LayoutForScreen(int width, int height);

inline Rect ToRect(const app::Place& p) { return {p.x, p.y, p.width, p.height}; }

}  // namespace ostrel::e2e
