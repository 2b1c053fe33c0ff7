#pragma once

// The player's dialogs, their controls, its strings and its window timers.
// The ids of the pictures and the icon are in res/ResourceIds.h.

#include "platform/ui/WinTypes.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDD_MYQUORVEL_DIALOG = 102;

// The About item of the system menu (its low four bits are free, as every
// system command's must be).
inline constexpr UINT IDM_ABOUTBOX = 0x0010;

// Controls of the About box.
inline constexpr UINT IDC_ABOUT_ICON = 1100;
inline constexpr UINT IDC_ABOUT_VERSION = 1101;
inline constexpr UINT IDC_ABOUT_NOTE = 1102;

// Controls of the player window.
inline constexpr UINT IDC_OPEN_FOLDER = 1000;
inline constexpr UINT IDC_STOP = 1001;
inline constexpr UINT IDC_PREV = 1002;
inline constexpr UINT IDC_BACKWARD = 1003;
inline constexpr UINT IDC_FORWARD = 1004;
inline constexpr UINT IDC_NEXT = 1005;
inline constexpr UINT IDC_PLAY = 1006;
inline constexpr UINT IDC_SNAPSHOT = 1007;
inline constexpr UINT IDC_POSITION_SLIDER = 1008;
inline constexpr UINT IDC_MINIMIZE = 1009;
inline constexpr UINT IDC_RESTORE = 1010;
inline constexpr UINT IDC_CLOSE = 1011;
inline constexpr UINT IDC_FILE_LIST = 1012;
inline constexpr UINT IDC_BAIDU_MAP = 1013;
inline constexpr UINT IDC_GOOGLE_MAP = 1014;
inline constexpr UINT IDC_VIDEO_FRAME = 1015;
inline constexpr UINT IDC_ELAPSED_TIME = 1018;
inline constexpr UINT IDC_DURATION = 1019;
inline constexpr UINT IDC_SPEED = 1020;

// Timers of the player window.
inline constexpr UINT_PTR IDT_GPS_STEP = 1;        // the GPS index's step interval, 1 to 9999 ms
inline constexpr UINT_PTR IDT_PROGRESS = 2;        // 1000 ms
inline constexpr UINT_PTR IDT_INITIAL_REDRAW = 3;  // 150 ms, once
inline constexpr UINT_PTR IDT_SLIDESHOW = 4;       // 3000 ms, once
inline constexpr UINT kInitialRedrawMs = 150;

// The framework's Help command.
inline constexpr UINT ID_HELP = 0xE146;

// The string table.
inline const char* LoadResourceString(UINT id) { return id == IDS_ABOUTBOX ? "&About Ostrel..." : ""; }
