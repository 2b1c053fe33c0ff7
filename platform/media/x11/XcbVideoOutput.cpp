/*
 * Puts a graph's frames into an X window of the output's own, made inside a host window, over a
 * private XCB connection. BeginFrame lends the picture not on screen (allocated in shared memory
 * when the server accepts a segment, otherwise in ordinary memory), and EndFrame makes it the
 * front picture and puts it, waiting for the server after each put. Every public call except
 * Connect and EventDescriptor takes m_mutex, so the streaming thread's frames, the UI thread's
 * SetHost and SetSize, and HandleEvents from the UI loop's descriptor watch never interleave
 * requests. Errors and exposures are read from the connection after each round trip: an error
 * drops the window, and an exposure puts the front picture again.
 */
#include "platform/media/x11/XcbVideoOutput.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/media/MediaLog.h"

namespace ostrel::media {
namespace {

constexpr uint32_t kBlackPixel = 0;
// An exposure that comes in while a picture is on its way to the server may
// have wiped part of it after it landed: it is put again, this many times at
// most per frame.
constexpr int kPutsPerFrame = 3;

// The TrueColor visuals whose pixels the frame store can write: their bits
// per pixel and red, green and blue masks.
struct VisualFormat {
    PixelFormat format;
    uint8_t bitsPerPixel;
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};
// TakeHostFormat takes the first entry whose bits per pixel and all three masks equal the host
// visual's; a host matching none is refused.
constexpr VisualFormat kVisualFormats[] = {
    {PixelFormat::Bgrx, 32, 0xFF0000, 0x00FF00, 0x0000FF},
    {PixelFormat::Rgb565, 16, 0xF800, 0x07E0, 0x001F},
    {PixelFormat::X2r10g10b10, 32, 0x3FF00000, 0x000FFC00, 0x000003FF},
};
// A put request's fixed part, before its pixels.
constexpr uint32_t kPutImageHeaderBytes = 24;
// X sizes and positions are 16-bit.
constexpr int kMaxSide = 0x7FFF;

// XCB replies, errors and events are malloc'd by the library and must be released with free, not
// delete.
template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The visual's description in the connection's setup, or null.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    // Walks every screen, depth and visual in the setup and returns the first whose id matches.
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id) {
                    return visual.data;
                }
            }
        }
    }
    return nullptr;
}

// Returns 0 when the setup lists no pixmap format for the depth; no entry of kVisualFormats has 0
// bits, so such a host is refused.
uint8_t BitsPerPixelOf(const xcb_setup_t* setup, uint8_t depth) {
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth) {
            return format.data->bits_per_pixel;
        }
    }
    return 0;
}

// The pixels' layout in the machine's byte order equals the server's: no
// server on a machine of the other order is drawn into.
bool ServerTakesOurByteOrder(const xcb_setup_t* setup) {
    // On a little-endian machine the server must report LSB-first images, otherwise the pixels
    // written in our order would reach it swapped.
    return setup->image_byte_order ==
           (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
}

// X rejects zero-sized windows and sizes are 16-bit: 0 or a negative value becomes 1, 40000
// becomes 32767.
uint16_t Side(int value) { return static_cast<uint16_t>(std::clamp(value, 1, kMaxSide)); }

}  // namespace

std::shared_ptr<CXcbVideoOutput> CXcbVideoOutput::Connect(const std::string& displayName) {
    // An empty name passes null, so XCB picks the display from the environment.
    xcb_connection_t* connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    // A connection that reports an error still has to be disconnected to free it.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        LogMediaLine("Failed to connect to X display '%s' for the video", displayName.c_str());
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<CXcbVideoOutput>(new CXcbVideoOutput(connection));
}

CXcbVideoOutput::CXcbVideoOutput(xcb_connection_t* connection) : m_connection(connection) {
    // Requests larger than this (BIG-REQUESTS raises it) are split.
    m_maxRequestBytes = xcb_get_maximum_request_length(m_connection) * 4u;
    // Shared memory is used only when the extension is present and answers its version query;
    // Allocate turns it off again if attaching a segment fails.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0) {
        Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr));
        m_shm.store(version != nullptr);
    }
}

// The window and both segments are freed while the connection is still open, since Release and
// DestroyWindow send requests on it.
CXcbVideoOutput::~CXcbVideoOutput() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DestroyWindow();
        for (Picture& picture : m_pictures) {
            Release(picture);
        }
    }
    xcb_disconnect(m_connection);
}

int CXcbVideoOutput::EventDescriptor() const { return xcb_get_file_descriptor(m_connection); }

