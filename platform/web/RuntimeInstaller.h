#pragma once

// Installing the web engine when it is missing: the system's package service
// (PackageKit over the D-Bus system bus) is asked to install the engine's
// package. Nothing is downloaded by the player itself.

#include <memory>
#include <string>

namespace ostrel::web {

enum class InstallOutcome {
    Installed = 0,          // the package service installed the package (or had it already)
    InstallFailed = 1,      // the service was reached but the installation failed or was refused
    PackageUnavailable = 2  // no package service, or it does not know the package
};

// Threads: Install runs on the installer's own thread and blocks until the
// service has answered; Cancel may be called from any thread, also before or
// during Install, which then returns soon (with a failure outcome).
class RuntimeInstaller {
public:
    virtual ~RuntimeInstaller() = default;
    virtual InstallOutcome Install() = 0;
    virtual void Cancel() = 0;
};

// The engine's package on this system.
inline constexpr const char* kWebRuntimePackage = "libwebkit2gtk-4.1-0";

// An installer of `package` through PackageKit on the system bus.
std::shared_ptr<RuntimeInstaller> MakePackageKitInstaller(std::string package = kWebRuntimePackage);

}  // namespace ostrel::web
