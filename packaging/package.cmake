# The Debian package: `cpack` in a build configured with CMAKE_INSTALL_PREFIX=/usr writes
# solvane_<version>_<arch>.deb. packaging/build-package.sh does both.
#
# The package holds both editions, the help file, the menu entries and the icons. It gives
# nobody the right to set the clock: there is no maintainer script at all, so no setcap.
# Whoever may run a program with that right may set the computer's clock, so that is the
# administrator's choice (README, "The right to set the clock").

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solvane)
set(CPACK_PACKAGE_VENDOR "Solvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set the computer's clock from a GPS receiver")
set(CPACK_PACKAGE_DESCRIPTION
  "Solvane reads the $GPRMC sentences that a GPS receiver sends as NMEA 0183 text on a serial
port, shows the GPS date and time beside the computer's own, and sets the system clock when
the user asks and by itself once an hour, so that the computer shows the zone's local time
or UTC.

Two desktop programs: solvane, the English edition, and solvane-nl, the Dutch edition.
Setting the clock needs the right to change the system time (CAP_SYS_TIME); the package
grants it to nobody. /usr/share/doc/solvane/README.md says how an administrator can.")
# Installed where the menu entries expect the launcher (see CMakeLists.txt).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps (package dpkg-dev). Qt loads its
# window system plugins at run time, so those are listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The fonts that stand in for the design's fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

include(CPack)
