#include "skin/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kMark(kShownInstead);

TEST(DisplayText, CharactersThatCouldDisguiseANameAreShownAsAMark) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"20230101_1200.ts", "20230101_1200.ts"},
        {"\xE8\xA1\x8C\xE8\xBD\xA6 caf\xC3\xA9 \xF0\x9F\x9A\x97.mov", "\xE8\xA1\x8C\xE8\xBD\xA6 caf\xC3\xA9 \xF0\x9F\x9A\x97.mov"},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.ts", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.ts"},  // Hebrew letters are letters
        // A right-to-left override would draw "clip<RLO>st.exe" as "clipexe.ts".
        {"clip\xE2\x80\xAEst.exe", "clip" + kMark + "st.exe"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", kMark + kMark + kMark + kMark},  // LRE RLE PDF LRO
        {"a\xE2\x81\xA6" "b\xE2\x81\xA7" "c\xE2\x81\xA8" "d\xE2\x81\xA9", "a" + kMark + "b" + kMark + "c" + kMark + "d" + kMark},
        {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", kMark + kMark + kMark},  // LRM RLM ALM
        {"a\nb\rc\td\x7F" "e\xC2\x85" "f\xE2\x80\xA8g\xE2\x80\xA9", "a" + kMark + "b" + kMark + "c" + kMark + "d" + kMark + "e" + kMark + "f" + kMark + "g" + kMark},
        {"\xE2\x80\x8B", "\xE2\x80\x8B"},  // a zero-width space hides nothing
        // Bytes that are not UTF-8: one mark each.
        {"a\xFF" "b", "a" + kMark + "b"},
        {"\xC0\xAE.ts", kMark + kMark + ".ts"},            // an overlong '.'
        {"\xED\xA0\x80", kMark + kMark + kMark},           // a surrogate
        {"\xF4\x90\x80\x80", kMark + kMark + kMark + kMark},  // above U+10FFFF
        {"ok\xE8\xA1", "ok" + kMark + kMark},               // cut short
        {std::string("a\0b", 3), "a" + kMark + "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplaySafeText(c.name), c.shown) << c.name;
}

TEST(DisplayText, FirstCharactersCountsCodePointsAndNeverSplitsOne) {
    const std::string cjk = "\xE8\xA1\x8C";       // 3 bytes
    const std::string car = "\xF0\x9F\x9A\x97";   // 4 bytes
    std::string manyCjk;
    for (int i = 0; i < 100; ++i)
        manyCjk += cjk;
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(100, 'x'), 79, std::string(79, 'x')},
        {std::string(79, 'x'), 79, std::string(79, 'x')},
        {"", 79, ""},
        {manyCjk, 79, manyCjk.substr(0, 79 * 3)},
        {std::string(78, 'x') + car + "yz", 79, std::string(78, 'x') + car},  // a four-byte character at the cut
        {std::string(79, 'x') + car, 79, std::string(79, 'x')},
        {"a\xFF\xFE" "bc", 3, "a\xFF\xFE"},  // invalid bytes count one each
        {"a" + car.substr(0, 2) + "b", 2, "a\xF0"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstCharacters(c.text, c.max), c.expected) << c.text.size() << " bytes, " << c.max;
}

}  // namespace
