# cpack -G DEB: bellnote_<version>_amd64.deb, its library dependencies found
# by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME bellnote)
set(CPACK_PACKAGE_VENDOR "${BELLNOTE_MAKER}")
set(CPACK_PACKAGE_CONTACT "${BELLNOTE_MAKER} <${BELLNOTE_CONTACT1}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop reminder in the notification area")
set(CPACK_PACKAGE_DESCRIPTION
    "Bellnote keeps schedule entries, each with a due time to the second, a\n"
    "recurrence and a message to show or a program or file to start. When an\n"
    "entry falls due, an always-on-top alert shows it and plays an alarm sound\n"
    "until it is acknowledged or delayed. It also warns when the battery runs low.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BELLNOTE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugin at run time, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Natively on Wayland Qt needs its wayland platform; with XWayland it does
# without, so it is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-wayland")
set(CPACK_GENERATOR DEB)
include(CPack)
