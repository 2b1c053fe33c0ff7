# Drawing: device contexts, bitmaps, fonts, blits and text over cairo and
# pango; pictures (PNG through libpng, BMP) and the GDI+ and CImage classes.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(ostrel_ui PRIVATE PkgConfig::LIBPNG)
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Blit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BmpDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGdiObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiHandleTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiPlus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp)
