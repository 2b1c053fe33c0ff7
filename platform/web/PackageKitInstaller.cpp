// The engine's installer over PackageKit's D-Bus interface: one transaction
// resolves the package name to the service's package id, a second installs
// it. Each transaction's signals are received in a main context of the
// installer's own thread, so nothing here runs on the UI thread's loop.

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/web/RuntimeInstaller.h"

namespace ostrel::web {
namespace {

constexpr const char* kService = "org.freedesktop.PackageKit";
constexpr const char* kServicePath = "/org/freedesktop/PackageKit";
constexpr const char* kServiceInterface = "org.freedesktop.PackageKit";
constexpr const char* kTransactionInterface = "org.freedesktop.PackageKit.Transaction";

// PackageKit's enumerations, as bits of its bitfields where they are flags.
constexpr guint64 kFilterNone = guint64{1} << 1;
constexpr guint64 kTransactionOnlyTrusted = guint64{1} << 1;
constexpr guint32 kExitSuccess = 1;
constexpr guint32 kInfoInstalled = 1;

// Holds what OnTransactionSignal gathers for one transaction: one package per Package signal, and
// the exit code and finished flag from Finished.
struct Transaction {
    bool finished = false;
    guint32 exit = 0;
    struct Package {
        guint32 info = 0;
        std::string id;
    };
    std::vector<Package> packages;
};

// Runs inside g_main_context_iteration in Run. Signals with other names or unexpected parameter
// types are ignored, and the third string of Package is not read.
void OnTransactionSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                         GVariant* parameters, gpointer data) {
    auto* t = static_cast<Transaction*>(data);
    if (g_str_equal(signal, "Package") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uss)"))) {
        guint32 info = 0;
        const gchar* id = nullptr;
        g_variant_get(parameters, "(u&s&s)", &info, &id, nullptr);
        t->packages.push_back({info, id ? id : ""});
    } else if (g_str_equal(signal, "Finished") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &t->exit, nullptr);
        t->finished = true;
    }
}

// Does nothing itself. Attached as a cancellable source, it wakes the blocking iteration in Run
// when Cancel fires from another thread, so the wait loop can see the cancel.
gboolean StopWaiting(GCancellable*, gpointer) { return G_SOURCE_REMOVE; }

class PackageKitInstaller final : public RuntimeInstaller {
public:
    explicit PackageKitInstaller(std::string package) : m_package(std::move(package)), m_cancel(g_cancellable_new()) {}
    ~PackageKitInstaller() override { g_object_unref(m_cancel); }

    InstallOutcome Install() override {
        GMainContext* context = g_main_context_new();
        // Pushed so the signal subscriptions made in Run deliver their callbacks to this private
        // context, which Run iterates. It is popped and released after the work.
        g_main_context_push_thread_default(context);
        const InstallOutcome outcome = InstallIn(context);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        return outcome;
    }

    // Makes a pending blocking D-Bus call fail and ends Run's wait loop. Called before Install, it
    // makes Install fail at its first call.
    void Cancel() override { g_cancellable_cancel(m_cancel); }

private:
    InstallOutcome InstallIn(GMainContext* context) {
        // Null when there is no system bus or the cancellable is already cancelled.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, m_cancel, nullptr);
        if (!bus) return InstallOutcome::PackageUnavailable;

        Transaction resolve;
        const gchar* names[] = {m_package.c_str(), nullptr};
        // A failed or cancelled Resolve, a non-success exit, or no packages all count as the
        // package being unavailable.
        if (!Run(bus, context, "Resolve", g_variant_new("(t^as)", kFilterNone, names), resolve) ||
            resolve.exit != kExitSuccess || resolve.packages.empty()) {
            g_object_unref(bus);
            return InstallOutcome::PackageUnavailable;
        }
        for (const auto& p : resolve.packages) {
            // If any resolved package is already installed, no install transaction is started.
            if (p.info == kInfoInstalled) {
                g_object_unref(bus);
                return InstallOutcome::Installed;
            }
        }

        Transaction install;
        // Only the first resolved package's id is installed.
        const gchar* ids[] = {resolve.packages.front().id.c_str(), nullptr};
        const bool ran =
            Run(bus, context, "InstallPackages", g_variant_new("(t^as)", kTransactionOnlyTrusted, ids), install);
        g_object_unref(bus);
        // A cancel during the install makes Run return false, which reports InstallFailed.
        return ran && install.exit == kExitSuccess ? InstallOutcome::Installed : InstallOutcome::InstallFailed;
    }

    // Makes a transaction, calls `method` on it and waits for its Finished
    // signal (or a cancel). False when the service could not be asked.
    bool Run(GDBusConnection* bus, GMainContext* context, const char* method, GVariant* parameters,
             Transaction& out) {
        // Sinking the floating reference lets the early return below release it. The later call
        // then only adds its own reference, so the unref after it is still needed.
        g_variant_ref_sink(parameters);
        GVariant* created = g_dbus_connection_call_sync(bus, kService, kServicePath, kServiceInterface,
                                                        "CreateTransaction", nullptr, G_VARIANT_TYPE("(o)"),
                                                        G_DBUS_CALL_FLAGS_NONE, -1, m_cancel, nullptr);
        if (!created) {
            g_variant_unref(parameters);
            return false;
        }
        const gchar* path = nullptr;
        // path points into created's memory, so created is released only at the end, after the
        // subscription and the method call have used path.
        g_variant_get(created, "(&o)", &path);
        // Subscribing before calling the method means Package and Finished signals sent during the
        // call are not missed.
        const guint subscription =
            g_dbus_connection_signal_subscribe(bus, kService, kTransactionInterface, nullptr, path, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, OnTransactionSignal, &out, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(bus, kService, path, kTransactionInterface, method, parameters,
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, m_cancel, nullptr);
        g_variant_unref(parameters);
        const bool called = reply != nullptr;
        if (reply) g_variant_unref(reply);

        if (called) {
            GSource* cancelled = g_cancellable_source_new(m_cancel);
            g_source_set_callback(cancelled, G_SOURCE_FUNC(StopWaiting), nullptr, nullptr);
            g_source_attach(cancelled, context);
            while (!out.finished && !g_cancellable_is_cancelled(m_cancel)) g_main_context_iteration(context, TRUE);
            g_source_destroy(cancelled);
            g_source_unref(cancelled);
        }
        g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_variant_unref(created);
        // True only when the method call succeeded and Finished arrived before any cancel.
        return called && out.finished;
    }

    const std::string m_package;
    GCancellable* const m_cancel;  // thread-safe: Cancel comes from any thread
};

}  // namespace

// Shared ownership lets another thread keep the installer alive to call Cancel while Install runs.
std::shared_ptr<RuntimeInstaller> MakePackageKitInstaller(std::string package) {
    return std::make_shared<PackageKitInstaller>(std::move(package));
}

}  // namespace ostrel::web
