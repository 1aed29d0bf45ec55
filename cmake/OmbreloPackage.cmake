# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that `make package` builds: what `make install` puts in place, under /usr,
# stripped, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombrelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ombrelo developers <ombrelo@users.invalid>" CACHE STRING
    "The package's maintainer, name and mail address")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns pictures into NC turret punch press data and DXF drawings")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ombrelo lays a grid of holes over a sheet, picks a punch die for every point from a\n"
    "picture's gray level, and writes punch data (.nct) framed by the shop's own start and\n"
    "stop fragments, or a DXF drawing of the holes. It has a window (ombrelo) and a batch\n"
    "command for scripts (ombrelo-batch).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no library scan: Qt loads its platform plugins (X11, Wayland) at run time, and the
# window's Japanese texts want a font that has them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own Japanese (file dialogs, message box buttons) comes from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
