#pragma once

// A minimal read-only byte stream, the form in which the picture loaders hand
// bytes to the decoders. Reference counted; the stream
// holds a reference to nothing but its own copy or view of the bytes.
// UI thread only.

#include "platform/ui/WinTypes.h"

inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Result codes: 0 on success, 1 (S_FALSE) when fewer bytes than asked were
    // left, negative on failure.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Seek(LONGLONG offset, DWORD origin, uint64_t* newPosition) = 0;
    // The whole stream's size in bytes.
    virtual uint64_t Size() const = 0;

protected:
    virtual ~IStream() = default;
};
