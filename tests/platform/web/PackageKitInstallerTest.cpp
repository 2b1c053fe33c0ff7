// The engine's installer against a stand-in package service on a private
// D-Bus bus (started by GTestDBus and made the process's system bus): the
// package is resolved and installed through two transactions, every kind of
// answer maps to its outcome, and a cancel ends a wait for an answer that
// never comes.

#include "platform/web/RuntimeInstaller.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/FakePackageService.h"

namespace ostrel::web {
namespace {

using ostrel::test::Behaviour;
using ostrel::test::FakePackageService;
using ostrel::test::kExitFailed;

class PackageKitInstallerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(s_bus);
        // The installer talks to the system bus: here, the private one.
        g_setenv("DBUS_SYSTEM_BUS_ADDRESS", g_test_dbus_get_bus_address(s_bus), TRUE);
        s_service = new FakePackageService(g_test_dbus_get_bus_address(s_bus));
    }
    static void TearDownTestSuite() {
        delete s_service;
        g_test_dbus_down(s_bus);
        g_object_unref(s_bus);
    }

    static GTestDBus* s_bus;
    static FakePackageService* s_service;
};

GTestDBus* PackageKitInstallerTest::s_bus = nullptr;
FakePackageService* PackageKitInstallerTest::s_service = nullptr;

TEST_F(PackageKitInstallerTest, AnswersMapToOutcomes) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        InstallOutcome outcome;
        int installCalls;
    };
    const Case cases[] = {
        {"installs", Behaviour{}, InstallOutcome::Installed, 1},
        {"already installed", Behaviour{.alreadyInstalled = true}, InstallOutcome::Installed, 0},
        {"unknown package", Behaviour{.knowsPackage = false}, InstallOutcome::PackageUnavailable, 0},
        {"service refuses", Behaviour{.refuseTransactions = true}, InstallOutcome::PackageUnavailable, 0},
        {"installation fails", Behaviour{.installExit = kExitFailed}, InstallOutcome::InstallFailed, 1},
    };
    for (const Case& c : cases) {
        s_service->Set(c.behaviour);
        EXPECT_EQ(MakePackageKitInstaller()->Install(), c.outcome) << c.name;
        EXPECT_EQ(s_service->InstallCalls(), c.installCalls) << c.name;
    }
}

TEST_F(PackageKitInstallerTest, AsksForTheEnginesPackageByName) {
    s_service->Set(Behaviour{});
    ASSERT_EQ(MakePackageKitInstaller()->Install(), InstallOutcome::Installed);
    EXPECT_EQ(s_service->Resolved(), "libwebkit2gtk-4.1-0");
    EXPECT_EQ(s_service->Installed(), "libwebkit2gtk-4.1-0;2.50.6;amd64;debian");
}

TEST_F(PackageKitInstallerTest, ACancelEndsAWaitForAnAnswerThatNeverComes) {
    s_service->Set(Behaviour{.answerInstall = false});
    auto installer = MakePackageKitInstaller();
    std::atomic<int> outcome{-1};
    std::thread thread([&] { outcome = static_cast<int>(installer->Install()); });
    s_service->WaitForInstallCall();
    installer->Cancel();
    thread.join();
    EXPECT_EQ(outcome.load(), static_cast<int>(InstallOutcome::InstallFailed));
}

TEST_F(PackageKitInstallerTest, ACancelledInstallerAsksNothing) {
    s_service->Set(Behaviour{});
    auto installer = MakePackageKitInstaller();
    installer->Cancel();
    EXPECT_EQ(installer->Install(), InstallOutcome::PackageUnavailable);
    EXPECT_EQ(s_service->Resolved(), "");
}

}  // namespace
}  // namespace ostrel::web
