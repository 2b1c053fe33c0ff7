/*
 * Plays a media graph for tests without GStreamer, answering every facet from plain public fields
 * that a test sets before handing the graph to the engine. It counts Run and Stop calls and
 * records the last owner and notify windows. After Shutdown, Run, Pause and GetCurrentPosition
 * fail with VFW_E_WRONG_STATE and GetDuration with E_FAIL, while video size and images still
 * answer. Each instance takes its own identity from a process-wide counter when it is built.
 */
#pragma once

// A media graph without GStreamer: answers every facet from plain fields,
// counts its calls, and fails where a test asks it to. Any thread.

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/Dib.h"
#include "platform/media/Facets.h"

class CFakeFilterGraph final : public IFilterGraph {
public:
    // Each fake takes the next value when it is built, so no two fakes in one process share an
    // identity, and none is 0, the id tests expect when no graph is up.
    static inline std::atomic<uint32_t> s_nextIdentity{1000};

    HRESULT renderResult = S_OK;
    HRESULT runResult = S_OK;
    int imageWidth = 4;
    int imageHeight = 2;

    // Atomic because reader threads poll the graph while the worker opens and closes it.
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};
    std::atomic<bool> shutdown{false};
    // These keep the last window put; after teardown the close test expects both back at 0.
    std::atomic<OAHWND> owner{0};
    std::atomic<OAHWND> notifyWindow{0};

    // The path the graph was asked to render, and what the render does
    // with it; RenderFile's thread only.
    std::string renderedPath;
    // Called after renderedPath is set and before renderResult is returned, so a test can change
    // the file behind the name mid-render.
    std::function<void(const char*)> onRender;

    HRESULT RenderFile(const char* path, const char*) override {
        // A null path leaves renderedPath alone and skips onRender.
        if (path == nullptr)
            return E_POINTER;
        renderedPath = path;
        if (onRender)
            onRender(path);
        return renderResult;
    }
    HRESULT Run() override {
        // Counted even after Shutdown, when the call fails.
        ++runs;
        return shutdown ? VFW_E_WRONG_STATE : runResult;
    }
    HRESULT Pause() override { return shutdown ? VFW_E_WRONG_STATE : S_OK; }
    HRESULT Stop() override {
        ++stops;
        return S_OK;
    }
    HRESULT GetState(LONG, OAFilterState* state) override {
        *state = State_Stopped;
        return S_OK;
    }
    // Never has an event, so readers that free parameters only on S_OK never call FreeEventParams.
    HRESULT GetEvent(LONG*, LONG_PTR*, LONG_PTR*, LONG) override { return E_ABORT; }
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND hwnd, LONG, LONG_PTR) override {
        notifyWindow = hwnd;
        return S_OK;
    }
    HRESULT GetCurrentPosition(LONGLONG* current) override {
        if (shutdown) {
            return VFW_E_WRONG_STATE;
        }
        *current = m_position.fetch_add(1);
        return S_OK;
    }
    HRESULT GetDuration(LONGLONG* duration) override {
        *duration = 30'000'000;
        return shutdown ? E_FAIL : S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD, LONGLONG*, DWORD) override {
        m_position = *current;
        return S_OK;
    }
    HRESULT put_Owner(OAHWND hwnd) override {
        owner = hwnd;
        return S_OK;
    }
    HRESULT put_WindowStyle(LONG) override { return S_OK; }
    HRESULT put_Visible(LONG) override { return S_OK; }
    HRESULT get_Visible(LONG* visible) override {
        *visible = OATRUE;
        return S_OK;
    }
    HRESULT SetWindowPosition(LONG, LONG, LONG, LONG) override { return S_OK; }
    HRESULT GetVideoSize(LONG* width, LONG* height) override {
        *width = imageWidth;
        *height = imageHeight;
        return S_OK;
    }
    // A DIB whose pixel bytes count up from 0.
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override {
        const size_t size = ostrel::media::PackedDib32Size(imageWidth, imageHeight);
        // A null image is a size query: the caller allocates that many bytes and calls again.
        if (image == nullptr) {
            *bufferSize = static_cast<LONG>(size);
            return S_OK;
        }
        // A short buffer gets E_OUTOFMEMORY with nothing written and bufferSize unchanged.
        if (static_cast<size_t>(*bufferSize) < size) {
            return E_OUTOFMEMORY;
        }
        auto* out = reinterpret_cast<uint8_t*>(image);
        ostrel::media::WriteDib32Header(out, imageWidth, imageHeight);
        // Byte i holds i mod 256, so the first pixel byte equals the header size; the fake-graph
        // snapshot test reads it back as 40.
        for (size_t i = ostrel::media::kBitmapInfoHeaderSize; i < size; ++i) {
            out[i] = static_cast<uint8_t>(i);
        }
        *bufferSize = static_cast<LONG>(size);
        return S_OK;
    }
    uint32_t Identity() const override { return m_identity; }
    // Only sets the flag, so a torn-down graph kept for snapshots still gives its size and image.
    void Shutdown() override { shutdown = true; }
    void DumpGraph(const char*) override {}

private:
    const uint32_t m_identity = s_nextIdentity.fetch_add(1);
    std::atomic<LONGLONG> m_position{0};
};
