#pragma once

// The recordings list the player shows for the sample card
// (tools/make-sample-card.sh) when the card lies at <session>/card, as every
// session puts it: paths without a camera folder sort by the path after its
// first four characters ("/ostrel-e2e-…" here), before the front and rear
// clips, which interleave by the name after "Front/" or "Back/".

#include <string>
#include <vector>

namespace ostrel::e2e {

enum class RowKind {
    Clip,       // plays
    Photo,      // shown for the slideshow's 3 seconds
    Empty,      // 0 bytes: skipped when played
    Refused,    // not a recording at all: the open fails with a log line
    TooLong,    // its path does not fit the engine's path field: skipped
    Truncated,  // a clip cut short: plays what there is, then ends
};

struct CardRow {
    std::string path;  // relative to the card
    RowKind kind;
    // The row's neighbour has the same sort key (a front and a rear clip of one
    // name); the two may come in either order.
    bool pairedWithNext = false;
};

// The 18 rows, in list order. The FIFO DCIM/VIDEO/Front/2024_0315_081545.ts is
// not among them.
const std::vector<CardRow>& SampleCardRows();
inline constexpr const char* kSampleCardFifo = "DCIM/VIDEO/Front/2024_0315_081545.ts";
std::string SampleCardLongName();

}  // namespace ostrel::e2e
