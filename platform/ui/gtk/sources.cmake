# The gtk backend: real windows on an X display.
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplayPower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkDrawingChild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMap.cpp)
# The display's power (DPMS, in libXext) and the screen saver's state (libXss).
pkg_check_modules(XEXTENSIONS REQUIRED IMPORTED_TARGET x11 xext xscrnsaver)
target_link_libraries(ostrel_ui PRIVATE PkgConfig::XEXTENSIONS)
