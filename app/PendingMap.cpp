// Stand-ins for the player window's map panel and gauges until their own
// files replace them: each does the least that keeps the window whole.

#include "app/MyQuorvelDlg.h"
#include "gpsmap/RunAsync.h"

void CMyQuorvelDlg::InitializeWebView() {}
void CMyQuorvelDlg::OnBnClickedBaiduMap() {}
void CMyQuorvelDlg::OnBnClickedGoogleMap() {}

LRESULT CMyQuorvelDlg::OnRunAsync(WPARAM wParam, LPARAM lParam) { return ::OnRunAsync(wParam, lParam); }

void CMyQuorvelDlg::PushGpsToMap(const GPSFix*) {}
void CMyQuorvelDlg::ResizeViews() {}
void CMyQuorvelDlg::SetSpeed(double) {}
void CMyQuorvelDlg::SetHeading(double) {}
void CMyQuorvelDlg::DrawSpeedGauge() {}
void CMyQuorvelDlg::ReleaseMapPanel() {}
