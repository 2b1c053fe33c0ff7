#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/DebugLog.h"

// Runs a test case in its own temporary working directory with logging on
// (an empty "./logfile.txt"), so the case can read back what it logged.
class LogDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDir = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-media-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        std::ofstream("logfile.txt").flush();
        Porting_ResetLogForTesting();
    }
    void TearDown() override {
        Porting_ResetLogForTesting();
        std::filesystem::current_path(m_oldDir);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        std::string text(ec ? 0 : static_cast<size_t>(size), '\0');
        std::ifstream(path, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
        return text;
    }
    std::string Log() const { return ReadFile(m_dir / "logfile.txt"); }

    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
};
