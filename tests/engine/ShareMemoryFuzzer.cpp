// Lays arbitrary bytes over the pool's header and block heads, then reads,
// sizes, drops and writes: whatever the area holds, no access may leave it and
// every walk must end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ShareMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PortingShareMemory shm;
    if (shm.view == nullptr && Porting_OpenShareMemory(&shm, "Tamrik_Dvr_ShareMem", 1) != 0)
        return 0;
    Porting_FormatShareMemory(shm.view, false);

    // The first 40 bytes become the header, then 20 bytes each the head of
    // data blocks 0, 1, 2 and on.
    size_t used = std::min<size_t>(size, 40);
    std::memcpy(shm.view, data, used);
    for (uint32_t block = 0; block < kShareMemDataBlocks && used + 20 <= size; ++block, used += 20)
        std::memcpy(shm.view + kShareMemBlockSize * (block + 1), data + used, 20);

    const uint32_t capacity = size > 0 ? data[0] * 16u : 0;
    std::vector<uint8_t> buffer(capacity + 1);
    for (int round = 0; round < 4; ++round) {
        uint32_t length = capacity;
        Porting_ReadShareMemory(&shm, buffer.data(), &length);
        if (length > capacity)
            __builtin_trap();
        uint32_t total = 0;
        Porting_SizeShareMemory(&shm, &total);
        Porting_DropShareMemory(&shm);
        const std::vector<uint8_t> message(static_cast<size_t>(round) * 300 + 1, 0x5A);
        Porting_WriteShareMemory(&shm, message.data(), static_cast<int>(message.size()));
    }
    return 0;
}
