// The private profile: round trips, hostile values and a hostile file.

#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ui/dialogs/Locale.h"
#include "platform/ui/dialogs/Profile.h"

using namespace ostrel::ui;

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // g_dir_make_tmp replaces the XXXXXX with a unique suffix and creates the folder, or
        // returns null; the ASSERT then stops SetUp before any test body runs.
        gchar* dir = g_dir_make_tmp("ostrel-profile-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        // The name is copied into m_dir first because the glib buffer belongs to the caller and
        // must be freed with g_free.
        g_free(dir);
        // Nothing creates "sub" here, so the first write has to make the parent folder itself.
        // WritesCreateAPrivateFolder checks that folder's mode.
        path = m_dir + "/sub/player.ini";
    }
    // Removal runs child-first: the file, then sub, then the temp folder. g_rmdir only removes
    // empty folders, so a test that leaves other entries must clear them itself, as the link test
    // does.
    void TearDown() override {
        g_remove(path.c_str());
        g_rmdir((m_dir + "/sub").c_str());
        g_rmdir(m_dir.c_str());
    }
    // Reads the raw bytes so a test can inspect the text on disk rather than what the parser
    // returns. A missing file gives an empty string, and the explicit length keeps any embedded
    // NUL bytes.
    std::string Contents() const {
        gchar* text = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return {};
        std::string out(text, length);
        g_free(text);
        return out;
    }
    std::string path;
    std::string m_dir;
};

// With no file at all, each read returns its default, and a null default comes back as "".
TEST_F(Profile, AMissingFileReadsAsTheDefault) {
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", ""), "");
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", "fallback"), "fallback");
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", nullptr), "");
}

