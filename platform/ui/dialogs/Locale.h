#pragma once

// The system locale as a numeric locale id (LCID), taken from the environment's
// locale (LC_ALL, then LC_MESSAGES, then LANG). Only the ids the player can
// tell apart are known; anything else is 0x0409 (English, United States).
// Any thread.

#include <optional>
#include <string_view>

#include "platform/ui/WinTypes.h"

using LCID = DWORD;

inline constexpr LCID LOCALE_ZH_CN = 0x0804;  // 2052, Chinese (PRC)
inline constexpr LCID LOCALE_EN_US = 0x0409;

LCID GetSystemDefaultLCID();

namespace ostrel::ui {

// "zh_CN.UTF-8", "zh_CN", "en_GB.utf8@euro"... to a locale id.
LCID LcidFromLocaleName(std::string_view name);
// Tests fix the answer; nullopt returns to the environment.
void SetSystemLocaleForTesting(std::optional<LCID> lcid);

}  // namespace ostrel::ui
