#pragma once

// The program's private profile: a GLib key file named after the executable
// under $XDG_CONFIG_HOME (or ~/.config), read and written as the framework's
// profile strings. Values are escaped by the key file, so a value holding a
// line break or brackets stays one value. The file is untrusted: anything
// but a regular file of at most 1 MiB (a FIFO, a device) reads as empty, is
// never opened and never replaced. A symbolic link is followed to a regular
// file of the user's, which is read and replaced in its own folder (the link
// stays); a link to anything else, or to nothing, is treated as above.
// UI thread only.

#include <optional>
#include <string>

namespace ostrel::ui {

// "<config dir>/<executable name>.ini".
std::string DefaultProfilePath();
// Tests point the profile elsewhere; nullopt returns to the default.
void SetProfilePathForTesting(std::optional<std::string> path);
std::string ProfilePath();

// The value, or `defaultValue` when the file, section or key is missing or
// the value is not valid text.
std::string ReadProfileString(const std::string& path, const char* section, const char* key,
                              const char* defaultValue);
// Writes (replacing) one value, keeping everything else in the file; a null
// value removes the key, a null key the whole section. False when the file
// cannot be written or a name is unusable (empty, or with '[', ']', '=' or
// a line break). The file (a link's target) is replaced atomically.
bool WriteProfileStringTo(const std::string& path, const char* section, const char* key, const char* value);

}  // namespace ostrel::ui
