# The built-in controls: push button, static, scroll bar, list view, header,
# tooltip, the window scroll bars, and the framework's wrappers of them.
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AfxCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ButtonControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeaderControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListViewControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListViewLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListViewPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollBarControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolTipControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowScroll.cpp)
