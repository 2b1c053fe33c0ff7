/*
 * Keeps a process-wide, mutex-guarded map from cookie to named graph. Register hands out
 * increasing cookies, Revoke removes an entry, and Lookup and Names walk the entries in cookie
 * order. Names need not be unique, so Lookup returns the graph with the lowest cookie among those
 * with that name.
 */
#include "platform/media/RunningObjectTable.h"

#include <cstdio>

#include "platform/media/Facets.h"

namespace ostrel::media {

CRunningObjectTable& CRunningObjectTable::Instance() {
    static CRunningObjectTable table;
    return table;
}

uint32_t CRunningObjectTable::Register(const std::string& name, std::shared_ptr<IFilterGraph> graph) {
    if (name.empty() || !graph) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t cookie = m_nextCookie++;
    // After cookie 0xFFFFFFFF the counter yields 0, which means failure, so that value is skipped:
    // the entry gets cookie 1 and the counter moves on to 2.
    if (cookie == 0) {  // wrapped round
        cookie = m_nextCookie++;
    }
    m_entries[cookie] = Entry{name, std::move(graph)};
    return cookie;
}

bool CRunningObjectTable::Revoke(uint32_t cookie) {
    std::shared_ptr<IFilterGraph> released;  // dropped after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(cookie);
    if (it == m_entries.end()) {
        return false;
    }
    // Moving the reference out lets the graph's last release run after the lock is gone, so a
    // graph whose destruction calls back into the table does not block on m_mutex.
    released = std::move(it->second.graph);
    m_entries.erase(it);
    return true;
}

std::shared_ptr<IFilterGraph> CRunningObjectTable::Lookup(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [cookie, entry] : m_entries) {
        if (entry.name == name) {
            return entry.graph;
        }
    }
    return nullptr;
}

std::vector<std::string> CRunningObjectTable::Names() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [cookie, entry] : m_entries) {
        names.push_back(entry.name);
    }
    return names;
}

std::string GraphRegistrationName(const void* graph, uint32_t pid) {
    // The longest result is 33 characters: "FilterGraph " (12), 8 hex digits, " pid " (5) and 8
    // more hex digits.
    char name[64];
    // Only the low 32 bits of the address are kept: 0x7f12345678 with pid 4660 gives "FilterGraph
    // 12345678 pid 00001234".
    std::snprintf(name, sizeof name, "FilterGraph %08x pid %08x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(graph) & 0xFFFFFFFFu), static_cast<unsigned>(pid));
    return name;
}

}  // namespace ostrel::media
