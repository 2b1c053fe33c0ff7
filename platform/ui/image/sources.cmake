# Picture decoding: PNG through libpng, and BMP. Depends on nothing else of
# the window layer; gdi and resources build on it.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(ostrel_ui PRIVATE PkgConfig::LIBPNG)
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BmpDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngDecoder.cpp)
