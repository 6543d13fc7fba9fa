# The program's Windows build: the cross compilers of mingw-w64-x86_64.cmake,
# and the Qt for Windows in BELLNOTE_WINDOWS_QT (scripts/build.sh --windows
# passes the folder scripts/build-windows-qt.sh made).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
if(NOT BELLNOTE_WINDOWS_QT)
  message(FATAL_ERROR "Set BELLNOTE_WINDOWS_QT to the Qt for Windows folder.")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BELLNOTE_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${BELLNOTE_WINDOWS_QT})
# libical, cross-built likewise (scripts/build-windows-libical.sh), found
# through the cross pkg-config.
if(NOT BELLNOTE_WINDOWS_LIBICAL)
  message(FATAL_ERROR "Set BELLNOTE_WINDOWS_LIBICAL to the libical for Windows folder.")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BELLNOTE_WINDOWS_LIBICAL})
set(PKG_CONFIG_EXECUTABLE ${BELLNOTE_MINGW_PREFIX}-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} ${BELLNOTE_WINDOWS_LIBICAL}/lib/pkgconfig)
# Compiler checks read this file again; they need the folders too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BELLNOTE_WINDOWS_QT BELLNOTE_WINDOWS_LIBICAL)
# The test programs run through Wine (cmake/WineTests.cmake sets its prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-qtest.sh)
