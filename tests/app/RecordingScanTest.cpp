/*
 * Exercises the recursive scan that fills a list of recording entries from a folder tree, each
 * test in its own temporary folder. Two doubles plug into the scan. One answers the
 * archive-attribute question from a set of names and records each name it was asked about. The
 * other reorders the real directory listing. The fixture writes files by relative path and turns
 * results into sorted relative paths after checking each path's prefix and name. Tests needing
 * root, bind mounts or a FAT image skip themselves when these are unavailable.
 */
#include "app/RecordingScan.h"
#include "app/RecordingSort.h"

#include <gtest/gtest.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A card stand-in on the test's own filesystem: the folder keeps attributes,
// and the files named in `withoutArchive` lack the archive bit.
class FakeCardAttributes final : public IArchiveAttribute {
public:
    explicit FakeCardAttributes(std::set<std::string> withoutArchive) : m_withoutArchive(std::move(withoutArchive)) {}
    bool FolderHasAttributes(int) override { return true; }
    // A name counts as archived unless it is in the set. Every query is recorded in asked, so
    // tests can prove which files the scan checked at all.
    bool HasArchiveAttribute(int, const char* name) override {
        asked.insert(name);
        return m_withoutArchive.count(name) == 0;
    }
    std::set<std::string> asked;

private:
    std::set<std::string> m_withoutArchive;
};

// Another filesystem's directory order: the real listing, reversed or turned
// by one entry.
class ReorderedListing final : public IFolderListing {
public:
    enum class Order { Directory, Reversed, Rotated };
    explicit ReorderedListing(Order order) : m_order(order) {}
    // Starts from the default listing's entries and only reorders them, so every order holds the
    // same entries. Rotating moves the first entry to the end. It is skipped on an empty listing,
    // where begin() + 1 would pass the end.
    std::vector<FolderEntry> ReadEntries(DIR* folder) override {
        std::vector<FolderEntry> entries = DirectoryFolderListing().ReadEntries(folder);
        if (m_order == Order::Reversed)
            std::reverse(entries.begin(), entries.end());
        if (m_order == Order::Rotated && !entries.empty())
            std::rotate(entries.begin(), entries.begin() + 1, entries.end());
        return entries;
    }

private:
    Order m_order;
};

class RecordingScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer
        // that then becomes the root. A failure stops the test before any file is made.
        std::string pattern = (fs::temp_directory_path() / "ostrel-scan-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Parent folders are created first, so a nested path such as DCIM/Front/VIDEO/0001.ts needs
    // one call. Content defaults to a single byte.
    void Touch(const std::string& relative, const std::string& bytes = "x") {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Uses the default listing order. The relative paths are sorted before returning, so callers
    // compare which files were found rather than the order the scan gave them.
    std::vector<std::string> ScanNames(IArchiveAttribute& attributes) {
        std::vector<RecordingEntry> records;
        ScanRecordingFolder(m_root.string(), records, attributes);
        std::vector<std::string> relative;
        const std::string prefix = m_root.string() + "/";
        for (const RecordingEntry& record : records) {
            // rfind with position 0 can only match at the start, so this is a starts-with test for
            // root plus one separator.
            EXPECT_EQ(record.strPath.rfind(prefix, 0), 0u) << record.strPath;
            EXPECT_TRUE(record.strPath.ends_with("/" + record.strName)) << record.strPath;
            relative.push_back(record.strPath.substr(prefix.size()));
        }
        std::sort(relative.begin(), relative.end());
        return relative;
    }

    fs::path m_root;
};

// Traced: D.JPG, e.jpeg and d.ts.bak fail the name filter. f.ts passes it but lacks the archive
// bit. x.mov is a folder and is searched, not taken. The hidden folder and the deep camera path
// are searched too, and the empty folder adds nothing.
TEST_F(RecordingScanTest, ListsRecordingFilesWithTheArchiveAttributeThroughEverySubFolder) {
    Touch("A.TS");
    Touch("b.Mov");
    Touch("c.jpg");
    Touch("D.JPG");
    Touch("e.jpeg");
    Touch("d.ts.bak");
    Touch("f.ts");  // lacks the archive bit
    Touch("x.mov/inner.ts");
    Touch(".cache/hidden.ts");
    Touch("DCIM/Front/VIDEO/0001.ts");
    fs::create_directories(m_root / "empty");

    FakeCardAttributes card({"f.ts"});
    EXPECT_EQ(ScanNames(card), (std::vector<std::string>{".cache/hidden.ts", "A.TS", "DCIM/Front/VIDEO/0001.ts",
                                                         "b.Mov", "c.jpg", "x.mov/inner.ts"}));
    // The attribute is read only for names the filter takes.
    EXPECT_EQ(card.asked.count("D.JPG"), 0u);
}

TEST_F(RecordingScanTest, OneCardListsInOneOrderWhateverTheDirectoryOrder) {
    // Front and rear files of one moment share a key; only the scan's order
    // decides which of them comes first.
    for (const char* name : {"DVR/Front/20230101_1200.ts", "DVR/Back/20230101_1200.ts", "DVR/Front/20230101_1158.ts",
                             "DVR/Back/20230101_1159.ts", "DVR/Back/20230101_1158.ts", "Y/Front/p.mov",
                             "X/Front/p.mov", "X/Front/q.mov", "DVR/Front/20230101_1159.ts"})
        Touch(name);
    // Expected order is the same for all three listing orders. That shows the scan's output order
    // does not follow the directory order. Equal keys come out with Back before Front and X before
    // Y.
    const std::vector<std::string> expected = {
        "DVR/Back/20230101_1158.ts", "DVR/Front/20230101_1158.ts", "DVR/Back/20230101_1159.ts",
        "DVR/Front/20230101_1159.ts", "DVR/Back/20230101_1200.ts", "DVR/Front/20230101_1200.ts",
        "X/Front/p.mov",             "Y/Front/p.mov",              "X/Front/q.mov"};

    using Order = ReorderedListing::Order;
    // Each order gets its own listing, attribute double and list, so one pass cannot affect the
    // next.
    for (const Order order : {Order::Directory, Order::Reversed, Order::Rotated}) {
        ReorderedListing listing(order);
        FakeCardAttributes card({});
        std::vector<RecordingEntry> records;
        ScanRecordingFolder(m_root.string(), records, card, listing);
        SortRecordings(records);
        std::vector<std::string> listed;
        for (const RecordingEntry& record : records)
            listed.push_back(record.strPath.substr(m_root.string().size() + 1));
        EXPECT_EQ(listed, expected) << "directory order " << static_cast<int>(order);
    }
}

TEST_F(RecordingScanTest, WithoutAttributesEveryRegularFileCounts) {
    Touch("a.ts");
    Touch("b.mov");
    std::vector<RecordingEntry> records;
    ScanRecordingFolder(m_root.string(), records);  // the test's filesystem keeps no DOS attributes
    // Nothing is filtered out by attributes here, so both names that pass the filter are listed.
    EXPECT_EQ(records.size(), 2u);
}

// Only the regular file and the link to it are expected. The FIFO, the link to the FIFO, a folder
// named like a recording and the link to that folder are never taken. The asked set shows they are
// not even checked for the archive bit.
TEST_F(RecordingScanTest, NeverTakesOrOpensFifosSocketsOrLinksToFolders) {
    Touch("real.ts");
    // Opening a FIFO for reading would block the scan for good.
    ASSERT_EQ(::mkfifo((m_root / "a.ts").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("a.ts", (m_root / "fifo-link.ts").c_str()), 0);
    fs::create_directories(m_root / "folder.ts");
    ASSERT_EQ(::symlink("folder.ts", (m_root / "folder-link.ts").c_str()), 0);
    // A link to a file is what it points to.
    ASSERT_EQ(::symlink("real.ts", (m_root / "file-link.ts").c_str()), 0);

    FakeCardAttributes card({});
    EXPECT_EQ(ScanNames(card), (std::vector<std::string>{"file-link.ts", "real.ts"}));
    EXPECT_EQ(card.asked, (std::set<std::string>{"file-link.ts", "real.ts"}));
}

// The up link, the self link and the two links pointing at each other would each lead round
// forever if followed. The scan returning only the one real file shows it stops.
TEST_F(RecordingScanTest, LinkLoopsAreNotFollowed) {
    Touch("DCIM/0001.ts");
    ASSERT_EQ(::symlink("..", (m_root / "DCIM/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (m_root / "DCIM/self").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", (m_root / "loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (m_root / "loop-b").c_str()), 0);
    FakeCardAttributes card({});
    EXPECT_EQ(ScanNames(card), (std::vector<std::string>{"DCIM/0001.ts"}));
}

// A bind mount puts the root inside its own DCIM folder, so the tree contains itself without any
// link. 0001.ts must appear once, not again through DCIM/again.
TEST_F(RecordingScanTest, AFolderMountedInsideItselfIsSearchedOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    Touch("DCIM/0001.ts");
    fs::create_directories(m_root / "DCIM/again");
    if (::mount(m_root.c_str(), (m_root / "DCIM/again").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mount not permitted here";
    FakeCardAttributes card({});
    // The names are captured and the mount detached before any check, so TearDown's remove_all
    // never meets the mount.
    const std::vector<std::string> names = ScanNames(card);
    ::umount2((m_root / "DCIM/again").c_str(), MNT_DETACH);
    EXPECT_EQ(names, (std::vector<std::string>{"DCIM/0001.ts"}));
}

// A missing folder, a plain file and an empty path each add nothing. All three share one list, so
// a record from any of them would show.
TEST_F(RecordingScanTest, AMissingFolderOrAFileGivesNothing) {
    Touch("a.ts");
    std::vector<RecordingEntry> records;
    ScanRecordingFolder((m_root / "missing").string(), records);
    ScanRecordingFolder((m_root / "a.ts").string(), records);
    ScanRecordingFolder("", records);
    EXPECT_TRUE(records.empty());
}

// A trailing separator is kept. The join adds another, giving a double slash in the path, while
// the name stays bare.
TEST_F(RecordingScanTest, AFolderGivenWithItsSeparatorJoinsWithTwo) {
    Touch("a.ts");
    std::vector<RecordingEntry> records;
    ScanRecordingFolder(m_root.string() + "/", records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].strPath, m_root.string() + "//a.ts");
    EXPECT_EQ(records[0].strName, "a.ts");
}

// On a real FAT filesystem, where the kernel keeps the attribute byte. Needs
// root, loop devices, the vfat driver (mount loads it when it can) and mkfs.vfat.
TEST_F(RecordingScanTest, OnVfatOnlyFilesWithTheArchiveBitAreListed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const fs::path image = m_root / "card.img";
    const fs::path mountPoint = m_root / "card";
    fs::create_directories(mountPoint);
    // Makes an 8 MiB image, formats it as FAT and loop-mounts it in one shell line. If any step
    // fails, the test is skipped rather than failed.
    const std::string make = "truncate -s 8M '" + image.string() + "' && mkfs.vfat '" + image.string() +
                             "' >/dev/null && mount -o loop '" + image.string() + "' '" + mountPoint.string() + "'";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "cannot make and mount a FAT image (mkfs.vfat, a loop device or the vfat driver is missing)";

    for (const char* name : {"A.TS", "f.ts", "c.jpg"})
        std::ofstream(mountPoint / name) << "x";
    // New files carry the archive bit; f.ts has it taken away.
    const int fd = ::open((mountPoint / "f.ts").c_str(), O_RDONLY);
    uint32_t attributes = 0;
    // Writing an all-zero attribute word through the FAT ioctl clears every attribute of f.ts, the
    // archive bit among them. The result is asserted only after unmounting, so a failure does not
    // leave the image mounted.
    const bool cleared = fd >= 0 && ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
    if (fd >= 0)
        ::close(fd);

    std::vector<RecordingEntry> records;
    // The default attribute reader is used, so the kernel's real attribute byte decides.
    ScanRecordingFolder(mountPoint.string(), records);
    std::set<std::string> names;
    for (const RecordingEntry& record : records)
        names.insert(record.strName);
    ::umount2(mountPoint.c_str(), MNT_DETACH);

    ASSERT_TRUE(cleared);
    // c.jpg is kept because new files carry the archive bit and its ending is in small letters.
    EXPECT_EQ(names, (std::set<std::string>{"A.TS", "c.jpg"}));
}

}  // namespace
