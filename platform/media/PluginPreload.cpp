#include "platform/media/PluginPreload.h"

#include <gst/gst.h>

#include <mutex>
#include <thread>

#include "platform/media/RequiredElements.h"

namespace ostrel::media {
namespace {

// What playbin puts around the required elements for a recording: the file
// source and type finding, the audio parser, conversion, volume and output.
constexpr const char* kPipelineParts[] = {"filesrc",       "typefind", "aacparse",     "audioconvert",
                                           "audioresample", "volume",   "autoaudiosink", "fakesink"};

void LoadPluginOf(GstPluginFeature* feature) {
    if (GstPluginFeature* loaded = gst_plugin_feature_load(feature)) gst_object_unref(loaded);
}

void LoadPluginOf(const char* element) {
    if (GstElementFactory* factory = gst_element_factory_find(element)) {
        LoadPluginOf(GST_PLUGIN_FEATURE(factory));
        gst_object_unref(factory);
    }
}

// Joins the preloading thread at exit, so it never runs on into the end of the program.
struct PreloadThread {
    std::thread thread;
    ~PreloadThread() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

bool PreloadPlaybackPlugins() {
    if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
    for (const RequiredElement& element : RequiredElements()) LoadPluginOf(element.name);
    for (const char* part : kPipelineParts) LoadPluginOf(part);
    GList* finders = gst_type_find_factory_get_list();
    for (GList* f = finders; f != nullptr; f = f->next) LoadPluginOf(GST_PLUGIN_FEATURE(f->data));
    gst_plugin_feature_list_free(finders);
    return true;
}

void StartPreloadingPlaybackPlugins() {
    static std::once_flag once;
    static PreloadThread preload;
    std::call_once(once, [] { preload.thread = std::thread([] { PreloadPlaybackPlugins(); }); });
}

}  // namespace ostrel::media
