#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

namespace ostrel::os {
namespace {

using TickSourcePtr = std::shared_ptr<const std::function<uint64_t()>>;

// The test source may be replaced while other threads read the tick count;
// readers take their own reference under the lock and call it outside.
struct TickSourceSlot {
    std::mutex mutex;
    TickSourcePtr source;
};

// Never destroyed: backends that own a test source may be torn down by other
// static destructors at exit, after this file's statics would be gone.
TickSourceSlot& Slot() {
    static auto* slot = new TickSourceSlot;
    return *slot;
}

TickSourcePtr CurrentTickSource() {
    TickSourceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.source;
}

}  // namespace

LocalTime GetLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.millisecond = static_cast<int>(ms.count());
    return t;
}

uint64_t GetTickCountMs() {
    if (const TickSourcePtr source = CurrentTickSource())
        return (*source)();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SetTickSourceForTesting(std::function<uint64_t()> source) {
    TickSourcePtr replacement;
    if (source)
        replacement = std::make_shared<const std::function<uint64_t()>>(std::move(source));
    TickSourceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.source, replacement);  // the old source is released outside the lock
}

void SleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace ostrel::os
