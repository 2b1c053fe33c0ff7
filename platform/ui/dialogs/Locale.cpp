/*
 * Maps POSIX locale names to numeric locale ids and answers GetSystemDefaultLCID. It checks the
 * atomic test value first, then LC_ALL, LC_MESSAGES and LANG in that order, and hands the first
 * non-empty one to LcidFromLocaleName. That function strips codeset and modifier, splits language
 * from territory and scans kLocales in order, falling back to LOCALE_EN_US.
 */
#include "platform/ui/dialogs/Locale.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace ostrel::ui {
namespace {

// -1 when no test answer is set.
std::atomic<long long> g_testLocale{-1};

// One table row: a language, optionally narrowed to a territory, and the id it maps to.
struct KnownLocale {
    std::string_view language;
    std::string_view territory;  // empty: any territory
    LCID lcid;
};

// Order matters because the scan returns the first match: each language's territory rows come
// before its empty-territory catch-all. Moving {"zh", "", 0x0804} above {"zh", "TW", 0x0404} would
// turn zh_TW into 0x0804.
constexpr KnownLocale kLocales[] = {
    {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004}, {"zh", "MO", 0x1404},
    {"zh", "", 0x0804},   {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "", 0x0409},   {"de", "", 0x0407},
    {"fr", "", 0x040C},   {"ja", "", 0x0411},   {"ko", "", 0x0412},   {"ru", "", 0x0419},   {"es", "", 0x0C0A},
    {"it", "", 0x0410},   {"pt", "BR", 0x0416}, {"pt", "", 0x0816},
};

}  // namespace

LCID LcidFromLocaleName(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    const size_t end = name.find_first_of(".@");
    // Cut at the first '.' or '@', so "en_GB.utf8@euro" becomes "en_GB".
    if (end != std::string_view::npos) name = name.substr(0, end);
    const size_t underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    // Without '_' the territory is empty, so a bare "zh" skips every territory row and lands on
    // {"zh", "", 0x0804}.
    const std::string_view territory = underscore == std::string_view::npos ? "" : name.substr(underscore + 1);
    for (const KnownLocale& k : kLocales)
        if (k.language == language && (k.territory.empty() || k.territory == territory)) return k.lcid;
    // Reached for unknown languages such as "C" or "POSIX".
    return LOCALE_EN_US;
}

// The id is widened to long long so that -1 can mean unset; nullopt stores -1.
void SetSystemLocaleForTesting(std::optional<LCID> lcid) { g_testLocale = lcid ? static_cast<long long>(*lcid) : -1; }

}  // namespace ostrel::ui

LCID GetSystemDefaultLCID() {
    const long long fixed = ostrel::ui::g_testLocale.load();
    if (fixed >= 0) return static_cast<LCID>(fixed);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // An unset or empty variable is skipped, so LANG is read only when LC_ALL and LC_MESSAGES
        // give nothing.
        if (value && *value) return ostrel::ui::LcidFromLocaleName(value);
    }
    return LOCALE_EN_US;
}

