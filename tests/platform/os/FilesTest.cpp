/*
 * Checks path helpers against the real file system: the executable folder holds the test binary,
 * and existence and size are right for a file, a folder and a missing name.
 */
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace ostrel::os;
namespace fs = std::filesystem;

TEST(Files, ExecutableDirHoldsTheTestBinary) {
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(fs::path(dir) / "os_tests"));
}

TEST(Files, ExistenceAndSize) {
    // The process id keeps parallel runs apart; the space in the file name checks that paths are
    // passed whole.
    const fs::path dir = fs::temp_directory_path() / ("ostrel-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "clip one.ts";
    std::ofstream(file) << "12345";

    EXPECT_TRUE(FileExists(file.string()));
    EXPECT_EQ(FileSize(file.string()), 5u);
    EXPECT_TRUE(FileExists(dir.string()));
    EXPECT_FALSE(FileSize(dir.string()).has_value()) << "a folder has no file size";
    EXPECT_FALSE(FileExists((dir / "missing").string()));
    EXPECT_FALSE(FileSize((dir / "missing").string()).has_value());
    fs::remove_all(dir);
}
