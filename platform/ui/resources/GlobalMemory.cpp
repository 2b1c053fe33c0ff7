/*
 * Emulates the Windows global-memory calls with a process-wide table that maps odd integer handles
 * to shared byte vectors, guarded by one mutex. GlobalAlloc adds an entry, GlobalLock and
 * GlobalUnlock count locks, GlobalSize reports the length, and GlobalFree erases the entry.
 * CreateStreamOnHGlobal and CreateStreamOnBytes wrap bytes in a seekable, read-only IStream. A
 * stream that shares a block's vector keeps those bytes alive after GlobalFree.
 */
#include "platform/ui/resources/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Requests above 256 MiB fail with a null handle and nothing is allocated.
constexpr size_t kMaxBlockBytes = 256u * 1024 * 1024;
constexpr HRESULT kOk = 0;
constexpr HRESULT kFalse = 1;
constexpr HRESULT kInvalidArg = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);

// The bytes are held through a shared_ptr, so a stream made from the block can outlive the table
// entry.
struct Block {
    std::shared_ptr<std::vector<unsigned char>> bytes;
    int locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    // Handles are odd so they can never equal a resource handle (an aligned pointer).
    uintptr_t next = 0x20001;
    std::unordered_map<uintptr_t, Block> blocks;
};

BlockTable& Table() {
    static auto* t = new BlockTable;  // blocks handed out may be freed during exit
    return *t;
}

// The stream reads from m_data, which either points into m_owned or, when m_owned is null, into
// memory the caller keeps alive. It starts with one reference, the one handed to the creator.
class BytesStream final : public IStream {
public:
    BytesStream(std::shared_ptr<std::vector<unsigned char>> owned, const unsigned char* data, size_t size,
                HGLOBAL freeOnRelease)
        : m_owned(std::move(owned)), m_data(data), m_size(size), m_freeOnRelease(freeOnRelease) {}

    ULONG AddRef() override { return ++m_refs; }
    // When the last reference goes, the block recorded in m_freeOnRelease is freed before the
    // stream deletes itself.
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            if (m_freeOnRelease) GlobalFree(m_freeOnRelease);
            delete this;
        }
        return left;
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
        if (!buffer && size) return kInvalidArg;
        // Seek may move past the end, so the position can exceed m_size. Then nothing is left and
        // Read copies nothing.
        const size_t left = m_position < m_size ? m_size - m_position : 0;
        const size_t n = size < left ? size : left;
        if (n) std::copy(m_data + m_position, m_data + m_position + n, static_cast<unsigned char*>(buffer));
        m_position += n;
        if (read) *read = static_cast<ULONG>(n);
        // A short read still succeeds with kFalse: at position 8 of a 10-byte stream, a 5-byte
        // read copies 2 bytes and returns kFalse.
        return n == size ? kOk : kFalse;
    }
    HRESULT Seek(LONGLONG offset, DWORD origin, uint64_t* newPosition) override {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR) base = static_cast<LONGLONG>(m_position);
        else if (origin == STREAM_SEEK_END) base = static_cast<LONGLONG>(m_size);
        else if (origin != STREAM_SEEK_SET) return kInvalidArg;
        const LONGLONG target = base + offset;
        // Only negative targets are refused. A position beyond the end is kept.
        if (target < 0) return kInvalidArg;
        m_position = static_cast<size_t>(target);
        if (newPosition) *newPosition = m_position;
        return kOk;
    }
    uint64_t Size() const override { return m_size; }

private:
    // The destructor is private, so the stream can only be destroyed through Release.
    ~BytesStream() override = default;

    std::shared_ptr<std::vector<unsigned char>> m_owned;
    const unsigned char* m_data;
    size_t m_size;
    size_t m_position = 0;
    HGLOBAL m_freeOnRelease;
    std::atomic<ULONG> m_refs{1};
};

}  // namespace

// The flags are ignored. The block is zero-filled, and allocation runs before the mutex is taken,
// so a slow allocation does not block other callers.
HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    if (bytes > kMaxBlockBytes) return nullptr;
    std::shared_ptr<std::vector<unsigned char>> data;
    try {
        data = std::make_shared<std::vector<unsigned char>>(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    const uintptr_t id = t.next;
    t.next += 2;
    t.blocks.emplace(id, Block{std::move(data), 0});
    return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL block) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    // A zero-byte block exists but cannot be locked: it gives null and its lock count stays 0.
    if (it == t.blocks.end() || it->second.bytes->empty()) return nullptr;
    ++it->second.locks;
    return it->second.bytes->data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    if (it == t.blocks.end() || it->second.locks == 0) return FALSE;
    // Returns TRUE while other locks remain and FALSE when the count reaches zero. An unknown
    // handle, or one that was never locked, also gives FALSE.
    return --it->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // Erases the entry whatever its lock count. It returns null on success and the handle itself
    // when the handle was not found. After this the bytes survive only while a stream still shares
    // them.
    return t.blocks.erase(reinterpret_cast<uintptr_t>(block)) ? nullptr : block;
}

size_t GlobalSize(HGLOBAL block) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    return it == t.blocks.end() ? 0 : it->second.bytes->size();
}

// Only a handle in the table is accepted. Anything else, null included, gives kInvalidArg with
// *stream left null.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream) return kInvalidArg;
    *stream = nullptr;
    std::shared_ptr<std::vector<unsigned char>> bytes;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
        if (it == t.blocks.end()) return kInvalidArg;
        bytes = it->second.bytes;
    }
    const unsigned char* data = bytes->data();
    const size_t size = bytes->size();
    *stream = new (std::nothrow) BytesStream(std::move(bytes), data, size, deleteOnRelease ? block : nullptr);
    return *stream ? kOk : kOutOfMemory;
}

namespace ostrel::ui {

// The stream owns nothing, so the caller's bytes must stay valid until its last Release. It
// returns null if allocation fails.
IStream* CreateStreamOnBytes(const void* data, size_t size) {
    return new (std::nothrow) BytesStream(nullptr, static_cast<const unsigned char*>(data), size, nullptr);
}

}  // namespace ostrel::ui
