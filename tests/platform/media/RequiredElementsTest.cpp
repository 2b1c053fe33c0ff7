// Which of the elements the media graph needs are installed. CTest runs each
// case in a process of its own, so a case may point GStreamer at another
// plugin folder before it starts.

#include "platform/media/RequiredElements.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ostrel::media {
namespace {

TEST(RequiredElements, EveryOneIsInstalledHere) {
    for (const RequiredElement& missing : MissingElements())
        ADD_FAILURE() << missing.name << " (" << missing.purpose << ") is missing: install " << missing.package;
}

TEST(RequiredElements, WithoutPluginsEachIsMissingWithItsPackage) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("ostrel-no-plugins-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    setenv("GST_PLUGIN_SYSTEM_PATH_1_0", empty.c_str(), 1);
    setenv("GST_PLUGIN_PATH_1_0", empty.c_str(), 1);
    setenv("GST_REGISTRY_1_0", (empty / "registry.bin").c_str(), 1);

    const std::vector<RequiredElement> missing = MissingElements();
    ASSERT_EQ(missing.size(), RequiredElements().size());
    for (const RequiredElement& element : missing) {
        EXPECT_NE(std::string(element.package).find("gstreamer1.0-"), std::string::npos) << element.name;
        EXPECT_NE(std::string(element.purpose), "") << element.name;
    }
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace ostrel::media
