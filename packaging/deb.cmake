# The Debian package, made from the install rules by `cpack -G DEB` in a
# build folder that scripts/make_package.sh configures: Debian's hardening
# flags, and the program in /usr/games as Debian keeps its games.
# scripts/package_check.sh checks the result.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trundlepaths)
set(CPACK_PACKAGE_VENDOR "TRUNDLEPATHS developers")
# Whoever makes the package answers for it (TP_PACKAGE_MAINTAINER, in
# packaging/install.cmake); the game has no homepage of its own yet, so the
# package names none.
set(CPACK_PACKAGE_CONTACT "${TP_PACKAGE_MAINTAINER}")
if(TP_PROJECT_URL)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${TP_PROJECT_URL}/")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze game: steer a rolling ball through ten four-colour mazes")
# The summary above is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small maze game on a 320x200 four-colour screen. A ball rolls by itself,
one pixel at a time, through a hand-drawn maze towards a light blue goal
square; the cursor keys only choose its direction. Every wall it runs into
beeps and costs a point.
.
Play one of the ten mazes, or the multi-level game through all ten from the
easiest to the hardest, at one of five levels of play. Games can be recorded
and replayed key by key.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack refuses to make the .deb from a build folder configured otherwise.
configure_file(packaging/deb_layout_check.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/deb_layout_check.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/deb_layout_check.cmake)
include(CPack)
