// Loading a "PNG" resource into a picture, and what a failed load leaves.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/resources/GlobalMemory.h"
#include "skin/GdiPlusBitmap.h"
#include "tests/skin/SkinFixtures.h"

using namespace ostrel::ui::test;

namespace {

// The ids only have to differ from one another; kMissing is never registered here, so loading it
// finds no resource at all.
constexpr UINT kGood = 41001;
constexpr UINT kOther = 41002;
constexpr UINT kEmpty = 41003;
constexpr UINT kJunk = 41004;
constexpr UINT kMissing = 41099;

class GdiPlusBitmapTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before its first test, so every test sees the same four
    // resources: two solid pictures of different sizes, one with no bytes, and one whose bytes
    // Load is expected to reject.
    static void SetUpTestSuite() {
        RegisterPng(kGood, 6, 4, Solid(6, 4, 0xFF112233));
        RegisterPng(kOther, 3, 5, Solid(3, 5, 0x80FFFFFF));
        RegisterTestResource("PNG", kEmpty, {});
        RegisterTestResource("PNG", kJunk, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3});
    }
};

// Buffer is the global block Load copied the resource bytes into, and a GlobalSize above zero
// shows the block is still allocated after Load has returned.
TEST_F(GdiPlusBitmapTest, ALoadedPictureKeepsItsBytesInABlock) {
    CGdiPlusBitmapResource picture;
    ASSERT_TRUE(picture.Load(kGood));
    ASSERT_NE(picture.m_pBitmap, nullptr);
    EXPECT_EQ(picture.m_pBitmap->GetWidth(), 6u);
    EXPECT_EQ(picture.m_pBitmap->GetHeight(), 4u);
    ASSERT_NE(picture.Buffer(), nullptr);
    EXPECT_GT(GlobalSize(picture.Buffer()), 0u);
}

// Each of the three ways to fail (no resource, no bytes, bad bytes) must leave both the picture
// and the block null.
TEST_F(GdiPlusBitmapTest, EveryFailedLoadLeavesTheObjectEmpty) {
    for (const UINT id : {kMissing, kEmpty, kJunk}) {
        SCOPED_TRACE(id);
        CGdiPlusBitmapResource picture;
        EXPECT_FALSE(picture.Load(id));
        EXPECT_EQ(picture.m_pBitmap, nullptr);
        EXPECT_EQ(picture.Buffer(), nullptr);
    }
}

TEST_F(GdiPlusBitmapTest, ALoadFreesWhatWasLoadedBeforeAndAFailedOneEndsEmpty) {
    CGdiPlusBitmapResource picture;
    ASSERT_TRUE(picture.Load(kGood));
    HGLOBAL first = picture.Buffer();

    ASSERT_TRUE(picture.Load(kOther));
    // GlobalSize gives 0 for a handle that is no longer allocated, which is how these checks see
    // that a block was freed.
    EXPECT_EQ(GlobalSize(first), 0u) << "the first block is freed";
    EXPECT_EQ(picture.m_pBitmap->GetWidth(), 3u);
    HGLOBAL second = picture.Buffer();

    // A failed load after a good one must free the held block as well as reporting failure.
    EXPECT_FALSE(picture.Load(kJunk));
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_EQ(picture.m_pBitmap, nullptr);
    EXPECT_EQ(picture.Buffer(), nullptr);
}

// The objects are deleted through CGdiPlusBitmap pointers, so the resource class's cleanup must
// run from the base's destructor in all three cases: never loaded, failed and loaded.
TEST_F(GdiPlusBitmapTest, DeletingThroughTheBaseReleasesWhateverIsHeld) {
    std::unique_ptr<CGdiPlusBitmap> never(new CGdiPlusBitmapResource);
    never.reset();

    auto* failed = new CGdiPlusBitmapResource;
    EXPECT_FALSE(failed->Load(kEmpty));
    delete static_cast<CGdiPlusBitmap*>(failed);

    auto* loaded = new CGdiPlusBitmapResource;
    ASSERT_TRUE(loaded->Load(kGood));
    HGLOBAL block = loaded->Buffer();
    delete static_cast<CGdiPlusBitmap*>(loaded);
    EXPECT_EQ(GlobalSize(block), 0u);
}

}  // namespace
