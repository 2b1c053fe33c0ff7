#include "platform/media/KeyFrameSeeker.h"

namespace ostrel::media {
namespace {

// A key frame's time may be rounded differently on its way through the
// demuxer and the parser.
constexpr GstClockTime kTimeSlack = GST_MSECOND;
// Past this beyond the key frame, the second step gives up dropping and lets
// the decoder have whatever comes (it shows the next clean frame).
constexpr GstClockTime kSkipLimit = GST_SECOND;

// The time a buffer is decoded at, else shown at.
GstClockTime DecodeTime(GstBuffer* buffer) {
    return GST_BUFFER_DTS_IS_VALID(buffer) ? GST_BUFFER_DTS(buffer) : GST_BUFFER_PTS(buffer);
}

}  // namespace

void CKeyFrameSeeker::Watch(GstElement* parser) {
    GstPad* pad = gst_element_get_static_pad(parser, "src");
    if (pad == nullptr) {
        return;
    }
    const auto types = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
    gst_pad_add_probe(pad, types, OnParsed, this, nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_parsed.push_back(pad);
}

CKeyFrameSeeker::~CKeyFrameSeeker() {
    for (GstPad* pad : m_parsed) {
        gst_object_unref(pad);
    }
}

bool CKeyFrameSeeker::Watching() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_parsed.empty();
}

bool CKeyFrameSeeker::Follow(const gchar* shownStreamId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_followed = nullptr;
    if (shownStreamId == nullptr) {
        m_followed = m_parsed.size() == 1 ? m_parsed.front() : nullptr;
        return m_followed != nullptr;
    }
    for (GstPad* pad : m_parsed) {
        gchar* id = gst_pad_get_stream_id(pad);
        const bool shown = id != nullptr && g_strcmp0(id, shownStreamId) == 0;
        g_free(id);
        if (shown) {
            m_followed = pad;
            return true;
        }
    }
    return false;
}

bool CKeyFrameSeeker::SendSeek(GstElement* pipeline, gint64 position, Step step) {
    GstEvent* seek = gst_event_new_seek(1.0, GST_FORMAT_TIME,
                                        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                        GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step;
        m_seqnum = gst_event_get_seqnum(seek);
        m_active = false;
        m_target = static_cast<GstClockTime>(position);
        if (step == Step::Scout) {
            m_keyFrame = GST_CLOCK_TIME_NONE;
            m_scoutDone = false;
        }
    }
    if (gst_element_send_event(pipeline, seek)) {
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = Step::Idle;
    return false;
}

bool CKeyFrameSeeker::Seek(GstElement* pipeline, gint64 target, const gchar* shownStreamId) {
    if (target < 0 || !Follow(shownStreamId) || !SendSeek(pipeline, target, Step::Scout)) {
        return false;
    }
    GstClockTime keyFrame = GST_CLOCK_TIME_NONE;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_scouted.wait_for(lock, kScoutTimeout, [this] { return m_scoutDone; });
        keyFrame = m_keyFrame;
        if (!GST_CLOCK_TIME_IS_VALID(keyFrame)) {
            m_step = Step::Idle;
            return false;
        }
    }
    // The first step keeps dropping until the second one's seek replaces it.
    return SendSeek(pipeline, static_cast<gint64>(keyFrame), Step::SkipToKeyFrame);
}

GstPadProbeReturn CKeyFrameSeeker::OnParsed(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    auto* seeker = static_cast<CKeyFrameSeeker*>(self);
    // Only plain C++ below and nothing that throws; still, no exception may
    // reach the streaming thread.
    try {
        if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
            return seeker->OnBuffer(pad, GST_PAD_PROBE_INFO_BUFFER(info));
        }
        return seeker->OnEvent(pad, GST_PAD_PROBE_INFO_EVENT(info));
    } catch (...) {
        return GST_PAD_PROBE_OK;
    }
}

GstPadProbeReturn CKeyFrameSeeker::OnEvent(GstPad* pad, GstEvent* event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_step == Step::Idle || pad != m_followed || event == nullptr) {
        return GST_PAD_PROBE_OK;
    }
    const GstEventType type = GST_EVENT_TYPE(event);
    if ((type == GST_EVENT_FLUSH_STOP || type == GST_EVENT_SEGMENT) && gst_event_get_seqnum(event) == m_seqnum) {
        // Whatever follows belongs to this step's seek.
        m_active = true;
    } else if (type == GST_EVENT_EOS && m_active && m_step == Step::Scout) {
        m_scoutDone = true;
        m_scouted.notify_all();
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CKeyFrameSeeker::OnBuffer(GstPad* pad, GstBuffer* buffer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_step == Step::Idle || pad != m_followed || buffer == nullptr) {
        return GST_PAD_PROBE_OK;
    }
    if (!m_active) {
        return GST_PAD_PROBE_DROP;  // an earlier seek's data, flushed anyway
    }
    const bool keyFrame = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const GstClockTime decodeTime = DecodeTime(buffer);
    if (m_step == Step::Scout) {
        if (m_scoutDone) {
            return GST_PAD_PROBE_DROP;
        }
        if (keyFrame && GST_CLOCK_TIME_IS_VALID(pts) && pts <= m_target + kTimeSlack) {
            m_keyFrame = pts;
        }
        // In decoding order, no key frame after this one is shown before
        // the target.
        if (GST_CLOCK_TIME_IS_VALID(decodeTime) && decodeTime >= m_target) {
            m_scoutDone = true;
            m_scouted.notify_all();
        }
        return GST_PAD_PROBE_DROP;
    }
    // Second step: the decoder starts on the key frame.
    if (keyFrame && GST_CLOCK_TIME_IS_VALID(pts) && pts + kTimeSlack >= m_target) {
        m_step = Step::Idle;
        return GST_PAD_PROBE_OK;
    }
    if (GST_CLOCK_TIME_IS_VALID(decodeTime) && decodeTime > m_target + kSkipLimit) {
        m_step = Step::Idle;
        return GST_PAD_PROBE_OK;
    }
    return GST_PAD_PROBE_DROP;
}

}  // namespace ostrel::media
