// The player window's map panel and gauges: its handlers hand over to the
// map page host and the speed gauge (gpsmap/); what the map host needs of the
// window it asks through MapPanelWindow, answered here from the window's own
// controls and layout.

#include "app/MyQuorvelDlg.h"
#include "gpsmap/RunAsync.h"

void CMyQuorvelDlg::InitializeWebView() { m_mapHost.InitializeWebView(); }

void CMyQuorvelDlg::OnBnClickedBaiduMap() { m_mapHost.OnBnClickedBaiduMap(); }

void CMyQuorvelDlg::OnBnClickedGoogleMap() { m_mapHost.OnBnClickedGoogleMap(); }

LRESULT CMyQuorvelDlg::OnRunAsync(WPARAM wParam, LPARAM lParam) { return ::OnRunAsync(wParam, lParam); }

void CMyQuorvelDlg::PushGpsToMap(const GPSFix* pFix) { m_mapHost.PushGpsToMap(pFix); }

void CMyQuorvelDlg::ClearMapTrack() { m_mapHost.ClearTrack(); }

void CMyQuorvelDlg::BreakMapTrack() { m_mapHost.BreakTrack(); }

void CMyQuorvelDlg::SetSpeed(double dSpeed) { m_speedGauge.SetSpeed(dSpeed); }

void CMyQuorvelDlg::SetHeading(double dCourse) { m_speedGauge.SetHeading(dCourse); }

void CMyQuorvelDlg::ReleaseMapPanel() { m_mapHost.ReleaseWebView(); }

CWnd* CMyQuorvelDlg::GetMapWindow() { return this; }

RECT CMyQuorvelDlg::GetMapPanelRect() const {
    const ostrel::app::Place panel = m_layout.mapPanel;
    return RECT{panel.x, panel.y, panel.x + panel.width, panel.y + panel.height};
}

CGdipButton& CMyQuorvelDlg::MapButton(int page) { return page == kBaiduMapPage ? m_btnBaiduMap : m_btnGoogleMap; }

bool CMyQuorvelDlg::IsMapButtonChecked(int page) const {
    return (page == kBaiduMapPage ? m_btnBaiduMap : m_btnGoogleMap).m_bChecked != FALSE;
}

void CMyQuorvelDlg::SetMapButtonChecked(int page, bool checked) { MapButton(page).m_bChecked = checked ? TRUE : FALSE; }

void CMyQuorvelDlg::InvalidateMapButton(int page) { MapButton(page).Invalidate(TRUE); }

bool CMyQuorvelDlg::IsGpsTimerOn() const { return m_playback.State().m_bGpsTimerOn != FALSE; }
