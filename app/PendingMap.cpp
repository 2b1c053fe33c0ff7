// Stand-ins for the player window's map panel and gauges until their own
// files replace them: each does the least that keeps the window whole.

#include <functional>
#include <memory>

#include "app/MyQuorvelDlg.h"

void CMyQuorvelDlg::InitializeWebView() {}
void CMyQuorvelDlg::OnBnClickedBaiduMap() {}
void CMyQuorvelDlg::OnBnClickedGoogleMap() {}

LRESULT CMyQuorvelDlg::OnRunAsync(WPARAM wParam, LPARAM) {
    std::unique_ptr<std::function<void()>> callable(reinterpret_cast<std::function<void()>*>(wParam));
    if (callable && *callable)
        (*callable)();
    return 0;
}

void CMyQuorvelDlg::PushGpsToMap(const GPSFix*) {}
void CMyQuorvelDlg::ResizeViews() {}
void CMyQuorvelDlg::SetSpeed(double) {}
void CMyQuorvelDlg::SetHeading(double) {}
void CMyQuorvelDlg::DrawSpeedGauge() {}
void CMyQuorvelDlg::ReleaseMapPanel() {}
