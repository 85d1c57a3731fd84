# The Debian package: `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr
# (scripts/package-check.sh does it). One package, runeplot, holds the programs, the two
# shared libraries and what a developer needs to build against them.
set(RUNEPLOT_PACKAGE_MAINTAINER "Runeplot developers <runeplot@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

# What Debian wants beside every package: the copyright file and the changelog,
# compressed as lintian expects (best, no name or time stamp).
set(package_doc ${CMAKE_INSTALL_DATADIR}/doc/runeplot)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${RUNEPLOT_GZIP}
    -DARGS=-9nc$<SEMICOLON>${PROJECT_SOURCE_DIR}/packaging/changelog
    -DOUTPUT=${CMAKE_BINARY_DIR}/packaging/changelog.gz
    -P ${PROJECT_SOURCE_DIR}/cmake/RuneplotCapture.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(runeplot_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
  ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${package_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME runeplot)
set(CPACK_PACKAGE_VENDOR "Runeplot developers")
set(CPACK_PACKAGE_CONTACT "${RUNEPLOT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "font data for dot-matrix displays from pictures and fonts")
# Lines as control files want them (under 80 columns); CPack indents them.
set(CPACK_PACKAGE_DESCRIPTION
  "Runeplot turns one small picture, or a character rendered from any installed
font, into font data for dot-matrix displays: bytes for monochrome LCDs, NES
tiles or a GBA Mode4 bitmap, printed as C or assembler source. A batch mode
renders whole character sets such as GB2312 into font libraries (source, flat
binary with a C header, GFXfont, BDF).

KernoIII is the window, kerno the command line. The package also holds the
shared libraries Bitweave (the encoding engine) and Padtrace (a PCB tracer)
with their headers, CMake packages and pkg-config files.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RUNEPLOT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the libraries the binaries link (dpkg-shlibdeps). The one added by
# hand is Qt's platform plugin, which Qt loads at run time and no linker sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, fonts-dejavu-core")
# A shlibs file for our own libraries, and the ldconfig trigger they need.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# CPack would call ldconfig from postinst and postrm; Debian wants the trigger instead,
# so our own (empty) scripts replace CPack's.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers
  ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
