# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package: `cpack -G DEB` in a build folder configured for the /usr
# prefix (scripts/package.sh does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME migunok)
set(CPACK_PACKAGE_VENDOR "Мастерская «Светлячок»")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${MIGUNOK_SUMMARY}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A column of lanes blinks one at a time, starting with the lowest. Click"
  "the field while the blinking lane is lit to turn it green and climb,"
  "faster at every step; a click while it is dark loses. Choose 3 to 12"
  "lanes and a starting delay, or a random one. Every player name, settings"
  "change, victory and defeat is kept in a history file. The game is in"
  "Russian.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIGUNOK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MIGUNOK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MIGUNOK_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binary links (Qt, and libsqlite3-0 for the results
# database) come from dpkg-shlibdeps, with their versions; Qt's Wayland
# plugin, the font the windows were laid out with and Qt's Russian
# translation are loaded at run time, so no linker can name them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# The package installs where the executable was built to look for itself.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "A Debian package from this build installs below ${CMAKE_INSTALL_PREFIX}; "
                 "scripts/package.sh builds one for /usr")
endif()
include(CPack)
