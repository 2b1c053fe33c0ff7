# The window core and its headless backend (the gtk backend lists its own sources).
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CCmdTarget.cpp)
