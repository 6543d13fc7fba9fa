# cmake -DWINE=... -DWINESERVER=... -DPREFIX=... -P MakeWinePrefix.cmake
# A fresh Wine prefix for this test run: the old one goes, wineboot makes the
# new one and the test waits until Wine has written it out.
execute_process(COMMAND ${WINESERVER} -k ERROR_QUIET OUTPUT_QUIET)
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${PREFIX})
# Wine reads drive C:'s volume serial number from this file when the prefix
# starts; one with the high bit set, so the key comes from a negative number.
file(MAKE_DIRECTORY ${PREFIX}/drive_c)
file(WRITE ${PREFIX}/drive_c/.windows-serial "89abcdef\n")
# No display: wineboot makes the prefix without showing a window.
set(ENV{DISPLAY} "")
execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed: ${result}")
endif()
# Wine hands no QT_ variable of the environment on to Windows programs, but
# it does take the user's environment from the registry: the tests' windows
# go to the offscreen platform.
execute_process(COMMAND ${WINE} reg add "HKCU\\Environment" /v QT_QPA_PLATFORM /d offscreen /f
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not set QT_QPA_PLATFORM in the prefix: ${result}")
endif()
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE result)
if(NOT EXISTS ${PREFIX}/system.reg OR NOT EXISTS ${PREFIX}/drive_c/windows)
  message(FATAL_ERROR "wineboot made no prefix in ${PREFIX}")
endif()
message(STATUS "Wine prefix ready: ${PREFIX}")
