#include "app/RecordingSort.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

constexpr std::string_view kFrontMarker = "Front/";
constexpr std::string_view kBackMarker = "Back/";
// A path without a camera folder sorts without its first characters: the
// drive ("E:\") on the recorder's own system, a common prefix here.
constexpr size_t kUnmarkedSkip = 4;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The rest of a UTF-8 text after its first `count` characters, so the key
// never starts inside a character.
std::string_view SkipCharacters(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t skipped = 0; skipped < count && at < text.size(); ++skipped) {
        ++at;
        while (at < text.size() && IsContinuationByte(text[at]))
            ++at;
    }
    return text.substr(at);
}

}  // namespace

std::string_view RecordingSortKey(std::string_view path) {
    if (const size_t front = path.find(kFrontMarker); front != std::string_view::npos)
        return path.substr(front + kFrontMarker.size());
    if (const size_t back = path.find(kBackMarker); back != std::string_view::npos)
        return path.substr(back + kBackMarker.size());
    return SkipCharacters(path, kUnmarkedSkip);
}

// std::string_view compares through char_traits<char>, which orders bytes as
// unsigned char.
bool CompareRecordings(const RecordingEntry& a, const RecordingEntry& b) {
    return RecordingSortKey(a.strPath) < RecordingSortKey(b.strPath);
}

void SortRecordings(std::vector<RecordingEntry>& records) {
    // The keys point into the records' paths, so the records stay put while
    // an order of indices is sorted, and move once at the end.
    std::vector<std::pair<std::string_view, size_t>> keyed;
    keyed.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(RecordingSortKey(records[i].strPath), i);
    // Stable: records with equal keys (a front and rear pair) keep the scan's
    // order, which does not depend on the filesystem.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecordingEntry> sorted;
    sorted.reserve(records.size());
    for (const auto& [key, index] : keyed)
        sorted.push_back(std::move(records[index]));
    records = std::move(sorted);
}
