// A second process for the single-instance tests.
//   single_instance_probe <name> second   exit 0: the lock was taken and the first was asked;
//                                         2: this start got the lock; 3: nobody took the request
//   single_instance_probe <name> hold     takes the lock, prints "locked", holds it until stdin ends
//   single_instance_probe <name> crash    takes the lock, listens, and dies without cleaning up

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/SingleInstance.h"

using ostrel::os::SingleInstance;

int main(int argc, char** argv) {
    if (argc != 3)
        return 64;
    const std::string name = argv[1];
    const std::string mode = argv[2];
    if (mode == "second") {
        SingleInstance instance(name);
        if (instance.TryLock())
            return 2;
        return SingleInstance::AskFirstToActivate(name) ? 0 : 3;
    }
    auto* instance = new SingleInstance(name);  // never freed: "crash" must leave its socket behind
    if (!instance->TryLock())
        return 4;
    if (mode == "crash") {
        if (instance->Listen() < 0)
            return 5;
        _exit(0);
    }
    if (mode == "hold") {
        std::puts("locked");
        std::fflush(stdout);
        char byte = 0;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
        delete instance;
        return 0;
    }
    return 64;
}
