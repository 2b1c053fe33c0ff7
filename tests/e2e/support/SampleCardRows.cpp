/*
 * Lists the rows the player is expected to show for the sample card, each with the kind that
 * decides how playback treats it. The table is built on the first call and the same reference is
 * returned afterwards. Rows marked pairedWithNext share a sort key with the row after them.
 */
#include "tests/e2e/support/SampleCardRows.h"

namespace ostrel::e2e {

// 17 characters of prefix plus 14 repeats of 15 characters plus ".ts" gives a 230-character file
// name.
std::string SampleCardLongName() {
    std::string name = "2024_0315_081539 ";
    for (int i = 0; i < 14; ++i)
        name += "very long name ";
    return name + ".ts";
}

const std::vector<CardRow>& SampleCardRows() {
    // A function-local static is built once, on first use, and lives until the program ends.
    static const std::vector<CardRow> rows = {
        {"DCIM/PICTURE/2024_0315_081505.jpg", RowKind::Photo},
        {"DCIM/PICTURE/2024_0315_081555.jpg", RowKind::Empty},
        // A clip under a photo's name: the name decides, so it is shown as a photo.
        {"DCIM/PICTURE/2024_0315_081556.jpg", RowKind::Photo},
        {"DCIM/PICTURE/Ausfahrt Ölberg 2024_0315_081525.jpg", RowKind::Photo},
        {"DCIM/VIDEO_B/2024_0315_081500.ts", RowKind::Clip},
        {"DCIM/VIDEO_R/2024_0315_081510.mov", RowKind::Clip},
        {"DCIM/VIDEO/Front/2024_0315_081500.ts", RowKind::Clip, true},
        {"DCIM/VIDEO/Back/2024_0315_081500.ts", RowKind::Clip},
        {"DCIM/VIDEO/Front/2024_0315_081510.mov", RowKind::Clip, true},
        {"DCIM/VIDEO/Back/2024_0315_081510.mov", RowKind::Clip},
        {"DCIM/VIDEO/Front/2024_0315_081520.mov", RowKind::Clip},
        {"DCIM/VIDEO/Front/2024_0315_081535.mov", RowKind::Refused},
        {"DCIM/VIDEO/Front/" + SampleCardLongName(), RowKind::TooLong},
        {"DCIM/VIDEO/Front/2024_0315_081540.ts", RowKind::Truncated},
        {"DCIM/VIDEO/Back/2024_0315_081550.mov", RowKind::Empty},
        {"DCIM/VIDEO/Front/2024_0315_081550.ts", RowKind::Empty},
        {"DCIM/VIDEO/Front/Fahrt München 2024_0315_081530.ts", RowKind::Clip},
        {"DCIM/VIDEO/Back/前方道路 2024_0315_081537.ts", RowKind::Clip},
    };
    return rows;
}

}  // namespace ostrel::e2e
