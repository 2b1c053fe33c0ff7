#pragma once

// A stand-in for the system's package service (PackageKit's D-Bus interface)
// on a bus of the test's own: it resolves and installs packages as a test's
// Behaviour tells it, on a thread and main context of its own, and records
// what it was asked.

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ostrel::test {

inline constexpr const char* kPackageServiceIntrospection = R"(
<node>
  <interface name="org.freedesktop.PackageKit">
    <method name="CreateTransaction"><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.PackageKit.Transaction">
    <method name="Resolve"><arg type="t" direction="in"/><arg type="as" direction="in"/></method>
    <method name="InstallPackages"><arg type="t" direction="in"/><arg type="as" direction="in"/></method>
  </interface>
</node>)";

inline constexpr guint32 kExitSuccess = 1;
inline constexpr guint32 kExitFailed = 2;
inline constexpr guint32 kInfoInstalled = 1;
inline constexpr guint32 kInfoAvailable = 2;

// How the stand-in answers; set by each test before it installs.
struct Behaviour {
    bool refuseTransactions = false;
    bool knowsPackage = true;
    bool alreadyInstalled = false;
    bool answerInstall = true;  // false: InstallPackages never finishes
    guint32 installExit = kExitSuccess;
    // Runs on the service's thread when InstallPackages comes, before the
    // answer, with the caller's process id (0 when the bus does not say):
    // what installing does to the caller's world.
    std::function<void(guint32 callerPid)> install = nullptr;
};

// A package service on its own thread and main context.
class FakePackageService {
public:
    explicit FakePackageService(const std::string& address) {
        m_thread = std::thread([this, address] { Run(address); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready; });
    }
    ~FakePackageService() {
        // The quit runs inside the service's loop: a g_main_loop_quit from
        // here could come before the thread has entered g_main_loop_run,
        // which would then run for ever.
        GSource* quit = g_idle_source_new();
        g_source_set_callback(quit, QuitLoop, m_loop, nullptr);
        g_source_attach(quit, m_context);
        g_source_unref(quit);
        m_thread.join();
    }

    void Set(const Behaviour& b) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_behaviour = b;
        m_installCalls = 0;
        m_resolved.clear();
        m_installed.clear();
    }
    int InstallCalls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_installCalls;
    }
    std::string Resolved() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_resolved;
    }
    std::string Installed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_installed;
    }
    void WaitForInstallCall() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_installCalls > 0; });
    }

private:
    static gboolean QuitLoop(gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    }

    void Run(const std::string& address) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        m_context = context;
        m_loop = g_main_loop_new(context, FALSE);
        m_bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        m_info = g_dbus_node_info_new_for_xml(kPackageServiceIntrospection, nullptr);
        g_dbus_connection_register_object(m_bus, "/org/freedesktop/PackageKit", m_info->interfaces[0], &kVTable,
                                          this, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.PackageKit", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        if (reply) g_variant_unref(reply);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready = true;
        }
        m_changed.notify_all();
        g_main_loop_run(m_loop);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
        g_dbus_node_info_unref(m_info);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static void OnCall(GDBusConnection* bus, const gchar*, const gchar* path, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakePackageService*>(data);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        const Behaviour b = self->m_behaviour;
        if (g_str_equal(method, "CreateTransaction")) {
            if (b.refuseTransactions) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.PackageKit.Denied", "no");
                return;
            }
            const std::string transaction = "/t" + std::to_string(++self->m_transactions);
            g_dbus_connection_register_object(bus, transaction.c_str(), self->m_info->interfaces[1], &kVTable, self,
                                              nullptr, nullptr);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", transaction.c_str()));
            return;
        }
        const gchar** names = nullptr;
        g_variant_get(parameters, "(t^a&s)", nullptr, &names);
        const std::string first = names && names[0] ? names[0] : "";
        g_free(names);
        const gchar* caller = g_dbus_method_invocation_get_sender(invocation);
        const std::string sender = caller ? caller : "";
        g_dbus_method_invocation_return_value(invocation, nullptr);  // gives up `invocation`
        const char* iface = "org.freedesktop.PackageKit.Transaction";
        if (g_str_equal(method, "Resolve")) {
            self->m_resolved = first;
            if (b.knowsPackage) {
                const std::string id = first + ";2.50.6;amd64;debian";
                g_dbus_connection_emit_signal(
                    bus, nullptr, path, iface, "Package",
                    g_variant_new("(uss)", b.alreadyInstalled ? kInfoInstalled : kInfoAvailable, id.c_str(), "web"),
                    nullptr);
            }
            g_dbus_connection_emit_signal(bus, nullptr, path, iface, "Finished",
                                          g_variant_new("(uu)", kExitSuccess, 1u), nullptr);
        } else if (g_str_equal(method, "InstallPackages")) {
            self->m_installed = first;
            ++self->m_installCalls;
            lock.unlock();
            self->m_changed.notify_all();
            if (b.install) b.install(CallerPid(bus, sender));
            if (b.answerInstall)
                g_dbus_connection_emit_signal(bus, nullptr, path, iface, "Finished",
                                              g_variant_new("(uu)", b.installExit, 1u), nullptr);
        }
    }

    static guint32 CallerPid(GDBusConnection* bus, const std::string& sender) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID", g_variant_new("(s)", sender.c_str()), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        guint32 pid = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &pid);
            g_variant_unref(reply);
        }
        return pid;
    }

    static constexpr GDBusInterfaceVTable kVTable{OnCall, nullptr, nullptr, {}};

    std::thread m_thread;
    // Set by the service thread before it reports ready; read after that.
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_bus = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    int m_transactions = 0;  // service thread only

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;          // guarded by m_mutex
    Behaviour m_behaviour;         // guarded by m_mutex
    int m_installCalls = 0;        // guarded by m_mutex
    std::string m_resolved;        // guarded by m_mutex
    std::string m_installed;       // guarded by m_mutex
};

}  // namespace ostrel::test
