# The embedded resource table, and the function that compiles files into it.
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GlobalMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp)

# ostrel_add_resources(<target> <type> <id> <file> [<type> <id> <file> ...])
#
# Compiles each file into <target> as the resource (type, id): type "PNG" or
# BITMAP (or another name), id an integer up to 65535. Relative files are
# taken from the calling folder. A generated .cpp, made at build time,
# registers the table before main(); the files' bytes go in with .incbin and
# are rebuilt when a file changes. The target must be an executable or an
# OBJECT library: a static library would let the linker drop the table.
function(ostrel_add_resources target)
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "ostrel_add_resources(${target}): expected <type> <id> <file> triples")
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY" OR kind STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "ostrel_add_resources(${target}): use an executable or an OBJECT library")
  endif()
  set(entries "")
  set(files "")
  while(args)
    list(POP_FRONT args type id file)
    if(NOT type MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "ostrel_add_resources(${target}): bad resource type '${type}'")
    endif()
    if(NOT id MATCHES "^[0-9]+$" OR id GREATER 65535)
      message(FATAL_ERROR "ostrel_add_resources(${target}): bad resource id '${id}'")
    endif()
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endif()
    if(file MATCHES "[\"\\\\\n|]")
      message(FATAL_ERROR "ostrel_add_resources(${target}): unsupported character in path '${file}'")
    endif()
    string(APPEND entries "${type}|${id}|${file}\n")
    list(APPEND files "${file}")
  endwhile()
  string(MAKE_C_IDENTIFIER "${target}" symbol)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/ostrel_resources/${symbol}")
  file(CONFIGURE OUTPUT "${dir}/resources.txt" CONTENT "${entries}" @ONLY)
  set(script "${OSTREL_RESOURCE_SCRIPT}")
  add_custom_command(
    OUTPUT "${dir}/resources.cpp"
    COMMAND ${CMAKE_COMMAND} -DLIST=${dir}/resources.txt -DOUTPUT=${dir}/resources.cpp -DSYMBOL=${symbol}
            -P ${script}
    DEPENDS "${dir}/resources.txt" "${script}"
    COMMENT "Generating the resource table of ${target}"
    VERBATIM)
  set_source_files_properties("${dir}/resources.cpp" PROPERTIES OBJECT_DEPENDS "${files}")
  target_sources(${target} PRIVATE "${dir}/resources.cpp")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
set(OSTREL_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake" CACHE INTERNAL "")
