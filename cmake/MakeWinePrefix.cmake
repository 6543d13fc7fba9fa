# cmake -DWINE=... -DWINESERVER=... -DPREFIX=... -P MakeWinePrefix.cmake
# A fresh Wine prefix for this test run: the old one goes, wineboot makes the
# new one and the test waits until Wine has written it out.
execute_process(COMMAND ${WINESERVER} -k ERROR_QUIET OUTPUT_QUIET)
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${PREFIX})
# No display: wineboot makes the prefix without showing a window.
set(ENV{DISPLAY} "")
execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed: ${result}")
endif()
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE result)
if(NOT EXISTS ${PREFIX}/system.reg OR NOT EXISTS ${PREFIX}/drive_c/windows)
  message(FATAL_ERROR "wineboot made no prefix in ${PREFIX}")
endif()
message(STATUS "Wine prefix ready: ${PREFIX}")
