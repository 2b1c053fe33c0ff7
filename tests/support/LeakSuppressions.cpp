// Linked into every test binary of a sanitizer build.
//
// Some libraries keep tables for the life of the process and never free them;
// LeakSanitizer would report them at exit: the font stack's caches, GLib's
// quark table (made by GLib's library constructor and grown by every new
// quark, GStreamer's type and caps names among them), GStreamer's plugin
// registry, and the JavaScript engine's virtual machine with its atom strings
// (the web view's page messages are parsed by it in this process). GLib's and
// GStreamer's are named by the functions that make them, which appear in a
// leak's stack only when it is unwound without frame pointers (the system
// libraries are built without them): hence fast_unwind_on_malloc=0. Ten
// frames reach those functions and keep the slower unwinding affordable.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:_dl_init\n"
           "leak:g_quark_from_string\n"
           "leak:g_quark_from_static_string\n"
           "leak:gst_update_registry\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
