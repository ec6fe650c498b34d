# The Debian package: `cpack` in a build configured with CMAKE_INSTALL_PREFIX=/usr writes
# solvane_<version>_<arch>.deb. packaging/build-package.sh does both.
#
# The package holds both editions, the help file, the menu entries and the icons. Whoever may
# run a program with the right to set the clock may set the computer's clock, so whether the
# programs get that right is the administrator's choice: a question at install, asked again
# by `dpkg-reconfigure solvane` (debian/templates, debian/config), that the maintainer scripts
# carry out on every configure, upgrades included (debian/postinst), and take back on purge
# (debian/postrm). The README, "The right to set the clock", says what each answer does.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solvane)
set(CPACK_PACKAGE_VENDOR "Solvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set the computer's clock from a GPS receiver")
set(CPACK_PACKAGE_DESCRIPTION
  "Solvane reads the $GPRMC sentences that a GPS receiver sends as NMEA 0183
text on a serial port, shows the GPS date and time beside the computer's own,
and sets the system clock when the user asks and by itself once an hour, so
that the computer shows the zone's local time or UTC.

Two desktop programs: solvane, the English edition, and solvane-nl, the Dutch
edition. Setting the clock needs the right to change the system time
(CAP_SYS_TIME). The package asks whether the members of the system group
solvane get it; nobody does unless the administrator says so.")
# Installed where the menu entries expect the launcher (see CMakeLists.txt).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window system plugins at run time, so those are listed by hand. The maintainer
# scripts ask through debconf, make the group with addgroup and give the capability with
# setcap. libcap2-bin is a dependency, not a recommendation: a yes that finds no setcap would
# leave the programs without the right (recommendations are often left out, as
# `apt-get install --no-install-recommends` does), and a no needs it to take a capability away.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, debconf (>= 0.5) | debconf-2.0, adduser, libcap2-bin")
# The fonts that stand in for the design's fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

# The question and the maintainer scripts; strict permissions make the scripts 0755 and the
# templates 0644, as Debian's policy has them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/templates
  ${CMAKE_CURRENT_LIST_DIR}/debian/config
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
