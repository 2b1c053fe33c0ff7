#include "app/PlaybackHandlers.h"

#include <algorithm>

#include "app/RecordingNames.h"
#include "app/RecordingScan.h"
#include "app/RecordingSort.h"
#include "app/Resource.h"
#include "engine/DebugLog.h"
#include "engine/EnginePathField.h"
#include "platform/os/Files.h"

void CPlaybackHandlers::LoadFolder(const std::string& folder) {
    m_window.SendCommand(CMD_STOP, nullptr, 0);
    // A slideshow of the old list must not go on in the new one.
    m_window.StopTimer(IDT_SLIDESHOW);
    m_window.DeleteAllRows();
    m_state.m_vecRecordings.clear();
    m_state.m_playing = {};
    m_state.m_bPaused = FALSE;
    ScanRecordingFolder(folder, m_state.m_vecRecordings);
    SortRecordings(m_state.m_vecRecordings);
    m_window.InsertRows(m_state.m_vecRecordings);
    if (!m_state.m_vecRecordings.empty())
        m_window.SelectRow(0);
}

void CPlaybackHandlers::OnCardRemoved() {
    m_window.SendCommand(CMD_STOP, nullptr, 0);
    // Nothing may keep reading the vanished card.
    m_window.StopTimer(IDT_GPS_STEP);
    m_window.StopTimer(IDT_PROGRESS);
    m_window.StopTimer(IDT_SLIDESHOW);
    m_state.m_bGpsTimerOn = FALSE;
    m_state.m_bPaused = FALSE;
    m_state.m_gpsFiles.Close();
    m_window.ClearMapTrack();
    m_window.DeleteAllRows();
    m_state.m_vecRecordings.clear();
}

bool CPlaybackHandlers::RecordingPathField(const RecordingEntry& record, EnginePathField& field) {
    if (MakeEnginePathField(record.strPath, field))
        return true;
    Porting_Printf("Failed to open %.200s...: the path needs more than %u bytes\r\n", record.strPath.c_str(),
                   kQueuePathSize - 1);
    return false;
}

const RecordingEntry* CPlaybackHandlers::RecordAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_state.m_vecRecordings.size())
        return nullptr;
    return &m_state.m_vecRecordings[static_cast<size_t>(row)];
}

// Rows and records agree after every load; should they not, only rows with a
// record count.
int CPlaybackHandlers::RowCount() {
    return std::min(m_window.GetRowCount(), static_cast<int>(std::min<size_t>(m_state.m_vecRecordings.size(), INT32_MAX)));
}

const RecordingEntry* CPlaybackHandlers::SendableRecord(int row, EnginePathField& field) {
    const RecordingEntry* record = RecordAt(row);
    return record != nullptr && RecordingPathField(*record, field) ? record : nullptr;
}

bool CPlaybackHandlers::IsPlayable(int row) {
    const RecordingEntry* record = RecordAt(row);
    EnginePathField field;
    if (record == nullptr || !MakeEnginePathField(record->strPath, field))
        return false;
    // Only a regular file has a size here: a missing file, a folder or a
    // FIFO is as unplayable as an empty file.
    return ostrel::os::FileSize(record->strPath).value_or(0) != 0;
}

void CPlaybackHandlers::PrepareFor(const std::string& path) {
    m_window.StopTimer(IDT_SLIDESHOW);
    if (IsPhotoPath(path)) {
        m_state.m_bIsVideo = 0;
        m_window.EnableSlider(FALSE);
        m_window.StartTimer(IDT_SLIDESHOW, kSlideshowPeriodMs);
    } else {
        // A video ends the slideshow: its timer would cut the video short.
        m_state.m_bIsVideo = 1;
    }
}

bool CPlaybackHandlers::Open(int row) {
    EnginePathField field;
    const RecordingEntry* record = SendableRecord(row, field);
    if (record == nullptr)
        return false;
    PrepareFor(record->strPath);
    m_window.SendCommand(CMD_OPEN_PLAY, field.data(), kQueuePathSize);
    m_state.m_playing = PlayingRecording{row, record->strPath};
    m_state.m_bPaused = FALSE;
    m_window.SetSpeed(0.0);
    m_window.SetHeading(0.0);
    return true;
}