// The old window goes first, even when the new host is refused or 0.
void CXcbVideoOutput::SetHost(uint32_t host) {
    std::lock_guard<std::mutex> lock(m_mutex);
    DestroyWindow();
    if (host == 0 || !TakeHostFormat(host)) {
        return;
    }
    const xcb_window_t window = xcb_generate_id(m_connection);
    // A black background, so pixels the server loses show black until they
    // are put again; exposures come here. Input passes to the host.
    const uint32_t values[] = {kBlackPixel, XCB_EVENT_MASK_EXPOSURE};
    // Made at the last SetSize (1x1 before any) at the host's origin.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, host, 0, 0, Side(m_width), Side(m_height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(m_connection, window);
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    // No exposure events for puts.
    const uint32_t noExposures = 0;
    // Without this, each put into the window would bring a NoExposure event onto the connection.
    xcb_create_gc(m_connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    m_window = window;
    m_gc = gc;
    // Cleared so a failure of an earlier window does not drop this one; errors from the creation
    // arrive during Sync and set it again.
    m_failed = false;
    Sync();
    if (m_failed) {
        LogMediaLine("Failed to make the video's window inside 0x%x", host);
        DestroyWindow();
    }
}

// The size is kept even without a window, for the next SetHost; a resize may expose the window, so
// the front picture is put again when Sync saw an exposure.
void CXcbVideoOutput::SetSize(int width, int height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_width = width;
    m_height = height;
    if (m_window != 0) {
        const uint32_t size[] = {Side(width), Side(height)};
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        Sync();
        PutFrontIfExposed();
    }
}

bool CXcbVideoOutput::TakeHostFormat(uint32_t host) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, host), nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, host), nullptr));
    if (attributes == nullptr || geometry == nullptr) {
        LogMediaLine("Failed to show the video in window 0x%x: it is gone", host);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
    const uint8_t bitsPerPixel = BitsPerPixelOf(setup, geometry->depth);
    // For example, a host of depth 24 whose pixmap format has 32 bits per pixel and masks
    // 0xFF0000, 0x00FF00, 0x0000FF takes Bgrx.
    if (visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && ServerTakesOurByteOrder(setup)) {
        for (const VisualFormat& candidate : kVisualFormats) {
            if (candidate.bitsPerPixel == bitsPerPixel && candidate.red == visual->red_mask &&
                candidate.green == visual->green_mask && candidate.blue == visual->blue_mask) {
                m_format = candidate.format;
                m_depth = geometry->depth;
                return true;
            }
        }
    }
    LogMediaLine(
        "Failed to show the video in window 0x%x: its pixels cannot be drawn (depth %u, %u bits, class %u, "
        "masks 0x%x 0x%x 0x%x, byte order %u)",
        host, geometry->depth, bitsPerPixel, visual != nullptr ? visual->_class : 0u,
        visual != nullptr ? visual->red_mask : 0u, visual != nullptr ? visual->green_mask : 0u,
        visual != nullptr ? visual->blue_mask : 0u, setup->image_byte_order);
    return false;
}

// Both pictures are kept for the next window; only the window and its graphics context go.
void CXcbVideoOutput::DestroyWindow() {
    if (m_window == 0) {
        return;
    }
    xcb_free_gc(m_connection, m_gc);
    xcb_destroy_window(m_connection, m_window);
    m_gc = 0;
    m_window = 0;
    // An exposure of the destroyed window must not cause a put into the next one.
    m_exposed = false;
    // The server has finished every put into the window before the caller
    // lets its host be destroyed.
    Sync();
}

void CXcbVideoOutput::Sync() {
    WaitForServer();
    DrainEvents();
}

// GetInputFocus is answered only after the server has handled every earlier request, so its reply
// marks all of them done; a null reply means the connection broke.
void CXcbVideoOutput::WaitForServer() {
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (reply == nullptr) {
        m_failed = true;  // the connection broke
    }
}

void CXcbVideoOutput::DrainEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client; type 0 is an error, which drops the
        // window after the current step. Events of other types are discarded.
        const uint8_t type = event->response_type & 0x7F;
        if (type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            LogMediaLineThrottled(m_errorLog, "Failed to draw the video: X error %u (request %u.%u)",
                                  error->error_code, error->major_code, error->minor_code);
            m_failed = true;
        } else if (type == XCB_EXPOSE) {
            m_exposed = true;
        }
        std::free(event);
    }
}

// The picture is reused when size and stride are unchanged; otherwise it is freed and made anew,
// e.g. 1920x1080 in Rgb565 gives stride 3840 and 4147200 bytes.
bool CXcbVideoOutput::Allocate(Picture& picture, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel(m_format));
    if (picture.pixels != nullptr && picture.width == width && picture.height == height &&
        static_cast<size_t>(picture.stride) == stride) {
        return true;
    }
    Release(picture);
    const size_t size = stride * static_cast<size_t>(height);
    if (m_shm.load()) {
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        // shmat reports failure as (void*)-1, not null; a failed shmget is folded into the same
        // value.
        void* shared = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (shared != reinterpret_cast<void*>(-1)) {
            const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
            xcb_generic_error_t* error = xcb_request_check(
                m_connection, xcb_shm_attach_checked(m_connection, segment, static_cast<uint32_t>(id), 0));
            // The checked attach waits for the server's answer, so a refusal is known before any
            // put names the segment.
            if (error == nullptr) {
                picture.segment = segment;
                picture.shared = shared;
                picture.pixels = static_cast<uint8_t*>(shared);
            } else {
                // A server on another machine cannot see our memory.
                LogMediaLine("Failed to share memory with the X server (X error %u): plain puts", error->error_code);
                std::free(error);
                shmdt(shared);
                // Off for every later picture too; the server will not attach any of our segments.
                m_shm.store(false);
            }
        }
        if (id >= 0) {
            // Freed once both sides have let go of it, even if we crash.
            shmctl(id, IPC_RMID, nullptr);
        }
    }
    // Ordinary memory when sharing is off or any step above failed.
    if (picture.pixels == nullptr) {
        picture.heap.resize(size);
        picture.pixels = picture.heap.data();
    }
    picture.width = width;
    picture.height = height;
    picture.stride = static_cast<int>(stride);
    return true;
}

