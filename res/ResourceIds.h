#pragma once

// Ids of the pictures compiled into the player: the only place their numbers
// are written. res/CMakeLists.txt reads this file to build each picture under
// its id, so a line here must keep the form `inline constexpr UINT NAME = id;`.
//
// IDPNG_ pictures are "PNG" resources (with an alpha channel unless the
// comment says opaque), IDB_ are BITMAP resources, IDR_MAINFRAME is the
// application's ICON resource.
// Button pictures come in threes: normal, pressed, hover.

#include "platform/ui/WinTypes.h"

// The application's icon.
inline constexpr UINT IDR_MAINFRAME = 128;

// Window background.
inline constexpr UINT IDPNG_TOP_BAR = 135;     // 8 x 85, opaque, tiled along the top
inline constexpr UINT IDPNG_TITLE = 133;       // 192 x 56, the product name
inline constexpr UINT IDPNG_BOTTOM_BAR = 129;  // 8 x 190, opaque, stretched along the bottom
inline constexpr UINT IDPNG_SLIDER_BAR = 156;  // 655 x 45, behind the position slider and time labels
inline constexpr UINT IDPNG_SEPARATOR = 191;   // 6 x 12, opaque, stretched between the columns
inline constexpr UINT IDPNG_VIDEO_BACK = 134;  // 765 x 615, opaque, stretched over the video column
inline constexpr UINT IDPNG_MAP_BACK = 155;    // 425 x 615, opaque, stretched over the map column

// Speed gauge and compass, 160 x 160 each but the needle (22 x 60).
inline constexpr UINT IDPNG_SPEED_DIAL = 152;
inline constexpr UINT IDPNG_NEEDLE = 186;
inline constexpr UINT IDPNG_COMPASS_E = 192;  // the travel direction is at the top
inline constexpr UINT IDPNG_COMPASS_S = 196;
inline constexpr UINT IDPNG_COMPASS_W = 198;
inline constexpr UINT IDPNG_COMPASS_N = 153;
inline constexpr UINT IDPNG_COMPASS_NE = 193;
inline constexpr UINT IDPNG_COMPASS_SE = 195;
inline constexpr UINT IDPNG_COMPASS_SW = 197;
inline constexpr UINT IDPNG_COMPASS_NW = 194;

// Window buttons, 42 x 29.
inline constexpr UINT IDPNG_MINIMIZE = 164;
inline constexpr UINT IDPNG_MINIMIZE_PRESSED = 166;
inline constexpr UINT IDPNG_MINIMIZE_HOVER = 170;
inline constexpr UINT IDPNG_RESTORE = 163;
inline constexpr UINT IDPNG_RESTORE_PRESSED = 168;
inline constexpr UINT IDPNG_RESTORE_HOVER = 172;
inline constexpr UINT IDPNG_CLOSE = 161;
inline constexpr UINT IDPNG_CLOSE_PRESSED = 165;
inline constexpr UINT IDPNG_CLOSE_HOVER = 169;

// Transport buttons, 55 x 55; play and pause 62 x 62.
inline constexpr UINT IDPNG_OPEN_FOLDER = 131;
inline constexpr UINT IDPNG_OPEN_FOLDER_PRESSED = 132;
inline constexpr UINT IDPNG_OPEN_FOLDER_HOVER = 221;
inline constexpr UINT IDPNG_STOP = 142;
inline constexpr UINT IDPNG_STOP_PRESSED = 150;
inline constexpr UINT IDPNG_STOP_HOVER = 220;
inline constexpr UINT IDPNG_PREV = 139;
inline constexpr UINT IDPNG_PREV_PRESSED = 147;
inline constexpr UINT IDPNG_PREV_HOVER = 224;
inline constexpr UINT IDPNG_BACKWARD = 140;
inline constexpr UINT IDPNG_BACKWARD_PRESSED = 148;
inline constexpr UINT IDPNG_BACKWARD_HOVER = 225;
inline constexpr UINT IDPNG_PLAY = 138;
inline constexpr UINT IDPNG_PLAY_PRESSED = 146;
inline constexpr UINT IDPNG_PLAY_HOVER = 223;
inline constexpr UINT IDPNG_PAUSE = 137;
inline constexpr UINT IDPNG_PAUSE_PRESSED = 145;
inline constexpr UINT IDPNG_PAUSE_HOVER = 222;
inline constexpr UINT IDPNG_FORWARD = 141;
inline constexpr UINT IDPNG_FORWARD_PRESSED = 149;
inline constexpr UINT IDPNG_FORWARD_HOVER = 226;
inline constexpr UINT IDPNG_NEXT = 136;
inline constexpr UINT IDPNG_NEXT_PRESSED = 144;
inline constexpr UINT IDPNG_NEXT_HOVER = 219;
inline constexpr UINT IDPNG_SNAPSHOT = 143;
inline constexpr UINT IDPNG_SNAPSHOT_PRESSED = 151;
inline constexpr UINT IDPNG_SNAPSHOT_HOVER = 228;

// Map page buttons, 130 x 44, used as two-state switches: the pressed
// picture is the checked look (the button draws it one pixel higher) and the
// normal picture serves as hover too.
inline constexpr UINT IDPNG_GOOGLE_MAP = 177;  // names the world map page
inline constexpr UINT IDPNG_GOOGLE_MAP_PRESSED = 230;
inline constexpr UINT IDPNG_BAIDU_MAP = 179;  // names the China map page
inline constexpr UINT IDPNG_BAIDU_MAP_PRESSED = 180;

// Position slider channels, 470 x 20, 24-bit.
inline constexpr UINT IDB_SLIDER_ACTIVE = 159;   // from the start up to the position
inline constexpr UINT IDB_SLIDER_CHANNEL = 160;  // beyond the position

// Recordings list, 24-bit.
inline constexpr UINT IDB_HEADER_BACK = 181;       // 8 x 34 grey gradient
inline constexpr UINT IDB_HEADER_SEPARATOR = 182;  // 1 x 6
inline constexpr UINT IDB_ROW_EVEN = 183;          // 8 x 32
inline constexpr UINT IDB_ROW_ODD = 184;           // 8 x 32
inline constexpr UINT IDB_ROW_FOCUS = 185;         // 8 x 32, red

// Scroll bars of the list: 117 x 39, 8-bit, 9 x 3 cells of 13 pixels.
inline constexpr UINT IDB_SCROLL_SKIN = 189;
