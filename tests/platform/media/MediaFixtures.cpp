/*
 * Makes the test clips on demand. A name already on disk is returned at once; otherwise the file
 * is written under a temporary name and then renamed. Two names are special: empty.ts is an empty
 * file and corrupt.ts is seeded random bytes. Every other name is looked up in Recipes, and ffmpeg
 * is run through the shell to produce it. Any failure removes the temporary file and returns an
 * empty path.
 */
#include "tests/platform/media/MediaFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifndef OSTREL_MEDIA_FIXTURE_DIR
#error "OSTREL_MEDIA_FIXTURE_DIR must name the folder for generated clips"
#endif

namespace ostrel::media::testing {
namespace {

// Short clips: 3 seconds, key frame every second, audio beside the video.
const std::string kVideo = "-f lavfi -i testsrc2=size=320x240:rate=30 ";
const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=48000 ";
// -g 30 at rate=30 puts a key frame every 30 frames, one per second, and -shortest stops the
// endless tone when the 3-second video ends.
const std::string kShort = "-t 3 -shortest -pix_fmt yuv420p -g 30 ";

// The map is a function-local static, so it is built on the first call only; its keys are the
// names Clip makes with ffmpeg.
const std::map<std::string, std::string>& Recipes() {
    static const std::map<std::string, std::string> recipes = {
        {"h264.ts", kVideo + kTone + kShort + "-c:v libx264 -preset ultrafast -c:a aac -f mpegts"},
        {"h264.mov", kVideo + kTone + kShort + "-c:v libx264 -preset ultrafast -c:a aac -f mov"},
        {"h265.mov", kVideo + kTone + kShort + "-c:v libx265 -preset ultrafast -x265-params log-level=none -tag:v hvc1 -c:a aac -f mov"},
        {"h265.ts", kVideo + kTone + kShort + "-c:v libx265 -preset ultrafast -x265-params log-level=none -c:a aac -f mpegts"},
        {"mp3.mov", kVideo + kTone + kShort + "-c:v libx264 -preset ultrafast -c:a libmp3lame -f mov"},
        {"pcm.mov", kVideo + kTone + kShort + "-c:v libx264 -preset ultrafast -c:a pcm_s16le -f mov"},
        // Two video streams; the second's key frames fall between the first's.
        {"two-video.ts", kVideo + "-f lavfi -i testsrc=size=320x240:rate=30 -map 0:v -map 1:v -t 3 -pix_fmt yuv420p "
                         "-c:v libx264 -preset ultrafast -g:v:0 30 -g:v:1 21 -f mpegts"},
        {"bars.ts", "-f lavfi -i smptebars=size=640x480:rate=30 -t 2 -pix_fmt yuv420p -g 30 -c:v libx264 -preset ultrafast -qp 0 -f mpegts"},
        {"photo.jpg", "-f lavfi -i testsrc2=size=320x240 -frames:v 1 -f image2 -c:v mjpeg"},
        {"black.bmp", "-f lavfi -i color=black:size=32x24 -frames:v 1 -pix_fmt bgr24 -f image2 -c:v bmp"},
        {"bench1080.ts", "-f lavfi -i testsrc2=size=1920x1080:rate=30 " + kTone +
                             "-t 20 -shortest -pix_fmt yuv420p -g 60 -c:v libx264 -preset veryfast -b:v 15M -c:a aac -f mpegts"},
    };
    return recipes;
}

// Any path that stat can see counts, whatever its size, so a clip is made only once per fixture
// folder.
bool Exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FixtureDir() {
    const std::string dir = OSTREL_MEDIA_FIXTURE_DIR;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

std::string Clip(const std::string& name) {
    const std::string path = FixtureDir() + "/" + name;
    if (Exists(path)) {
        return path;
    }
    // The process id in the name gives each parallel test process its own temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    if (name == "empty.ts") {
        std::ofstream(temp, std::ios::binary).flush();
    } else if (name == "corrupt.ts") {
        // The fixed seed gives the same 64 KiB of bytes on every run.
        std::mt19937 random(42);
        std::vector<char> bytes(64 * 1024);
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        std::ofstream(temp, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        const auto it = Recipes().find(name);
        if (it == Recipes().end()) {
            // An unknown name writes nothing and returns an empty path, the same result as a
            // failed ffmpeg run.
            return {};
        }
        // The temporary path is single-quoted for the shell, -y lets ffmpeg overwrite it, and all
        // output goes to /dev/null.
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y " + it->second + " '" + temp + "' </dev/null >/dev/null 2>&1";
        // A nonzero status, including a shell that cannot find ffmpeg, leaves no temporary file
        // behind.
        if (std::system(command.c_str()) != 0) {
            std::remove(temp.c_str());
            return {};
        }
    }
    // On POSIX, rename replaces an existing target in one step, so two processes finishing the
    // same clip both succeed.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return {};
    }
    return path;
}

}  // namespace ostrel::media::testing
