# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread and std::mutex work), for Qt itself and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BELLNOTE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BELLNOTE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BELLNOTE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BELLNOTE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${BELLNOTE_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BELLNOTE_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the cross sysroot and from the prefixes
# named in CMAKE_PREFIX_PATH (the Windows Qt); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${BELLNOTE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