// The write to another section and the overwrite of the first key check that a write replaces only
// its own key and keeps the others.
TEST_F(Profile, WritesCreateAPrivateFolderAndKeepOtherValues) {
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", "/media/card/DCIM"));
    ASSERT_TRUE(WriteProfileStringTo(path, "Other", "Key", "1"));
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", "/media/card2"));
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", ""), "/media/card2");
    EXPECT_EQ(ReadProfileString(path, "Other", "Key", ""), "1");
    GStatBuf st;
    // rfind('/') finds the slash before player.ini, so the substring is m_dir + "/sub". Masking
    // with 0777 compares only the permission bits, which must be exactly 0700.
    ASSERT_EQ(g_stat((path.substr(0, path.rfind('/'))).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Profile, HostileValuesComeBackExactlyAndAddNoKeys) {
    const std::string values[] = {
        "/media/x\n[Evil]\nPath=/etc",  // a folder name with line breaks
        "  leading and trailing spaces  ",
        "back\\slash and \\n literal",
        "# looks like a comment",
        "路径/视频",  // Chinese folder names
        std::string(3000, 'a'),
    };
    // Each value is written and read back before the next, so the check is exact equality for
    // spaces, backslashes, comment-like text, UTF-8 and a 3000-character value.
    for (const std::string& v : values) {
        ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", v.c_str())) << v;
        EXPECT_EQ(ReadProfileString(path, "Save", "Path", ""), v);
    }
    // The line-break value is written again last, so it is what the file holds. The reader must
    // find no Evil section, and the raw text must hold no line starting "[Evil]", which shows the
    // break was not written through as-is.
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", values[0].c_str()));
    EXPECT_EQ(ReadProfileString(path, "Evil", "Path", "none"), "none");
    EXPECT_EQ(Contents().find("\n[Evil]"), std::string::npos);
}

// Refused with false: a ']' in a section name, '=' or a line break in a key, an empty section
// name, and a value that is not valid UTF-8.
TEST_F(Profile, UnusableNamesAndTextAreRefused) {
    EXPECT_FALSE(WriteProfileStringTo(path, "Sa]ve", "Path", "x"));
    EXPECT_FALSE(WriteProfileStringTo(path, "Save", "Pa=th", "x"));
    EXPECT_FALSE(WriteProfileStringTo(path, "Save", "Pa\nth", "x"));
    EXPECT_FALSE(WriteProfileStringTo(path, "", "Path", "x"));
    EXPECT_FALSE(WriteProfileStringTo(path, "Save", "Path", "\xff\xfe"));
    // A read using a refused key name also falls back to the default rather than matching
    // something.
    EXPECT_EQ(ReadProfileString(path, "Save", "Pa=th", "d"), "d");
}

TEST_F(Profile, NullValueRemovesTheKeyAndNullKeyTheSection) {
    // The results of these two writes are not asserted; the checks below depend on both having
    // landed.
    WriteProfileStringTo(path, "Save", "Path", "a");
    WriteProfileStringTo(path, "Save", "Other", "b");
    // A null value deletes one key and leaves its sibling. A null key together with a null value
    // then deletes the whole section.
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", nullptr));
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", "gone"), "gone");
    EXPECT_EQ(ReadProfileString(path, "Save", "Other", ""), "b");
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", nullptr, nullptr));
    EXPECT_EQ(ReadProfileString(path, "Save", "Other", "gone"), "gone");
}

TEST_F(Profile, ABrokenOrHugeFileReadsAsDefaultAndIsNotOverwritten) {
    ASSERT_TRUE(WriteProfileStringTo(path, "Save", "Path", "x"));
    {
        // Overwrites the valid profile by hand with text that does not parse as a key file,
        // followed by control bytes.
        std::ofstream out(path, std::ios::trunc);
        out << "this is [not a key file\n\x01\x02";
    }
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", "d"), "d");
    // A file the parser rejected is not replaced by a fresh one, so the write fails.
    EXPECT_FALSE(WriteProfileStringTo(path, "Save", "Path", "y")) << "a file we cannot read is not replaced";
    {
        std::ofstream out(path, std::ios::trunc);
        // 2 * 1024 * 1024 = 2097152 '#' characters follow a valid "Path=big". The read still gives
        // "d", so the whole file is rejected and not parsed as far as it goes.
        out << "[Save]\nPath=big\n" << std::string(2 * 1024 * 1024, '#') << "\n";
    }
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", "d"), "d");
    {
        std::ofstream out(path, std::ios::trunc);
        // The value bytes are not UTF-8, so the read falls back to the default even though the
        // syntax is valid.
        out << "[Save]\nPath=\xff\xfe\n";
    }
    EXPECT_EQ(ReadProfileString(path, "Save", "Path", "d"), "d");
}

// What may stand at the profile's name. A link to a regular file of the
// user's is read and saved through (the link stays a link, its target is
// replaced in its own folder); anything else reads as the default, is never
// opened (a FIFO must not block the UI thread; the CTest time-out is the
// watchdog) and is left as it was.
TEST_F(Profile, OnlyARegularFileOfTheUsersIsReadAndSavedAndALinkIsFollowedToOne) {
    // A uid other than the test's own, used only under root to give the link target to someone
    // else.
    constexpr uid_t kOtherUser = 4242;
    const std::string sub = m_dir + "/sub";
    const std::string target = m_dir + "/dotfiles/player.ini";
    const std::string fifo = m_dir + "/dotfiles/fifo";
    // make builds whatever stands at path. followed says whether reads and writes must reach a
    // profile or must refuse.
    const struct {
        const char* name;
        std::function<void()> make;
        bool followed;
    } cases[] = {
        {"a plain file", [&] { g_file_set_contents(path.c_str(), "[Save]\nPath=x\n", -1, nullptr); }, true},
        {"a link to the user's file", [&] { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); }, true},
        {"a relative link through another link",
         [&] {
             // middle.ini sits in sub, so "../dotfiles/player.ini" resolves from sub to target.
             // path then names middle.ini, giving a chain of two relative links.
             ASSERT_EQ(::symlink("../dotfiles/player.ini", (sub + "/middle.ini").c_str()), 0);
             ASSERT_EQ(::symlink("middle.ini", path.c_str()), 0);
         },
         true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             ASSERT_EQ(::symlink(fifo.c_str(), path.c_str()), 0);
         },
         false},
        {"a link to a device", [&] { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); }, false},
        {"a link to nothing", [&] { ASSERT_EQ(::symlink((m_dir + "/gone.ini").c_str(), path.c_str()), 0); }, false},
        {"a link to another user's file",
         [&] {
             // chown to another uid needs root; the loop skips this case otherwise.
             ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherUser), 0);
             ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This case is skipped with a printed note rather than failed, because without root the
        // chown inside make would fail.
        if (std::string(c.name) == "a link to another user's file" && ::geteuid() != 0) {
            std::printf("skipped (%s): only root can give a file to another user\n", c.name);
            continue;
        }
        // Each case starts from new, empty sub and dotfiles folders with mode 0700, so no link or
        // FIFO carries over from the previous case. remove_all also deletes a FIFO.
        for (const std::string& dir : {sub, m_dir + "/dotfiles"}) {
            std::filesystem::remove_all(dir);
            ASSERT_EQ(g_mkdir(dir.c_str(), 0700), 0);
        }
        // The target always starts with Path=x, so a case that writes through is seen as a change
        // to "y".
        ASSERT_TRUE(g_file_set_contents(target.c_str(), "[Save]\nPath=x\n", -1, nullptr));
        // A failed ASSERT inside the lambda only returns from the lambda; this wrapper turns it
        // into a fatal failure of the test.
        ASSERT_NO_FATAL_FAILURE(c.make());
        GStatBuf before;
        // lstat records what stands at path itself (link, FIFO or file) without following it, for
        // comparison after the write.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);

        // In a followed case the read gives x, the write of y succeeds and is read back. Otherwise
        // both reads give d and the write returns false; a read that opened a FIFO with no writer
        // would block here.
        EXPECT_EQ(ReadProfileString(path, "Save", "Path", "d"), c.followed ? "x" : "d");
        EXPECT_EQ(WriteProfileStringTo(path, "Save", "Path", "y"), c.followed);
        EXPECT_EQ(ReadProfileString(path, "Save", "Path", "d"), c.followed ? "y" : "d");
        GStatBuf after;
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // A link must still be a link after the write, and must not be replaced by a regular file.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "what stands at the name stays";
        // Only a followed link writes through to target. In the plain-file case the file at path
        // changes and target keeps x.
        const bool throughLink = c.followed && S_ISLNK(before.st_mode);
        EXPECT_EQ(ReadProfileString(target, "Save", "Path", "d"), throughLink ? "y" : "x");
        // After the write, dotfiles may hold only the target and the FIFO, so any helper file made
        // beside the target must already be gone.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/dotfiles")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "player.ini" || name == "fifo") << "nothing else made: " << name;
        }
    }
    // Empties the folders so TearDown's g_rmdir calls can remove them.
    std::filesystem::remove_all(m_dir + "/dotfiles");
    std::filesystem::remove_all(sub);
}

