# Runs at install time (install(CODE) includes it): installs one text file, a document or a
# manual page, written for the prefix it lands in. The texts name installed files as the Debian
# package lays them out (/usr/share/doc/nirq/..., /usr/lib/schollix, /usr/bin/..., the editors'
# folders); installed elsewhere (cmake --install --prefix ~/.local) they name that prefix instead.
#
# Set before including:
#   NIRQ_TEXT_SOURCE       the file in the source tree
#   NIRQ_TEXT_DESTINATION  its folder below the prefix
#   NIRQ_TEXT_WORK         a folder of the build tree for the rewritten file
#   NIRQ_TEXT_README       ON for the repository's README: its parts for the source tree
#                          (between "<!-- source tree -->" and "<!-- /source tree -->") are
#                          dropped, programs are named without build/bin/, and the documents
#                          without docs/, as they lie beside the README
#   NIRQ_TEXT_GZIP         ON for a manual page: compressed as Debian wants it
file(READ "${NIRQ_TEXT_SOURCE}" text)

if(NIRQ_TEXT_README)
  set(open "<!-- source tree -->")
  set(close "<!-- /source tree -->\n")
  string(FIND "${text}" "${open}" start)
  while(start GREATER_EQUAL 0)
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${close}" length)
    if(length LESS 0)
      message(FATAL_ERROR "${NIRQ_TEXT_SOURCE}: \"${open}\" without \"${close}\"")
    endif()
    string(LENGTH "${close}" close_length)
    math(EXPR end "${start} + ${length} + ${close_length}")
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${end} -1 after)
    set(text "${before}${after}")
    string(FIND "${text}" "${open}" start)
  endwhile()
  string(REPLACE "build/bin/" "" text "${text}")
  string(REPLACE "docs/" "" text "${text}")
endif()

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  foreach(folder share/doc/nirq share/org.kde.syntax-highlighting share/vim/vimfiles lib/schollix bin/)
    string(REPLACE "/usr/${folder}" "${CMAKE_INSTALL_PREFIX}/${folder}" text "${text}")
  endforeach()
endif()

get_filename_component(name "${NIRQ_TEXT_SOURCE}" NAME)
file(MAKE_DIRECTORY "${NIRQ_TEXT_WORK}")
set(written "${NIRQ_TEXT_WORK}/${name}")
file(WRITE "${written}" "${text}")
if(NIRQ_TEXT_GZIP)
  execute_process(COMMAND gzip -9 -n -f "${written}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${written} failed")
  endif()
  set(written "${written}.gz")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${NIRQ_TEXT_DESTINATION}" TYPE FILE FILES "${written}")
