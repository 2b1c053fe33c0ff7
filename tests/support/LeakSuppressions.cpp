// Linked into every test binary of a sanitizer build.
//
// Some libraries keep tables for the life of the process and never free them;
// LeakSanitizer would report them at exit. Each entry says what it matches on:
// - a library's file name matches any frame in that library, symbols or not:
//   the font stack's caches, the JavaScript engine's virtual machine and atom
//   strings (the web view's page messages are parsed by it in this process),
//   the GL driver's display tables made when GDK probes GL through libepoxy
//   (their driver is unloaded by exit, so only epoxy's frames are named),
//   and whatever the libraries' constructors allocate while the dynamic loader
//   runs them (GLib's 16 KB at start-up): the loader's frames carry its file
//   name even where glibc's detached symbols are not installed, when its own
//   function name (_dl_init) would not be known;
// - a function name needs that function's symbol in the stack: GLib's quark
//   table (grown by every new quark, GStreamer's type and caps names among
//   them) and GStreamer's plugin registry are named by the exported functions
//   that make them. Those appear in a leak's stack only when it is unwound
//   without frame pointers (the system libraries are built without them):
//   hence fast_unwind_on_malloc=0. Ten frames reach those functions and keep
//   the slower unwinding affordable.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:ld-linux-x86-64.so.2\n"
           "leak:g_quark_from_string\n"
           "leak:g_quark_from_static_string\n"
           "leak:gst_update_registry\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libepoxy.so\n";
}

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
