# The Debian package talonex, made by CPack from the install rules:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# Its dependencies come from the programs' shared libraries (dpkg-shlibdeps,
# package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talonex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talonex developers")
set(CPACK_PACKAGE_CONTACT "${TALONEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test bench and capture tools for the Kalvo fiscal receipt printer")
set(CPACK_PACKAGE_DESCRIPTION "\
Desktop and command-line tools for the Kalvo serial fiscal receipt printer
(ECF): provex, the command test bench, sends each command of its palette to
the printer and shows the command as sent and the printer's reply; tavo
captures one reading of the printer's fiscal memory into a file; ecfctl
composes, sends and captures from scripts and runs an emulated printer on a
pseudo-terminal, so that everything also works without a printer.
The programs speak Brazilian Portuguese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # talonex_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALONEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# md5sums and the other control files with the modes dpkg expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
