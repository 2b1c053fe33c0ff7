#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IFilterGraph;

namespace ostrel::media {

// The registry of running graphs inside this process, by name. It keeps a
// reference to each registered graph until it is revoked. Any thread.
class CRunningObjectTable {
public:
    static CRunningObjectTable& Instance();

    // Returns a cookie, never 0; 0 when the name is empty or the graph null.
    uint32_t Register(const std::string& name, std::shared_ptr<IFilterGraph> graph);
    // True when the cookie was registered; it is then gone.
    bool Revoke(uint32_t cookie);
    std::shared_ptr<IFilterGraph> Lookup(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<IFilterGraph> graph;
    };
    mutable std::mutex m_mutex;
    std::map<uint32_t, Entry> m_entries;
    uint32_t m_nextCookie = 1;
};

// "FilterGraph %08x pid %08x": the low 32 bits of the graph's address and the
// process id, in lower-case hex.
std::string GraphRegistrationName(const void* graph, uint32_t pid);

}  // namespace ostrel::media
