#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/DebugLog.h"

// Runs each test case in a fresh temporary working directory, so cases that
// run in parallel never share "./logfile.txt", and starts a new log run.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDir = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-engine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        Porting_ResetLogForTesting();
    }

    void TearDown() override {
        Porting_ResetLogForTesting();
        std::filesystem::current_path(m_oldDir);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    static std::string ReadFile(const std::string& path) {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char chunk[4096];
            size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                text.append(chunk, got);
            std::fclose(file);
        }
        return text;
    }

    // Switches logging on for this case.
    static void EnableLog() { WriteFile("logfile.txt", ""); }
    static std::string Log() { return ReadFile("logfile.txt"); }

    std::filesystem::path m_oldDir;
    std::filesystem::path m_dir;
};
