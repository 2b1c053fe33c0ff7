// Repaints the recordings list as the player shows it: 220 x 955, wrapped in
// its skinned scroll-bar frame, 10,000 rows, with the player's pictures.
// Prints the median, fastest and slowest time of a full repaint (frame,
// list, header and bars, painted before RedrawWindow returns), and what
// decoding the row and header pictures of one paint costs on its own.
//
//   skin_list_bench [paints]     (headless backend: the drawing, no X server)
//
// Goal: the median stays under 8 ms, half a frame at 60 Hz.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/gdi/ResourcePictures.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "res/ResourceIds.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinScrollWnd.h"
#include "tests/skin/SkinListSetup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListId = 1012;
constexpr int kListWidth = 220;
constexpr int kListHeight = 955;
constexpr int kRows = 10000;
constexpr int kDefaultPaints = 300;
constexpr int kPicturesPerPaint = 28 + 2;  // the visible rows, the header's band and separator

// Counts the rows drawn, to show what one paint holds.
class CountingList : public CSkinListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++rowsDrawn;
        CSkinListCtrl::DrawItem(dis);
    }
    long rowsDrawn = 0;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median;
    double fastest;
    double slowest;
};

template <class Work>
Figures Measure(int times, Work&& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        work(i);
        ms.push_back(Milliseconds(Clock::now() - start));
    }
    std::sort(ms.begin(), ms.end());
    return Figures{ms[ms.size() / 2], ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPaints;
    ostrel::ui::SetBackend(std::make_unique<ostrel::ui::HeadlessBackend>());
    InitCommonControls();

    CWnd dialog;
    dialog.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 1040}, nullptr, 0);
    HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_ALIGNLEFT, 100, 85,
                              kListWidth, kListHeight, dialog.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
    CountingList list;
    list.SubclassWindow(raw);
    HBITMAP skin = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SCROLL_SKIN));
    if (!skin) {
        std::fprintf(stderr, "no scroll skin among the resources\n");
        return 1;
    }
    (new CSkinScrollWnd)->SkinWindow(&list, skin);
    list.m_nItemHeight = CSkinListCtrl::kDefaultItemHeight;
    ostrel::skin::test::MeasureRowsAgain(list);
    list.InsertColumn(0, "File", LVCFMT_LEFT, 201);
    ostrel::skin::test::FillRows(list, kRows);
    list.SetItemState(3, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    list.m_nSelItem = 5;
    HWND frame = GetDlgItem(dialog.m_hWnd, kListId);

    // A few rounds first, so fonts and caches are warm as in a running player.
    const auto repaint = [&](int i) {
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>((i * 37) % 9972)), 0);
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    Measure(20, repaint);
    // Scrolled to a different place each time, as while dragging the thumb.
    list.rowsDrawn = 0;
    const Figures paint = Measure(paints, repaint);
    const double rowsPerPaint = static_cast<double>(list.rowsDrawn) / paints;
    const Figures decode = Measure(paints, [](int) {
        for (int k = 0; k < kPicturesPerPaint; ++k) {
            HBITMAP picture = LoadBitmap(nullptr, MAKEINTRESOURCE(k % 2 ? IDB_ROW_ODD : IDB_ROW_EVEN));
            DeleteObject(picture);
        }
    });

    std::printf("full repaint of the %d x %d list in its frame, %d rows, %d paints:\n", kListWidth, kListHeight, kRows,
                paints);
    std::printf("  %.1f rows drawn per paint\n", rowsPerPaint);
    std::printf("  median %.3f ms, fastest %.3f ms, slowest %.3f ms (goal: median under 8 ms)\n", paint.median,
                paint.fastest, paint.slowest);
    std::printf("decoding one paint's %d pictures alone: median %.3f ms (%.0f %% of a paint)\n", kPicturesPerPaint,
                decode.median, 100.0 * decode.median / paint.median);

    DestroyWindow(dialog.m_hWnd);
    DeleteObject(skin);
    ostrel::ui::core::ShutdownWindowLayer();
    return paint.median < 8.0 ? 0 : 2;
}
