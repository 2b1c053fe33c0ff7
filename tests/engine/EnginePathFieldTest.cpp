/*
 * Checks that MakeEnginePathField copies a path with its terminator into the fixed
 * EnginePathField. A path too long, or one holding a NUL byte, returns false and leaves the field
 * cleared: all of it for the first, at least the first byte for the second.
 */
#include "engine/EnginePathField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EnginePathField, APathFitsWithItsTerminatorOrIsNotSentAtAll) {
    EnginePathField field;
    field.fill('#');  // stale bytes of an earlier path must never survive
    ASSERT_TRUE(MakeEnginePathField("/card/Front/a.ts", field));
    EXPECT_STREQ(field.data(), "/card/Front/a.ts");
    EXPECT_EQ(field.back(), '\0');

    // 255 bytes plus the terminator is the most that fits, so the field holds 256 bytes.
    const std::string longest(255, 'a');
    ASSERT_TRUE(MakeEnginePathField(longest, field));
    EXPECT_EQ(std::string(field.data()), longest);

    field.fill('#');
    // 256 bytes would need 257 with the terminator and must leave no '#' behind.
    EXPECT_FALSE(MakeEnginePathField(std::string(256, 'a'), field));
    EXPECT_EQ(std::string(field.data(), field.size()), std::string(field.size(), '\0'));

    field.fill('#');
    EXPECT_FALSE(MakeEnginePathField(std::string("/card/a\0b.ts", 12), field));
    EXPECT_EQ(field.front(), '\0');

    // Multi-byte characters count in bytes: 128 two-byte letters need 257.
    std::string wide;
    for (int i = 0; i < 128; ++i)
        wide += "\xC3\xA9";
    EXPECT_FALSE(MakeEnginePathField(wide, field));
    // 254 bytes, 127 whole two-byte letters, fits.
    wide.resize(254);
    EXPECT_TRUE(MakeEnginePathField(wide, field));
}

}  // namespace
