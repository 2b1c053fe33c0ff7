# cmake -DCOMPILER=... -DSOURCE=... -DROOT=... -DFLAGS=... -P FormatCheck.cmake
# A call whose arguments match the format compiles; one that does not fails.
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} -I${ROOT} ${SOURCE}
                RESULT_VARIABLE good_result ERROR_VARIABLE good_errors)
if(NOT good_result EQUAL 0)
  message(FATAL_ERROR "matching arguments did not compile:\n${good_errors}")
endif()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} -DWRONG_ARGUMENT -I${ROOT} ${SOURCE}
                RESULT_VARIABLE bad_result ERROR_VARIABLE bad_errors)
if(bad_result EQUAL 0)
  message(FATAL_ERROR "arguments that do not match the format compiled")
endif()
if(NOT bad_errors MATCHES "format")
  message(FATAL_ERROR "the wrong arguments failed for another reason:\n${bad_errors}")
endif()
