# ostrel_add_test(<name> SOURCES ... [LIBS ...] LABELS unit|integration|e2e [threaded] [TIMEOUT s]
#                 [OWN_DISPLAY])
#
# Registers a GoogleTest binary with CTest, one CTest entry per test case.
# Sanitizer builds keep unit tests, the address-sanitizer build integration
# tests as well; the thread-sanitizer build keeps only unit tests that are also
# labelled 'threaded'. Fuzzing builds keep none.
if(OSTREL_BUILD_TESTS AND NOT OSTREL_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(ostrel_add_test name)
  cmake_parse_arguments(T "OWN_DISPLAY" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(OSTREL_FUZZ)
    return()
  endif()
  # The address build keeps integration tests too: real GStreamer and GTK
  # under AddressSanitizer.
  if(OSTREL_SANITIZE AND NOT "unit" IN_LIST T_LABELS AND
     NOT (OSTREL_SANITIZE MATCHES "address" AND "integration" IN_LIST T_LABELS))
    return()
  endif()
  if(OSTREL_SANITIZE MATCHES "thread" AND NOT "threaded" IN_LIST T_LABELS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(OSTREL_SANITIZE MATCHES "address")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main ostrel_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Parameterised cases are named by their suite's name generator; the
  # printed parameter (often raw bytes) stays out of the CTest name.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # Discovery cannot pass a list-valued property, so the labels are set by a
  # script that CTest runs after the discovered tests are known.
  # Tests that may use the shared X display run one at a time: synthetic
  # input and focus would otherwise reach another test's window.
  # Tests that start an X server of their own (OWN_DISPLAY: the end-to-end
  # stories, each a whole player) leave the shared one alone, and run one at
  # a time among themselves.
  set(extra "")
  if(T_OWN_DISPLAY)
    set(extra " RESOURCE_LOCK own_display")
  elseif("integration" IN_LIST T_LABELS OR "e2e" IN_LIST T_LABELS)
    set(extra " RESOURCE_LOCK display")
  endif()
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
    "foreach(t IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\"${extra})\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# ostrel_add_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS s])
# In fuzzing builds: a libFuzzer binary, run by CTest for a bounded time (label 'fuzz').
function(ostrel_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT OSTREL_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} -timeout=10 ${corpus})
  math(EXPR limit "${F_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${limit})
endfunction()
