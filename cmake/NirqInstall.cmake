# Installing the programs for package authors and users: `cmake --install` puts each program
# into bin/ with its manual page (Schollix into lib/schollix with its sounds and help, linked
# from bin/), and the documents and examples into share/doc/nirq; `cpack -G
# DEB` makes a Debian package of the same files.
include(GNUInstallDirs)
# The documents go to share/doc/nirq, named after the Debian package.
set(NIRQ_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/nirq)

set(NIRQ_MAN_SOURCE_DIR ${CMAKE_SOURCE_DIR}/docs/man)
set(NIRQ_MAN_BUILD_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_target(nirq_man_pages ALL)

# nirq_install_program(TARGET [DESTINATION folder] [MANPAGE name.1])
# Installs the program (into bin/ unless DESTINATION names another folder), and its manual page
# from docs/man, compressed as Debian wants it.
function(nirq_install_program target)
  cmake_parse_arguments(ARG "" "DESTINATION;MANPAGE" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${ARG_DESTINATION})
  if(ARG_MANPAGE)
    set(page ${NIRQ_MAN_SOURCE_DIR}/${ARG_MANPAGE})
    set(compressed ${NIRQ_MAN_BUILD_DIR}/${ARG_MANPAGE}.gz)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${ARG_MANPAGE})
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${NIRQ_MAN_BUILD_DIR}
      COMMAND gzip -9 -n -c ${page} > ${compressed}
      DEPENDS ${page}
      COMMENT "Compressing the manual page ${ARG_MANPAGE}"
      VERBATIM)
    add_custom_target(man_${target} DEPENDS ${compressed})
    add_dependencies(nirq_man_pages man_${target})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()

# The documents for package authors, and the examples to start from.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/language.md
              ${CMAKE_SOURCE_DIR}/docs/packages.md ${CMAKE_SOURCE_DIR}/docs/platform.md
        DESTINATION ${NIRQ_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/tour.nqs ${CMAKE_SOURCE_DIR}/examples/schollix/setup.nqs
        DESTINATION ${NIRQ_INSTALL_DOCDIR}/examples)

# cpack -G DEB (in the build folder): one package "nirq" with the programs, manual pages and
# documents, its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME nirq)
set(CPACK_PACKAGE_VENDOR "Nirq")
set(CPACK_PACKAGE_CONTACT "Nirq <nirq@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Script-driven setup program with its package tools, deinstaller and a puzzle game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "installer runs the script of a setup package: it shows the package's wizard windows, "
       "installs its files, launchers and registry values and writes uninstall data. nqsp builds "
       "and inspects setup packages; nqscript runs and checks their scripts; deinstaller removes "
       "what an installation recorded. schollix is a timed tile-clearing puzzle game.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins show the windows; the translations give Qt's own buttons German texts;
# Schollix sets its texts in Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
