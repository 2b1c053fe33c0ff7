// Which of the elements the media graph needs are installed. CTest runs each
// case in a process of its own, so a case may point GStreamer at another
// plugin folder before it starts.

#include "platform/media/RequiredElements.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/PluginPreload.h"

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

// Whether the plugin that holds the element has its library loaded.
bool PluginLoaded(const char* element) {
    GstElementFactory* factory = gst_element_factory_find(element);
    if (factory == nullptr) return false;
    GstPlugin* plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
    const bool loaded = plugin != nullptr && gst_plugin_is_loaded(plugin);
    if (plugin != nullptr) gst_object_unref(plugin);
    gst_object_unref(factory);
    return loaded;
}

TEST(RequiredElements, ThePreloadLoadsThePluginOfEachBeforeAnyPipelineNeedsIt) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    ASSERT_FALSE(PluginLoaded("tsdemux")) << "a fresh process has loaded no demuxer yet";
    ASSERT_TRUE(PreloadPlaybackPlugins());
    for (const RequiredElement& element : RequiredElements())
        EXPECT_TRUE(PluginLoaded(element.name)) << element.name;
    EXPECT_TRUE(PluginLoaded("aacparse"));
    EXPECT_TRUE(PluginLoaded("audioconvert"));
}

}  // namespace
}  // namespace ostrel::media
