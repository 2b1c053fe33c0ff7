#pragma once

#include <string>
#include <string_view>

// What the player reads from a recording's name. Names and paths are UTF-8;
// the suffixes are ASCII, whose bytes never occur inside a multi-byte
// character, so the tests compare bytes. Any thread.

// A file the recordings list takes: a name ending in ".ts" or ".mov" in any
// mix of case, or ".jpg" in small letters. A name no longer than its suffix
// counts too (".ts" itself is taken).
bool IsRecordingFileName(std::string_view name);

// A photograph, shown as a slideshow instead of played: the path ends in
// ".jpg" in small letters. ".JPG" is a video for this test.
bool IsPhotoPath(std::string_view path);

// The snapshot file for the name chosen in the save dialog: ".bmp" appended
// unless the name already ends in ".bmp" in any case.
std::string SnapshotPathFor(std::string_view chosen);
