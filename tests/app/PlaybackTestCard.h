#pragma once

// A folder of recordings for the playback handlers' tests, made per test
// case: clips (a few bytes), empty files, and GPS logs with their indexes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RecordingNames.h"
#include "engine/DebugLog.h"
#include "tests/app/FakePlaybackWindow.h"
#include "tests/engine/TempDir.h"

namespace ostrel::app::test {

// A fix that the reader takes as valid.
inline constexpr const char* kRmcSentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// Each case in a fresh temporary working directory, which holds the card's
// files and the debug log ("./logfile.txt").
class PlaybackTest : public TempDirTest {
protected:
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Clip(const std::string& name, const std::string& bytes = "clip") const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Empty(const std::string& name) const { return Clip(name, ""); }
    // The recording's GPS log beside it: `steps` sentences, and an index of
    // the interval and one offset per sentence plus the end.
    void GpsPair(const std::string& recording, uint32_t interval, int steps) const {
        const std::string stem = recording.substr(0, recording.rfind('.'));
        std::string log;
        std::vector<uint32_t> index{interval};
        for (int i = 0; i < steps; ++i) {
            index.push_back(static_cast<uint32_t>(log.size()));
            log += kRmcSentence;
        }
        index.push_back(static_cast<uint32_t>(log.size()));
        std::ofstream(Path(stem + ".log"), std::ios::binary) << log;
        std::ofstream out(Path(stem + ".index"), std::ios::binary);
        for (uint32_t value : index) {
            const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                                   static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
            out.write(bytes, 4);
        }
    }
    void EmptyIndex(const std::string& recording) const {
        const std::string stem = recording.substr(0, recording.rfind('.'));
        std::ofstream(Path(stem + ".log"), std::ios::binary) << kRmcSentence;
        std::ofstream(Path(stem + ".index"), std::ios::binary);
    }
    // As an open from the list leaves the window: the row selected and
    // remembered, the engine reporting it playing.
    void Opened(int row) {
        window.selected = row;
        player.State().m_playing = {row, player.State().m_vecRecordings[row].strPath};
        player.State().m_bIsVideo = IsPhotoPath(player.State().m_vecRecordings[row].strPath) ? 0 : 1;
        window.state = STATE_PLAYING;
    }
    void Update() { player.Handlers().UpdatePlaybackInfo(); }
    // A new log run for this part of a case.
    static void RestartLog() {
        Porting_ResetLogForTesting();
        EnableLog();
    }

    FakePlayer player;
    FakePlaybackWindow& window = player.window;
};

}  // namespace ostrel::app::test
