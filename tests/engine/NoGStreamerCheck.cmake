# cmake -DCOMPILER=... -DROOT=... -P NoGStreamerCheck.cmake
# The engine reaches GStreamer only through platform/media's own headers: no
# source of engine/, nor any header it includes, includes one of GStreamer's.
# Outside include folders are not given: a GStreamer header is then missing,
# and -MG lists it by its name instead of failing.
file(GLOB sources ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h)
foreach(source IN LISTS sources)
  execute_process(COMMAND ${COMPILER} -std=c++20 -x c++ -M -MG -I${ROOT} ${source}
                  RESULT_VARIABLE result OUTPUT_VARIABLE dependencies ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source}: could not list its includes:\n${errors}")
  endif()
  if(dependencies MATCHES "(^|[ /])gst/")
    string(REGEX MATCHALL "[^ \t\r\n]*gst/[^ \t\r\n]*" found "${dependencies}")
    message(FATAL_ERROR "${source} includes GStreamer: ${found}")
  endif()
endforeach()
