# The window core and its headless backend (the gtk backend lists its own sources).
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CaptureFocus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCmdTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPaintDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CWinApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CWnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefWindowProc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../headless/HeadlessBackend.cpp)
