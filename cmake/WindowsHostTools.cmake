# The Windows build runs some tools of the build machine: Debian's lrelease
# turns the catalogues into .qm files (the Qt for Windows has no Linguist
# tools of its own). These stand in for Qt's functions of the same names.
find_program(BELLNOTE_HOST_LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
if(NOT BELLNOTE_HOST_LRELEASE)
  message(FATAL_ERROR "The Windows build needs Debian's lrelease (package qt6-l10n-tools).")
endif()

function(qt_add_lrelease target)
  cmake_parse_arguments(arg "" "QM_FILES_OUTPUT_VARIABLE" "TS_FILES" ${ARGN})
  set(qm_files)
  foreach(ts ${arg_TS_FILES})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${BELLNOTE_HOST_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  set(${arg_QM_FILES_OUTPUT_VARIABLE} ${qm_files} PARENT_SCOPE)
endfunction()

# The catalogues are brought up to date from the Linux build.
function(qt_add_lupdate)
endfunction()
