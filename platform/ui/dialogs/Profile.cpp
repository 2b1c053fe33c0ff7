#include "platform/ui/dialogs/Profile.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/os/RegularFile.h"
#include "platform/ui/core/CWinApp.h"

namespace ostrel::ui {
namespace {

// Far above anything the player writes; a larger file is not ours to parse.
constexpr off_t kMaxProfileBytes = 1024 * 1024;
constexpr size_t kReadChunk = 4096;
constexpr int kConfigDirMode = 0700;

std::optional<std::string>& PathOverride() {
    static std::optional<std::string> path;
    return path;
}

std::string ExecutableName() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "ostrel";
    buffer[n] = '\0';
    const char* slash = std::strrchr(buffer, '/');
    return slash ? slash + 1 : buffer;
}

bool UsableName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '[' || *p == ']' || *p == '=' || *p == '\n' || *p == '\r') return false;
    return g_utf8_validate(name, -1, nullptr);
}

struct KeyFile {
    GKeyFile* file = g_key_file_new();
    ~KeyFile() { g_key_file_free(file); }
    KeyFile() = default;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;
};

// The bytes of a regular file of at most kMaxProfileBytes, read from `fd`;
// false for anything else, a file that grew past the limit included.
bool ReadBounded(int fd, std::string* bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) return false;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes->append(chunk, static_cast<size_t>(got));
        if (bytes->size() > static_cast<size_t>(kMaxProfileBytes)) return false;
    }
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file the profile is kept in: the path itself, or, when the path is a
// symbolic link (dotfile managers keep profiles so), the file it finally
// names, so that a save replaces that file and the link stays. Empty when a
// link leads nowhere.
std::string ProfileFile(const std::string& path) {
    if (!IsSymbolicLink(path)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string file = real;
    std::free(real);
    return file;
}

// Loads the file if it is there and sane; false only when it exists and cannot be read.
// The file is checked through its own descriptor, which never opens a FIFO or
// a device: a check by name followed by an open by name could meet a FIFO
// swapped in between and block the UI thread. A symbolic link is followed
// only to a regular file of the user's; a link that leads nowhere is not
// taken for a missing profile, so no save makes a file at its far end.
bool Load(KeyFile& kf, const std::string& path) {
    const ostrel::os::RegularFile file = ostrel::os::RegularFile::Open(path);
    if (!file.IsOpen()) return file.Error() == ENOENT && !IsSymbolicLink(path);  // no file yet: empty profile
    struct stat st {};
    if (IsSymbolicLink(path) && (::fstat(file.Descriptor(), &st) != 0 || st.st_uid != ::geteuid())) return false;
    std::string bytes;
    if (!ReadBounded(file.Descriptor(), &bytes)) return false;
    GError* error = nullptr;
    const gboolean ok =
        g_key_file_load_from_data(kf.file, bytes.data(), bytes.size(), G_KEY_FILE_KEEP_COMMENTS, &error);
    if (error) g_error_free(error);
    return ok;
}

}  // namespace

std::string DefaultProfilePath() {
    const char* xdg = g_getenv("XDG_CONFIG_HOME");
    std::string dir;
    if (xdg && xdg[0] == '/') dir = xdg;
    else dir = std::string(g_get_home_dir()) + "/.config";
    return dir + "/" + ExecutableName() + ".ini";
}

void SetProfilePathForTesting(std::optional<std::string> path) { PathOverride() = std::move(path); }

std::string ProfilePath() { return PathOverride() ? *PathOverride() : DefaultProfilePath(); }

std::string ReadProfileString(const std::string& path, const char* section, const char* key,
                              const char* defaultValue) {
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!UsableName(section) || !UsableName(key)) return fallback;
    KeyFile kf;
    if (!Load(kf, path)) return fallback;
    gchar* value = g_key_file_get_string(kf.file, section, key, nullptr);
    if (!value) return fallback;
    std::string out = g_utf8_validate(value, -1, nullptr) ? value : fallback;
    g_free(value);
    return out;
}

bool WriteProfileStringTo(const std::string& path, const char* section, const char* key, const char* value) {
    if (!UsableName(section) || (key && !UsableName(key))) return false;
    if (value && !g_utf8_validate(value, -1, nullptr)) return false;
    KeyFile kf;
    if (!Load(kf, path)) return false;
    if (!key) g_key_file_remove_group(kf.file, section, nullptr);
    else if (!value) g_key_file_remove_key(kf.file, section, key, nullptr);
    else g_key_file_set_string(kf.file, section, key, value);
    // The key file writes a new file beside the one it replaces and renames it
    // over that one, which would put a plain file in a link's place.
    const std::string file = ProfileFile(path);
    if (file.empty()) return false;
    gchar* dir = g_path_get_dirname(file.c_str());
    g_mkdir_with_parents(dir, kConfigDirMode);
    g_free(dir);
    GError* error = nullptr;
    const gboolean ok = g_key_file_save_to_file(kf.file, file.c_str(), &error);
    if (error) g_error_free(error);
    return ok;
}

}  // namespace ostrel::ui

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    return ostrel::ui::ReadProfileString(ostrel::ui::ProfilePath(), section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    return ostrel::ui::WriteProfileStringTo(ostrel::ui::ProfilePath(), section, entry, value) ? TRUE : FALSE;
}
