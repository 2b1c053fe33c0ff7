# Drawing: device contexts, bitmaps, fonts, blits and text over cairo and
# pango; the Gdiplus and CImage picture classes (decoding lives in image/).
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Blit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGdiObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiHandleTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiPlus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourcePictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLayouts.cpp)
