# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that `make package` builds: what `make install` puts in place, under /usr,
# stripped as Debian strips, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombrelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ombrelo developers <ombrelo@users.invalid>" CACHE STRING
    "The package's maintainer, name and mail address")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns pictures into NC turret punch press data and DXF drawings")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ombrelo lays a grid of holes over a sheet, picks a punch die for every\n"
    "point from a picture's gray level, and writes punch data (.nct) framed by\n"
    "the shop's own start and stop fragments, or a DXF drawing of the holes.\n"
    "It has a window (ombrelo) and a batch command for scripts (ombrelo-batch).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# dh_strip's way rather than CPack's plain strip, which leaves the .comment section.
set(CPACK_STRIP_FILES OFF)
set(CPACK_OMBRELO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/strip-as-debian.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no library scan. Qt loads its platform plugins at run time: X11's (xcb) comes with
# libqt6gui6, which the scan finds; Wayland's is qt6-wayland (qt6-qpa-plugins holds only VNC and
# TUIO on Debian 12). The window's Japanese texts need a font that has them: without one every
# menu and button is a row of boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
# Qt's own Japanese (file dialogs, message box buttons) comes from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
