/*
 * Checks by table the three name rules behind the recording list: which file names are recordings,
 * which paths are photos, and which path a chosen snapshot name is saved under. A failing row
 * prints its input.
 */
#include "app/RecordingNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// .ts and .mov endings match in any letter case, but .jpg only in small letters. The ending must
// be last and spelled exactly, so .jpeg, .ts.bak and a bare ts fail. An empty stem or a non-ASCII
// stem still passes on its ending.
TEST(RecordingNames, TakesTransportStreamsAndMoviesInAnyCaseAndPhotosInSmallLetters) {
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"A.TS", true},        {"a.Ts", true},         {"a.tS", true},          {".ts", true},
        {"b.Mov", true},       {"b.MOV", true},        {"b.mOv", true},         {".mov", true},
        {"c.jpg", true},       {".jpg", true},         {"c.JPG", false},        {"c.Jpg", false},
        {"e.jpeg", false},     {"d.ts.bak", false},    {"ts", false},           {"mov", false},
        {"", false},           {"x.t s", false},       {"clip.mp4", false},     {"Frühling.TS", true},
        // A non-ASCII letter that folds to 'S' elsewhere is not an S here.
        {"a.t\xC5\xBF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRecordingFileName(c.name), c.taken) << c.name;
}

TEST(RecordingNames, OnlyASmallLetterJpgEndingIsAPhoto) {
    EXPECT_TRUE(IsPhotoPath("/card/DCIM/PICTURE/0001.jpg"));
    EXPECT_TRUE(IsPhotoPath(".jpg"));
    EXPECT_FALSE(IsPhotoPath("/card/DCIM/PICTURE/0001.JPG"));
    EXPECT_FALSE(IsPhotoPath("/card/jpg"));
    EXPECT_FALSE(IsPhotoPath("jpg"));
    EXPECT_FALSE(IsPhotoPath(""));
    EXPECT_FALSE(IsPhotoPath("/card/a.jpg/0001.ts"));
}

// Any other name gets .bmp appended. That includes .bmp on a folder or before another ending, so
// shot.bmp.png becomes shot.bmp.png.bmp.
TEST(RecordingNames, SnapshotNameGetsBmpUnlessItEndsInBmpInAnyCase) {
    struct Case {
        const char* chosen;
        const char* saved;
    };
    const Case cases[] = {
        {"/home/u/shot", "/home/u/shot.bmp"},
        {"/home/u/shot.bmp", "/home/u/shot.bmp"},
        {"/home/u/shot.BMP", "/home/u/shot.BMP"},
        {"/home/u/shot.Bmp", "/home/u/shot.Bmp"},
        {"/home/u/x.bmp/a.bmp", "/home/u/x.bmp/a.bmp"},
        {"/home/u/x.bmp/a", "/home/u/x.bmp/a.bmp"},
        {"/home/u/shot.bmp.png", "/home/u/shot.bmp.png.bmp"},
        {"/home/u/bmp", "/home/u/bmp.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapshotPathFor(c.chosen), c.saved) << c.chosen;
}

}  // namespace
