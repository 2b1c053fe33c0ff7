# The media graph and snapshots: part of the engine library, over platform/media.
target_sources(ostrel_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MediaGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Snapshot.cpp)
target_link_libraries(ostrel_engine PUBLIC ostrel_media)
