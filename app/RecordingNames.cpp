/*
 * Tests names by their ASCII suffix with one byte comparison that lowers only the name's capitals.
 * Video suffixes match in any case, the photo suffix only in small letters, and a snapshot name
 * gains ".bmp" when it lacks it.
 */
#include "app/RecordingNames.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `suffix` in small letters; only ASCII capitals fold to it.
bool EndsWithFolded(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        // Only the text's byte is lowered, so each suffix passed in is written in small letters:
        // "A.MOV" lowers to ".mov" and matches.
        if (AsciiLower(tail[i]) != suffix[i])
            return false;
    }
    return true;
}

constexpr std::string_view kPhotoSuffix = ".jpg";
constexpr std::string_view kSnapshotSuffix = ".bmp";

}  // namespace

bool IsRecordingFileName(std::string_view name) {
    return EndsWithFolded(name, ".ts") || EndsWithFolded(name, ".mov") || name.ends_with(kPhotoSuffix);
}

bool IsPhotoPath(std::string_view path) { return path.ends_with(kPhotoSuffix); }

std::string SnapshotPathFor(std::string_view chosen) {
    std::string path(chosen);
    // "shot.BMP" is kept as chosen; "shot" becomes "shot.bmp".
    if (!EndsWithFolded(chosen, kSnapshotSuffix))
        path += kSnapshotSuffix;
    return path;
}
