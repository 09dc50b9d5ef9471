# Shared build rules of the system's libraries.
#
# zok_shared_library(name SOURCES...) builds an object library name_objs with
# hidden visibility and a shared library from it (the deliverable); the tests
# link name_objs to reach internal functions without exporting them. The
# shared library exports exactly the names of its export lists (see
# zok_export_map).

function(zok_apply_library_flags target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# zok_export_map(name): links library `name` with a version script generated
# from its export lists, tests/exports/<name>.*.txt (one name a line, '#'
# starts a comment). Each name is written in its Windows spelling and mapped
# as the module layer maps it (ZokMapSymbolName): "_Name@N" becomes
# "_Name$N", "?Name@@..." becomes "Name". Every other symbol stays local,
# the copies of the standard library's templates and inline variables too.
# A second argument names the target when it is not `name` (the library
# libzokocr.so is the target zokocr_api: zokocr is the program).
function(zok_export_map name)
  set(target ${name})
  if(ARGC GREATER 1)
    set(target ${ARGV1})
  endif()
  file(GLOB lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/exports/${name}.*.txt)
  if(NOT lists)
    message(FATAL_ERROR "lib${name}.so has no export list (tests/exports/${name}.*.txt)")
  endif()
  set(exports "")
  foreach(list ${lists})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} lines)
    foreach(line ${lines})
      string(STRIP "${line}" symbol)
      if(NOT symbol OR symbol MATCHES "^#")
        continue()
      endif()
      if(symbol MATCHES "^\\?([^@]*)")
        set(symbol "${CMAKE_MATCH_1}")
      else()
        string(REPLACE "@" "$" symbol "${symbol}")
      endif()
      string(APPEND exports "    ${symbol};\n")
    endforeach()
  endforeach()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  # Rewritten only when it changes, so that a new configure does not relink.
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n${exports}  local:\n    *;\n};\n" @ONLY)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# The system's libraries and the host program are compiled at
# ZOK_ENGINE_OPTIMISATION in the default build (RelWithDebInfo): at -O3 a
# 1-bit A4 page costs a fifth fewer instructions than at -O2 (the loops over
# rows of dots are vectorised and unrolled), with the same results, for
# about a sixth more compile time of these libraries; the tests, tools and
# the sanitizer build keep their own level.
set(ZOK_ENGINE_OPTIMISATION "-O3" CACHE STRING
    "Optimisation of the system's libraries and zokocr in the default build (empty: the build type's)")

function(zok_engine_optimisation target)
  if(ZOK_ENGINE_OPTIMISATION AND NOT ZOK_SANITIZE)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${ZOK_ENGINE_OPTIMISATION}>")
  endif()
endfunction()

function(zok_shared_library name)
  cmake_parse_arguments(ZL "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name}_objs OBJECT ${ZL_SOURCES})
  zok_apply_library_flags(${name}_objs)
  zok_engine_optimisation(${name}_objs)
  target_compile_definitions(${name}_objs PRIVATE ZOK_BUILDING_LIBRARY=1)
  if(ZL_LINKS)
    target_link_libraries(${name}_objs PUBLIC ${ZL_LINKS})
  endif()

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objs>)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ZL_LINKS})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  zok_export_map(${name})
endfunction()