void CXcbVideoOutput::Release(Picture& picture) {
    // Only shared pictures need the server to detach; heap memory goes with the reset below.
    if (picture.segment != 0) {
        xcb_shm_detach(m_connection, picture.segment);
        // The server must have let go before the memory goes.
        Sync();
        shmdt(picture.shared);
    }
    picture = Picture{};
}

void CXcbVideoOutput::Put(const Picture& picture, int x, int y) {
    // At most kPutsPerFrame puts; it stops early once a put finished without a new exposure, or
    // when a failed put dropped the window.
    for (int put = 0; put < kPutsPerFrame && m_window != 0 && picture.pixels != nullptr; ++put) {
        PutOnce(picture, x, y);
        if (!m_exposed) {
            break;
        }
    }
}

void CXcbVideoOutput::PutOnce(const Picture& picture, int x, int y) {
    const auto width = static_cast<uint16_t>(picture.width);
    const auto height = static_cast<uint16_t>(picture.height);
    if (picture.segment != 0) {
        xcb_shm_put_image(m_connection, m_window, m_gc, width, height, 0, 0, width, height, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, picture.segment, 0);
    } else {
        // Plain puts are split to fit the request limit: with 262140 bytes and a 1920-wide Bgrx
        // stride of 7680, (262140 - 24) / 7680 gives 34 rows per request, so 1080 rows take 32
        // requests, the last of 26 rows.
        const uint32_t rowsPerRequest = std::max<uint32_t>(
            1, (m_maxRequestBytes - kPutImageHeaderBytes) / static_cast<uint32_t>(picture.stride));
        for (uint32_t row = 0; row < height; row += rowsPerRequest) {
            const uint32_t rows = std::min<uint32_t>(rowsPerRequest, height - row);
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, width,
                          static_cast<uint16_t>(rows), static_cast<int16_t>(x),
                          static_cast<int16_t>(y + static_cast<int>(row)), 0, m_depth,
                          rows * static_cast<uint32_t>(picture.stride),
                          picture.pixels + static_cast<size_t>(row) * static_cast<size_t>(picture.stride));
        }
    }
    m_puts.fetch_add(1, std::memory_order_relaxed);
    // Cleared before the round trip, so only exposures that come in during this put cause another.
    m_exposed = false;
    // Waiting for the server keeps the picture free to be written again and
    // the window safe to destroy.
    WaitForServer();
    if (m_afterPutForTesting) {
        m_afterPutForTesting();
    }
    DrainEvents();
    // After a failure the window is dropped, so BeginFrame returns false until SetHost makes a new
    // one.
    if (m_failed) {
        LogMediaLine("Failed to put the video into its window: nothing more is put into it");
        DestroyWindow();
    }
}

void CXcbVideoOutput::PutFrontIfExposed() {
    // Nothing is put before the first frame has been shown.
    if (m_exposed && m_front >= 0) {
        Put(m_pictures[m_front], m_frontX, m_frontY);
    }
}

// Called from the UI loop's watch when the connection's descriptor is readable.
void CXcbVideoOutput::HandleEvents() {
    std::lock_guard<std::mutex> lock(m_mutex);
    DrainEvents();
    PutFrontIfExposed();
}

bool CXcbVideoOutput::BeginFrame(int width, int height, Image* image) {
    if (image == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_window == 0) {
        return false;
    }
    // The lent picture is never the one on screen; before the first frame (front -1) picture 0 is
    // lent.
    const int back = m_front == 0 ? 1 : 0;
    if (!Allocate(m_pictures[back], width, height)) {
        return false;
    }
    image->pixels = m_pictures[back].pixels;
    image->stride = m_pictures[back].stride;
    image->format = m_format;
    m_lent = back;
    return true;
}

void CXcbVideoOutput::EndFrame(bool filled, int x, int y) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taken and reset together, so an EndFrame without a matching BeginFrame puts nothing.
    const int lent = std::exchange(m_lent, -1);
    if (!filled || lent < 0) {
        return;
    }
    // The filled picture becomes the front, so the next BeginFrame lends the other one and
    // HandleEvents re-puts this one at the same position.
    m_front = lent;
    m_frontX = x;
    m_frontY = y;
    Put(m_pictures[m_front], x, y);
}

}  // namespace ostrel::media
