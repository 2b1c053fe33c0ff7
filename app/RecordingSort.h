#pragma once

#include <string_view>
#include <vector>

#include "app/RecordingEntry.h"

// The order of the recordings list. A recording sorts by the part of its path
// after "Front/", else after "Back/" (first occurrence, exact case), else by
// its path without the first four characters, so that the front and rear
// camera's files of one moment stand side by side. Keys compare byte by byte
// as unsigned: the order of UTF-16 code units for every character below
// U+10000. Any thread.

// The key: a view into `path`.
std::string_view RecordingSortKey(std::string_view path);

// True when a goes before b. Records with equal keys are equivalent.
bool CompareRecordings(const RecordingEntry& a, const RecordingEntry& b);

// Sorts by CompareRecordings, deriving each key once; records with equal keys
// keep their order.
void SortRecordings(std::vector<RecordingEntry>& records);