// The file name is the executable's name plus ".ini". An absolute XDG_CONFIG_HOME is used as
// given, while a relative one falls back to the home directory's .config.
TEST(ProfileLocation, IsNamedAfterTheExecutableUnderTheConfigHome) {
    const char* old = g_getenv("XDG_CONFIG_HOME");
    // The value is copied before the variable is changed below. It is restored at the end, or
    // unset if it was absent, so later tests see the environment as it was.
    const std::string saved = old ? old : "";
    g_setenv("XDG_CONFIG_HOME", "/tmp/ostrel-config-test", TRUE);
    EXPECT_EQ(DefaultProfilePath(), "/tmp/ostrel-config-test/ui_dialogs_tests.ini");
    g_setenv("XDG_CONFIG_HOME", "relative/ignored", TRUE);
    EXPECT_EQ(DefaultProfilePath(), std::string(g_get_home_dir()) + "/.config/ui_dialogs_tests.ini");
    if (old) g_setenv("XDG_CONFIG_HOME", saved.c_str(), TRUE);
    else g_unsetenv("XDG_CONFIG_HOME");
}

// label becomes the generated test name suffix; name is the locale string passed in, and lcid is
// the expected result.
struct LocaleCase {
    const char* label;  // the case's name in the test list
    const char* name;
    LCID lcid;
};

class LocaleName : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleName, MapsToItsLocaleId) { EXPECT_EQ(LcidFromLocaleName(GetParam().name), GetParam().lcid); }

// Codeset and @modifier parts do not change the result: three zh_CN spellings all give 2052. "C",
// "POSIX" and "" give the same 0x0409 as en_US.
INSTANTIATE_TEST_SUITE_P(
    Locale, LocaleName,
    ::testing::Values(LocaleCase{"SimplifiedChineseUtf8", "zh_CN.UTF-8", 2052},
                      LocaleCase{"SimplifiedChinese", "zh_CN", 2052},
                      LocaleCase{"SimplifiedChineseWithModifier", "zh_CN.GB18030@stroke", 2052},
                      LocaleCase{"TraditionalChinese", "zh_TW.UTF-8", 0x0404},
                      LocaleCase{"UsEnglish", "en_US.UTF-8", 0x0409}, LocaleCase{"German", "de_DE", 0x0407},
                      LocaleCase{"C", "C", 0x0409}, LocaleCase{"Posix", "POSIX", 0x0409},
                      LocaleCase{"Empty", "", 0x0409}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// The three variables are saved and unset first so the runner's own locale cannot affect the
// results. LANG alone gives 2052, LC_ALL set on top overrides it, and a fixed test locale
// overrides both until it is cleared with nullopt.
TEST(Locale, ComesFromTheEnvironmentUnlessATestFixesIt) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = g_getenv(vars[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
        g_unsetenv(vars[i]);
    }
    g_setenv("LANG", "zh_CN.UTF-8", TRUE);
    EXPECT_EQ(GetSystemDefaultLCID(), 2052u);
    g_setenv("LC_ALL", "en_GB.UTF-8", TRUE);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0809u) << "LC_ALL comes first";
    SetSystemLocaleForTesting(2052);
    EXPECT_EQ(GetSystemDefaultLCID(), 2052u);
    SetSystemLocaleForTesting(std::nullopt);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0809u);
    // Each variable is restored, or unset again if it was absent before the test.
    for (int i = 0; i < 3; ++i) {
        if (had[i]) g_setenv(vars[i], saved[i].c_str(), TRUE);
        else g_unsetenv(vars[i]);
    }
}

}  // namespace
