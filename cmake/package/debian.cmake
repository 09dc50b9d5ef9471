# The Debian package: `cpack -G DEB` in a build folder (or
# `cpack --config <build>/CPackConfig.cmake -G DEB`) makes
# zokocr_<version>_<arch>.deb of the installed tree under /usr. Its
# dependencies on Debian's libraries are found by dpkg-shlibdeps from what
# the programs and libraries link; the product's private libraries in
# /usr/<libdir>/zokocr are found in the package itself. The front end's
# shlibs file and the ldconfig trigger come with the package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zokocr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zokocr developers")
set(CPACK_PACKAGE_CONTACT "zokocr developers <zokocr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese optical character recognition engine and reader")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zokocr reads the Japanese text (horizontal and vertical, with Latin
letters and digits) of page images: TIFF, PNG, BMP and JPEG, and writes
it as UTF-8 text, JSON, hOCR, ALTO, TSV or a searchable compact PDF.
.
The package holds the program zokocr, the front-end library libpagehub
with its C header, pkg-config and CMake files, the engine's private
libraries and the dictionaries.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
# gzip: a tenth of the time xz takes over the dictionaries.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# The run paths are the installed tree's; CPack strips nothing else.
set(CPACK_STRIP_FILES OFF)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
