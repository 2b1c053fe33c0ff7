# The gtk backend: real windows on an X display.
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GtkBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMap.cpp)
