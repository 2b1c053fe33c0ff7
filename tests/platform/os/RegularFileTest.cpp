/*
 * Checks that RegularFile::Open accepts only regular files, following symbolic links, and gives an
 * error code for anything else. An opened object also gives a reopen path that keeps reading the
 * checked file after its name is replaced, until the object is moved from or closed. Each test
 * gets its own folder from mkdtemp, holding clip.ts with the text "clip".
 */
#include "platform/os/RegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

using ostrel::os::RegularFile;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so a reopen path can be shown to reach the checked file's
// contents.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ostrel-regular-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so pattern holds the new folder's name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::ofstream(m_dir / "clip.ts") << "clip";
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored so cleanup never fails a test that has already run.
        fs::remove_all(m_dir, ignored);
    }
    std::string At(const char* name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

// Nothing but a regular file is opened, and nothing blocks: a FIFO without a
// writer would hold a blocking open for good.
TEST_F(RegularFileTest, OpensOnlyRegularFilesFollowingLinks) {
    ASSERT_EQ(0, ::mkfifo(At("fifo.ts").c_str(), 0600));
    fs::create_directory(m_dir / "folder.ts");
    fs::create_symlink("/dev/null", m_dir / "device.ts");
    fs::create_symlink("fifo.ts", m_dir / "fifo-link.ts");
    fs::create_symlink("gone.ts", m_dir / "dangling.ts");
    fs::create_symlink("clip.ts", m_dir / "link.ts");
    const struct {
        std::string path;
        int error;  // 0: opens
    } cases[] = {
        {At("clip.ts"), 0},
        {At("link.ts"), 0},
        {At("fifo.ts"), RegularFile::ENOTREG},
        {At("fifo-link.ts"), RegularFile::ENOTREG},
        {At("folder.ts"), RegularFile::ENOTREG},
        {At("device.ts"), RegularFile::ENOTREG},
        {"/dev/null", RegularFile::ENOTREG},
        {At("dangling.ts"), ENOENT},
        {At("missing.ts"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RegularFile file = RegularFile::Open(c.path);
        // IsOpen, Error and a non-empty ReopenPath must all agree with the expected code in every
        // case.
        EXPECT_EQ(c.error == 0, file.IsOpen());
        EXPECT_EQ(c.error, file.Error());
        EXPECT_EQ(c.error == 0, !file.ReopenPath().empty());
        if (file.IsOpen()) {
            EXPECT_EQ("clip", Contents(file.ReopenPath()));
        }
    }
}

// The name may become something else after the check; the reopen name still
// reads the file that was checked, until the object is closed.
TEST_F(RegularFileTest, TheReopenPathKeepsTheCheckedFileAfterTheNameChanges) {
    RegularFile file = RegularFile::Open(At("clip.ts"));
    ASSERT_TRUE(file.IsOpen());
    // The name now points at a FIFO, where a read by name would block; the reopen path must still
    // give the old contents.
    ASSERT_EQ(0, ::unlink(At("clip.ts").c_str()));
    ASSERT_EQ(0, ::mkfifo(At("clip.ts").c_str(), 0600));
    EXPECT_EQ("clip", Contents(file.ReopenPath()));

    RegularFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ("clip", Contents(moved.ReopenPath()));
    moved = RegularFile();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_TRUE(moved.ReopenPath().empty());
}

}  // namespace
