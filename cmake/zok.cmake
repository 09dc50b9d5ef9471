# Shared build rules of the system's libraries.
#
# zok_shared_library(name SOURCES...) builds an object library name_objs with
# hidden visibility, a shared library from it (the deliverable) and a static
# archive name_internal from the same objects, which the tests link to reach
# internal functions without exporting them.

function(zok_apply_library_flags target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(zok_shared_library name)
  cmake_parse_arguments(ZL "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name}_objs OBJECT ${ZL_SOURCES})
  zok_apply_library_flags(${name}_objs)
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
endfunction()
