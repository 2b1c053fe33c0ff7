// The recordings folder on a large card: scanning and sorting a generated
// tree of recordings in nested folders, side by side with `find` over the
// same tree in the same run, then filling the list with redraw off.
//
//   recording_scan_bench [recordings (10000)] [rounds (7)]
//
// Both sides run warm (the tree was just written and is read once before the
// rounds); the figure to watch is the ratio of the medians, at most 2.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RecordingScan.h"
#include "app/RecordingSort.h"
#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/headless/HeadlessBackend.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDays = 50;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Touch(const fs::path& path) { std::ofstream(path, std::ios::binary) << "x"; }

// A recorder's card: per day, front and rear clips and photos, with a GPS
// log and index beside every clip (files the scan passes over).
void MakeCard(const fs::path& root, int recordings) {
    for (int i = 0; i < recordings; ++i) {
        const int day = i % kDays;
        char dayName[16];
        std::snprintf(dayName, sizeof dayName, "202301%02d", day + 1);
        char stem[32];
        std::snprintf(stem, sizeof stem, "%s_%06d", dayName, i);
        const int kind = i % 5;  // two front clips, two rear clips, one photo in five
        const fs::path camera = root / "DCIM" / (kind < 2 || kind == 4 ? "Front" : "Back");
        const fs::path folder = camera / (kind == 4 ? "PICTURE" : "VIDEO") / dayName;
        fs::create_directories(folder);
        Touch(folder / (std::string(stem) + (kind == 4 ? ".jpg" : ".ts")));
        if (kind != 4) {
            const fs::path gps = camera / "GPS_LOG" / dayName;
            fs::create_directories(gps);
            Touch(gps / (std::string(stem) + ".log"));
            Touch(gps / (std::string(stem) + ".index"));
        }
    }
}

double TimeFind(const fs::path& root) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string rootText = root.string();
    char findName[] = "find";
    char* argv[] = {findName, rootText.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run find\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = MsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

double TimeScanAndSort(const fs::path& root, size_t* found) {
    const Clock::time_point start = Clock::now();
    std::vector<RecordingEntry> records;
    ScanRecordingFolder(root.string(), records);
    SortRecordings(records);
    const double ms = MsSince(start);
    *found = records.size();
    return ms;
}

// Fills a list view of the headless window layer the way the folder load
// does: every row deleted, then one text row per recording with redraw off.
double TimeListFill(const fs::path& root) {
    using namespace ostrel::ui;
    SetBackend(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    HWND top = CreateWindowEx(0, WC_LISTVIEW, "", WS_POPUP | WS_VISIBLE | LVS_REPORT, 0, 0, 220, 900, nullptr,
                              nullptr, nullptr, nullptr);
    CListCtrl list;
    list.SubclassWindow(top);
    list.InsertColumn(0, "File", LVCFMT_LEFT, 200);
    std::vector<RecordingEntry> records;
    ScanRecordingFolder(root.string(), records);
    SortRecordings(records);

    const Clock::time_point start = Clock::now();
    list.DeleteAllItems();
    list.SendMessage(WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = records[i].strName.data();
        list.InsertItem(&item);
    }
    list.SendMessage(WM_SETREDRAW, TRUE, 0);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.UpdateWindow();
    const double ms = MsSince(start);
    list.DestroyWindow();
    core::ShutdownWindowLayer();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int recordings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    std::string pattern = (fs::temp_directory_path() / "ostrel-scan-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path root = pattern;
    MakeCard(root, recordings);

    size_t found = 0;
    TimeFind(root);
    TimeScanAndSort(root, &found);
    std::vector<double> findMs, scanMs;
    for (int r = 0; r < rounds; ++r) {
        findMs.push_back(TimeFind(root));
        scanMs.push_back(TimeScanAndSort(root, &found));
    }
    const double listMs = TimeListFill(root);
    fs::remove_all(root);

    std::printf("card: %d recordings (%zu listed), %d rounds, warm\n", recordings, found, rounds);
    std::printf("find:           median %7.2f ms  (min %.2f)\n", Median(findMs), *std::min_element(findMs.begin(), findMs.end()));
    std::printf("scan and sort:  median %7.2f ms  (min %.2f)\n", Median(scanMs), *std::min_element(scanMs.begin(), scanMs.end()));
    std::printf("ratio of medians: %.2f (goal: at most 2)\n", Median(scanMs) / Median(findMs));
    std::printf("list filled with redraw off: %.2f ms\n", listMs);
    return found == static_cast<size_t>(recordings) ? 0 : 1;
}
