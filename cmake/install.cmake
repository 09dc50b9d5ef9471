# The installed tree (cmake --install <build> --prefix P, DESTDIR staging):
#   P/bin/zokocr, P/bin/pathreg
#   P/<libdir>/libpagehub.so.1 (soname) and its libpagehub.so link: the one
#       library a host links
#   P/<libdir>/libzokocr.so.1 and its libzokocr.so link: the program's
#       reading as a C library (zokocr/libzokocr.h), which the Python
#       package calls
#   P/<libdir>/zokocr/: the product's private libraries (the engine, post,
#       basis, the platform stand-ins, the PDF module), never in the system
#       library directory itself
#   P/<datadir>/zokocr/dic: the dictionaries
#   P/include/zokocr/pagehub.h: the public header; libzokocr.h beside it
#   P/share/man/man1/zokocr.1: the man page (tools/man)
# Every program and library finds what it needs relative to itself
# ($ORIGIN run paths), and the support library finds the dictionaries
# relative to its own directory, so the tree works from any prefix and
# after being moved, with no environment variable. <libdir> and <datadir>
# are GNUInstallDirs' (lib, or lib/<triplet> for the prefix /usr).
set(ZOK_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zokocr)
set(ZOK_INSTALL_DICDIR ${CMAKE_INSTALL_DATADIR}/zokocr/dic)

# Relative paths between the installed folders, for the run paths and the
# dictionary look-up ("/p" stands for any prefix).
file(RELATIVE_PATH ZOK_BIN_TO_LIB /p/${CMAKE_INSTALL_BINDIR} /p/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH ZOK_PRIVATE_TO_LIB /p/${ZOK_PRIVATE_LIBDIR} /p/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH ZOK_PRIVATE_TO_DIC /p/${ZOK_PRIVATE_LIBDIR} /p/${ZOK_INSTALL_DICDIR})
target_compile_definitions(basis_objs PRIVATE ZOK_INSTALLED_DIC_RELATIVE="${ZOK_PRIVATE_TO_DIC}")

# The front end: libpagehub.so.1 (the file and its soname) with the link
# libpagehub.so, finding its neighbours in the private
# directory when installed, beside itself in the build tree.
set_target_properties(pagehub PROPERTIES
  VERSION ${ZOK_PAGEHUB_SOVERSION} SOVERSION ${ZOK_PAGEHUB_SOVERSION}
  INSTALL_RPATH "$ORIGIN/zokocr:$ORIGIN")
# libzokocr.so.1 (the program's reading as a C library) beside the front
# end, which it links, finding the private libraries as the front end does.
set_target_properties(zokocr_api PROPERTIES BUILD_RPATH_USE_ORIGIN ON
  BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN/zokocr:$ORIGIN")
# The PDF module links the front end, one folder up when installed.
set_target_properties(zokpdf zokpdfin PROPERTIES
  BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN:$ORIGIN/${ZOK_PRIVATE_TO_LIB}")
# The programs: lib/ beside bin/ in the build tree, the installed libdir
# (and for pathreg the private directory) when installed. The run paths
# that CMake adds in the build tree for linked targets are made relative
# too (BUILD_RPATH_USE_ORIGIN): a copy of the build's bin/ and lib/ uses
# its own libraries, never the build folder's.
set_target_properties(zokocr PROPERTIES BUILD_RPATH_USE_ORIGIN ON
  BUILD_RPATH "$ORIGIN/../lib" INSTALL_RPATH "$ORIGIN/${ZOK_BIN_TO_LIB}")
set_target_properties(pathreg PROPERTIES BUILD_RPATH_USE_ORIGIN ON
  BUILD_RPATH "$ORIGIN/../lib" INSTALL_RPATH "$ORIGIN/${ZOK_BIN_TO_LIB}/zokocr")
set_target_properties(zokpdf zokpdfin PROPERTIES BUILD_RPATH_USE_ORIGIN ON)

install(TARGETS zokocr pathreg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS pagehub zokocr_api LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
install(TARGETS zokwin basis zokregistry post kanji zokpdf zokpdfin
  LIBRARY DESTINATION ${ZOK_PRIVATE_LIBDIR} COMPONENT runtime)

set(ZOK_INSTALLED_DICTIONARIES "")
foreach(file ${ZOK_DICTIONARY_FILES})
  list(APPEND ZOK_INSTALLED_DICTIONARIES ${ZOK_DIC_DIR}/${file})
endforeach()
install(FILES ${ZOK_INSTALLED_DICTIONARIES} DESTINATION ${ZOK_INSTALL_DICDIR} COMPONENT runtime)

install(FILES ${PROJECT_SOURCE_DIR}/pagehub/include/zokocr/pagehub.h ${PROJECT_SOURCE_DIR}/zokocr/api/libzokocr.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zokocr COMPONENT runtime)

# pkg-config (P/<libdir>/pkgconfig/zokocr.pc) and the CMake package
# (P/<libdir>/cmake/zokocr/), both locating the tree from their own folder.
include(CMakePackageConfigHelpers)
set(ZOK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(ZOK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zokocr)
file(RELATIVE_PATH ZOK_PC_TO_PREFIX /p/${ZOK_PKGCONFIG_DIR} /p)
file(RELATIVE_PATH ZOK_CMAKE_TO_PREFIX /p/${ZOK_CMAKE_PACKAGE_DIR} /p)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/zokocr.pc.in ${CMAKE_BINARY_DIR}/package/zokocr.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/zokocrConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/zokocrConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/zokocrConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/zokocr.pc DESTINATION ${ZOK_PKGCONFIG_DIR} COMPONENT runtime)
install(FILES ${CMAKE_BINARY_DIR}/package/zokocrConfig.cmake ${CMAKE_BINARY_DIR}/package/zokocrConfigVersion.cmake
  DESTINATION ${ZOK_CMAKE_PACKAGE_DIR} COMPONENT runtime)

# The Python package's sources (P/<datadir>/zokocr/python), for
#   pip install --no-build-isolation P/<datadir>/zokocr/python
# into a virtual environment: its _prefix.py is written at install time with
# the prefix's library directory, where the package finds libzokocr.so.1.
set(ZOK_PYTHON_DIR ${CMAKE_INSTALL_DATADIR}/zokocr/python)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/ DESTINATION ${ZOK_PYTHON_DIR} COMPONENT runtime
  PATTERN "__pycache__" EXCLUDE PATTERN "*.egg-info" EXCLUDE PATTERN "build" EXCLUDE PATTERN "_prefix.py" EXCLUDE)
install(CODE "
  set(zok_prefix_py \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZOK_PYTHON_DIR}/zokocr/_prefix.py\")
  file(WRITE \"\${zok_prefix_py}\" \"\\\"\\\"\\\"The library directory of the prefix this package was installed with.\\\"\\\"\\\"
from typing import Optional

LIBRARY_DIR: Optional[str] = \\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\\\"
\")
  message(STATUS \"Installing: \${zok_prefix_py}\")" COMPONENT runtime)

include(${PROJECT_SOURCE_DIR}/cmake/package/debian.cmake)
