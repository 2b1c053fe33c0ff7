#include "app/RecordingSort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RecordingEntry Record(const std::string& path) { return RecordingEntry{path.substr(path.rfind('/') + 1), path, {}}; }

std::vector<std::string> SortedPaths(std::vector<std::string> paths) {
    std::vector<RecordingEntry> records;
    for (const std::string& path : paths)
        records.push_back(Record(path));
    SortRecordings(records);
    std::vector<std::string> sorted;
    for (const RecordingEntry& record : records)
        sorted.push_back(record.strPath);
    return sorted;
}

TEST(RecordingSort, KeyIsTheTextAfterTheFirstCameraFolderElseThePathLessFourCharacters) {
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"/card/DVR/Front/20230101_1200.ts", "20230101_1200.ts"},
        {"/card/DVR/Back/20230101_1159.ts", "20230101_1159.ts"},
        // The marker's case must match.
        {"/card/front/a.ts", "d/front/a.ts"},
        // "Front/" wins wherever it stands; its first occurrence counts.
        {"/card/Back/Front/a.ts", "a.ts"},
        {"/card/Front/x/Front/y.ts", "x/Front/y.ts"},
        // A folder merely ending in the marker's name still holds the marker.
        {"/card/MyFront/a.ts", "a.ts"},
        {"/a/b", ""},
        {"/ab", ""},
        {"", ""},
        // Characters, not bytes: the key never starts inside a character.
        {"/\xC3\xA9t\xC3\xA9/a.ts", "/a.ts"},
        // A drive root joined with one more separator, as the scan makes it.
        {"/mnt//a.ts", "//a.ts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingSortKey(c.path), c.key) << c.path;
}

TEST(RecordingSort, FrontAndBackFilesInterleaveByTheirNames) {
    EXPECT_EQ(SortedPaths({"/card/DVR/Front/20230101_1200.ts", "/card/DVR/Back/20230101_1159.ts",
                           "/card/DVR/Front/20230101_1158.ts"}),
              (std::vector<std::string>{"/card/DVR/Front/20230101_1158.ts", "/card/DVR/Back/20230101_1159.ts",
                                        "/card/DVR/Front/20230101_1200.ts"}));
}

// Records without a camera folder sort by their whole path less its first
// four characters, so where the card lies decides whether they come before
// the camera folders' clips or after them.
TEST(RecordingSort, WhereTheCardLiesDecidesWhetherRecordsWithoutACameraFolderComeFirst) {
    EXPECT_EQ(SortedPaths({"/tmp/card/DCIM/VIDEO/Front/2024_0315_081500.ts",
                           "/tmp/card/DCIM/PICTURE/2024_0315_081505.jpg"}),
              (std::vector<std::string>{"/tmp/card/DCIM/PICTURE/2024_0315_081505.jpg",
                                        "/tmp/card/DCIM/VIDEO/Front/2024_0315_081500.ts"}));
    EXPECT_EQ(SortedPaths({"/media/card/DCIM/PICTURE/2024_0315_081505.jpg",
                           "/media/card/DCIM/VIDEO/Front/2024_0315_081500.ts"}),
              (std::vector<std::string>{"/media/card/DCIM/VIDEO/Front/2024_0315_081500.ts",
                                        "/media/card/DCIM/PICTURE/2024_0315_081505.jpg"}));
}

TEST(RecordingSort, ComparesKeysByUnsignedBytesWithoutFoldingCase) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        // 'B' (0x42) before 'a' (0x61).
        {"/card/Front/B.ts", "/card/Front/a.ts"},
        // A proper beginning is the lesser.
        {"/card/Front/a", "/card/Front/a.ts"},
        // The empty key first.
        {"/a/b", "/card/Front/0.ts"},
        // Bytes of a multi-byte character are above every ASCII byte.
        {"/card/Front/z.ts", "/card/Front/\xC3\xA9.ts"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CompareRecordings(Record(c.before), Record(c.after))) << c.before << " < " << c.after;
        EXPECT_FALSE(CompareRecordings(Record(c.after), Record(c.before))) << c.after << " > " << c.before;
    }
}

TEST(RecordingSort, EqualKeysAreEquivalent) {
    const RecordingEntry front = Record("/card/DVR/Front/a.ts");
    const RecordingEntry back = Record("/card/DVR/Back/a.ts");
    EXPECT_FALSE(CompareRecordings(front, back));
    EXPECT_FALSE(CompareRecordings(back, front));
}

TEST(RecordingSort, RecordsWithEqualKeysKeepTheirOrder) {
    // Enough records that the sort partitions rather than inserting, which
    // would keep equal keys in order by chance.
    constexpr int kSameKey = 40;
    for (const int stride : {1, 7, 13}) {
        std::vector<std::string> input;
        std::vector<std::string> sameKey;
        for (int i = 0; i < kSameKey; ++i) {
            const std::string path = "/c/" + std::to_string(i * stride % kSameKey) + "/Front/a.ts";
            input.push_back(path);
            sameKey.push_back(path);
            input.push_back("/c/Front/" + std::to_string(kSameKey - i) + ".ts");  // keys "1.ts".."40.ts", before "a.ts"
        }
        const std::vector<std::string> sorted = SortedPaths(input);
        const std::vector<std::string> tail(sorted.end() - kSameKey, sorted.end());
        EXPECT_EQ(tail, sameKey) << "stride " << stride;
    }
}

TEST(RecordingSort, SortingKeepsEveryRecordWithItsOwnFields) {
    std::vector<RecordingEntry> records = {Record("/c/Front/3.ts"), Record("/c/Back/1.ts"), Record("/c/Front/2.mov")};
    records[0].ftLastWriteTime.dwLowDateTime = 3;
    records[1].ftLastWriteTime.dwLowDateTime = 1;
    records[2].ftLastWriteTime.dwLowDateTime = 2;
    SortRecordings(records);
    ASSERT_EQ(records.size(), 3u);
    for (DWORD i = 0; i < 3; ++i)
        EXPECT_EQ(records[i].ftLastWriteTime.dwLowDateTime, i + 1);
    EXPECT_EQ(records[0].strName, "1.ts");
    EXPECT_EQ(records[2].strName, "3.ts");
}

}  // namespace
