/*
 * Routes timer ticks, player-state and position messages of the probe window to its own handlers.
 */
#include "tests/app/PlayerWindowFixture.h"

namespace ostrel::app::test {

BEGIN_MESSAGE_MAP(CPlayerWindowProbe, CMyQuorvelDlg)
    ON_WM_TIMER()
    ON_MESSAGE(WM_PLAYER_STATE, &CPlayerWindowProbe::OnPlayerState)
    ON_MESSAGE(WM_POSITION_UPDATE, &CPlayerWindowProbe::OnPositionMessage)
END_MESSAGE_MAP()

}  // namespace ostrel::app::test
