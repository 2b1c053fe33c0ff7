#pragma once

// Key-frame seeks that land on the video's last key frame at or before the
// target and show that frame first, without decoding the frames in front of
// it: in MPEG transport streams, whose demuxer has no index, and in QuickTime
// files, whose demuxer's key-unit seeks snap to the audio's frames.
//
// The transport-stream demuxer answers an accurate seek by starting a little
// before the target (about 2.5 s of stream) and leaves it to the decoder to
// decode everything up to the target. This seeker watches the parser's output
// (H.264 and H.265 parsers mark key frames) and seeks twice:
//   1. an accurate seek to the target whose video is only looked at, never
//      decoded: the parser's output is dropped while the seeker notes the
//      last key frame at or before the target;
//   2. an accurate seek to that key frame, with everything in front of it
//      dropped before the decoder: the decoder starts on the key frame, which
//      is the segment's first frame, so audio, video and the position all
//      start there.
// Each step recognises its own data by the seek's sequence number. A file may
// hold several video streams, each with a parser of its own: only the shown
// stream's parser is followed, as the others' key frames fall elsewhere. Where
// no parser of the shown stream is watched or no key frame turns up within the
// demuxer's lead, the caller falls back to an accurate seek.
//
// Threads: Watch from GStreamer's element-setup (any thread); Seek from the
// thread that seeks (one at a time, the graph's state lock held); the probe
// on streaming threads.

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace ostrel::media {

class CKeyFrameSeeker {
public:
    // How long the first step may take before the seek falls back.
    static constexpr std::chrono::milliseconds kScoutTimeout{2000};

    CKeyFrameSeeker() = default;
    ~CKeyFrameSeeker();
    CKeyFrameSeeker(const CKeyFrameSeeker&) = delete;
    CKeyFrameSeeker& operator=(const CKeyFrameSeeker&) = delete;

    // Watches a video parser's output. The probe holds no reference to the
    // seeker beyond the pipeline's life: the graph tears the pipeline down
    // (joining its threads) before the seeker goes.
    void Watch(GstElement* parser);
    bool Watching() const;

    // Seeks `pipeline` to the last key frame at or before `target` (stream
    // time, ns) of the video stream `shownStreamId` (null when not known:
    // then only a file with a single parser is sought this way). Returns once
    // the second seek is under way; false (nothing left pending) when the key
    // frame could not be found and the caller must seek some other way.
    bool Seek(GstElement* pipeline, gint64 target, const gchar* shownStreamId);

private:
    enum class Step { Idle, Scout, SkipToKeyFrame };

    static GstPadProbeReturn OnParsed(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    GstPadProbeReturn OnEvent(GstPad* pad, GstEvent* event);
    GstPadProbeReturn OnBuffer(GstPad* pad, GstBuffer* buffer);
    // Follows the parser of the shown stream; false when there is none.
    bool Follow(const gchar* shownStreamId);
    bool SendSeek(GstElement* pipeline, gint64 position, Step step);

    mutable std::mutex m_mutex;
    std::condition_variable m_scouted;
    std::vector<GstPad*> m_parsed;  // the watched parsers' output pads, referenced
    GstPad* m_followed = nullptr;   // the one of the shown stream, while seeking
    Step m_step = Step::Idle;
    guint32 m_seqnum = GST_SEQNUM_INVALID;
    bool m_active = false;                          // the step's own segment has arrived
    GstClockTime m_target = GST_CLOCK_TIME_NONE;    // buffer time of the target / the key frame
    GstClockTime m_keyFrame = GST_CLOCK_TIME_NONE;  // the last key frame at or before the target
    bool m_scoutDone = false;
};

}  // namespace ostrel::media
