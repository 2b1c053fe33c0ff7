/*
 * Keeps one process-wide registry of compiled-in resource entries and answers the resource calls
 * from it. RegisterResources files each entry under its upper-cased type and id, and also records
 * the entry's own address. FindResource turns an integer type into a name and a "#n" name into an
 * id, then hands back the entry pointer itself as the HRSRC. LoadResource returns that same
 * pointer as the HGLOBAL, and SizeofResource and LockResource read the entry through it. Each
 * lookup first checks the pointer against the address map, so an unknown handle gives null or 0.
 * Every map access holds the registry mutex.
 */
#include "platform/ui/resources/Resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace ostrel::ui {
namespace {

// Integer type 2 maps to "BITMAP", and 3 and 14 both map to "ICON", so an icon lookup and a
// group-icon lookup find the same entries.
constexpr UINT kBitmapTypeId = 2;
constexpr UINT kIconTypeId = 3;
constexpr UINT kGroupIconTypeId = 14;

std::string UpperAscii(const char* s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Type names are kept upper case; integer types by their names ("BITMAP") or "#n".
std::string TypeKey(const char* type) {
    if (IS_INTRESOURCE(type)) {
        const auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(type));
        if (id == kBitmapTypeId) return "BITMAP";
        if (id == kIconTypeId || id == kGroupIconTypeId) return "ICON";
        return "#" + std::to_string(id);
    }
    return UpperAscii(type);
}

// -1 for a name that is not an id.
long NameId(const char* name) {
    // Checked before IS_INTRESOURCE, which would read a null pointer as id 0.
    if (!name) return -1;
    if (IS_INTRESOURCE(name)) return static_cast<long>(reinterpret_cast<uintptr_t>(name));
    if (name[0] != '#' || name[1] == '\0') return -1;
    long v = 0;
    for (const char* p = name + 1; *p; ++p) {
        // The bound is checked before each multiply, so the value stays small. "#70000" reaches
        // 70000 only after its last digit and is then rejected by the final check; a longer string
        // is stopped at the next digit.
        if (*p < '0' || *p > '9' || v > 0xFFFF) return -1;
        v = v * 10 + (*p - '0');
    }
    return v <= 0xFFFF ? v : -1;
}

struct Registry {
    std::mutex mutex;
    std::map<std::pair<std::string, UINT>, const ResourceEntry*> byKey;
    std::map<const void*, const ResourceEntry*> byHandle;
};

Registry& TheRegistry() {
    // A function-local static is built on its first call, so tables registered from other files'
    // static initialisers find it ready whatever their order.
    static auto* r = new Registry;  // filled by static initialisers, read until exit
    return *r;
}

// Any pointer that was never registered, null included, gives null.
const ResourceEntry* Entry(const void* handle) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byHandle.find(handle);
    return it == r.byHandle.end() ? nullptr : it->second;
}

}  // namespace

bool RegisterResources(const ResourceEntry* entries, size_t count) {
    if (!entries) return false;
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (size_t i = 0; i < count; ++i) {
        const ResourceEntry* e = &entries[i];
        // Entries without a type are skipped. Count 0 registers nothing and still returns true.
        if (!e->type) continue;
        r.byKey[{UpperAscii(e->type), e->id}] = e;
        // An entry replaced in byKey stays in byHandle, so a handle already found for it still
        // resolves.
        r.byHandle[e] = e;
    }
    return true;
}

}  // namespace ostrel::ui

using ostrel::ui::ResourceEntry;

HRSRC FindResource(HMODULE, const char* name, const char* type) {
    const long id = ostrel::ui::NameId(name);
    if (id < 0 || !type) return nullptr;
    auto& r = ostrel::ui::TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byKey.find({ostrel::ui::TypeKey(type), static_cast<UINT>(id)});
    if (it == r.byKey.end()) return nullptr;
    // The entry's address is the handle; Entry() later validates it against byHandle.
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(it->second));
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const ResourceEntry* e = ostrel::ui::Entry(resource);
    // The size is narrowed to DWORD; an unknown handle gives 0.
    return e ? static_cast<DWORD>(e->size) : 0;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    const ResourceEntry* e = ostrel::ui::Entry(resource);
    // Hands the same entry pointer back, which LockResource accepts.
    return e ? reinterpret_cast<HGLOBAL>(resource) : nullptr;
}

const void* LockResource(HGLOBAL resource) {
    const ResourceEntry* e = ostrel::ui::Entry(resource);
    return e ? e->data : nullptr;
}
