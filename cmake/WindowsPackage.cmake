# cpack for the Windows build: a portable zip (unpacked, its folder is the
# program's folder: the schedule is kept beside Bellnote.exe) and an NSIS
# installer with a Start-menu shortcut. Installed under Program Files, the
# program's folder is not the user's to write, so the schedule goes to
# %LOCALAPPDATA%\Bellnote, which the uninstaller leaves alone; it removes only
# the files it installed, and the Run value that starts the program at logon.
set(CPACK_PACKAGE_NAME Bellnote)
set(CPACK_PACKAGE_VENDOR "${BELLNOTE_MAKER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bellnote, a desktop reminder in the notification area")
set(CPACK_PACKAGE_FILE_NAME "Bellnote-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Bellnote)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Bellnote)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Start menu: Bellnote, starting Bellnote.exe.
set(CPACK_PACKAGE_EXECUTABLES Bellnote Bellnote)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_GENERATOR ZIP NSIS)

# A 64-bit installer for the 64-bit program: it installs under the native
# Program Files and writes the native registry view.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Bellnote)
set(CPACK_NSIS_PACKAGE_NAME Bellnote)
set(CPACK_NSIS_INSTALLED_ICON_NAME Bellnote.exe)
set(CPACK_NSIS_MUI_ICON ${BELLNOTE_ICO})
set(CPACK_NSIS_MUI_UNIICON ${BELLNOTE_ICO})
set(CPACK_NSIS_URL_INFO_ABOUT "${BELLNOTE_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${BELLNOTE_CONTACT1}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegValue HKCU 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run' 'Bellnote'")
include(CPack)
