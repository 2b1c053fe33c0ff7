#pragma once

// The GStreamer elements the media graph plays the recorder's files with,
// and the Debian package of each: the player says at start-up which are
// missing, because the graph then fails on those files with nothing else to
// tell why. Any thread.

#include <functional>
#include <string>
#include <vector>

namespace ostrel::media {

struct RequiredElement {
    const char* name;     // the element factory
    const char* purpose;  // what it is for
    const char* package;  // the Debian package that provides it
};

const std::vector<RequiredElement>& RequiredElements();

// The required elements this machine lacks (all of them when GStreamer
// cannot start).
std::vector<RequiredElement> MissingElements();

// Tests answer whether an element is installed without starting GStreamer;
// an empty function returns to GStreamer's registry. UI thread.
void SetElementLookupForTesting(std::function<bool(const char* name)> installed);

}  // namespace ostrel::media
