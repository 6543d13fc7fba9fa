# Runs the Windows test programs under Wine. One Wine prefix per test run,
# made by the fixture test wine_prefix and shut down by wine_prefix_end, so no
# test meets the user's own ~/.wine and every test finds the prefix ready.
find_program(BELLNOTE_WINE wine REQUIRED)
find_program(BELLNOTE_WINESERVER wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT BELLNOTE_WINESERVER)
  find_program(BELLNOTE_WINESERVER wineserver REQUIRED)
endif()
set(BELLNOTE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

get_target_property(bellnote_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(BELLNOTE_QT_BIN ${bellnote_qt_core_dll} DIRECTORY)
# Wine's drive Z: is the root of the file system; its PATH for DLLs.
set(bellnote_qt_bin_wine "Z:${BELLNOTE_QT_BIN}")

# No Wine dialog about Mono or Gecko, no debug chatter, the tests' language.
set(BELLNOTE_WINE_ENV
  "WINEPREFIX=${BELLNOTE_WINEPREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree=;mshtml=;winemenubuilder.exe="
  "WINEPATH=${bellnote_qt_bin_wine}"
  "LANG=C.UTF-8"
  "LC_ALL=C.UTF-8")

add_test(NAME wine_prefix
  COMMAND ${CMAKE_COMMAND} -DWINE=${BELLNOTE_WINE} -DWINESERVER=${BELLNOTE_WINESERVER}
          -DPREFIX=${BELLNOTE_WINEPREFIX} -P ${PROJECT_SOURCE_DIR}/cmake/MakeWinePrefix.cmake)
set_tests_properties(wine_prefix PROPERTIES
  FIXTURES_SETUP wine ENVIRONMENT "${BELLNOTE_WINE_ENV}" TIMEOUT 300)
# Ends the prefix's wineserver and whatever still runs in it; nothing left to
# end is fine too.
add_test(NAME wine_prefix_end
  COMMAND /bin/sh -c "\"$0\" -k 2>/dev/null; exit 0" ${BELLNOTE_WINESERVER})
set_tests_properties(wine_prefix_end PROPERTIES
  FIXTURES_CLEANUP wine ENVIRONMENT "${BELLNOTE_WINE_ENV}" TIMEOUT 60)

function(bellnote_run_under_wine test)
  set_tests_properties(${test} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "${BELLNOTE_WINE_ENV}"
    TIMEOUT 180)
endfunction()
