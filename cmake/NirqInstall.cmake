# Installing the programs for package authors and users: `cmake --install` puts each program
# into bin/ with its manual page (Schollix into lib/schollix with its sounds and help, linked
# from bin/), and the documents and examples into share/doc/nirq; `cpack -G
# DEB` makes a Debian package of the same files.
include(GNUInstallDirs)
# The documents go to share/doc/nirq, named after the Debian package.
set(NIRQ_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/nirq)

# nirq_install_text(FILE DESTINATION folder [README] [GZIP])
# Installs a document or manual page rewritten at install time for the prefix it lands in
# (cmake/InstallText.cmake says how).
function(nirq_install_text file)
  cmake_parse_arguments(ARG "README;GZIP" "DESTINATION" "" ${ARGN})
  install(CODE "
    set(NIRQ_TEXT_SOURCE \"${file}\")
    set(NIRQ_TEXT_DESTINATION \"${ARG_DESTINATION}\")
    set(NIRQ_TEXT_WORK \"${CMAKE_BINARY_DIR}/installed-texts/${ARG_DESTINATION}\")
    set(NIRQ_TEXT_README ${ARG_README})
    set(NIRQ_TEXT_GZIP ${ARG_GZIP})
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallText.cmake\")")
endfunction()

# nirq_install_program(TARGET [DESTINATION folder] [MANPAGE name.1])
# Installs the program (into bin/ unless DESTINATION names another folder), and its manual page
# from docs/man.
function(nirq_install_program target)
  cmake_parse_arguments(ARG "" "DESTINATION;MANPAGE" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${ARG_DESTINATION})
  if(ARG_MANPAGE)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${ARG_MANPAGE})
    nirq_install_text(${CMAKE_SOURCE_DIR}/docs/man/${ARG_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} GZIP)
  endif()
endfunction()

# The documents for package authors, and the examples to start from.
set(NIRQ_DOCUMENTS ${CMAKE_SOURCE_DIR}/docs/language.md ${CMAKE_SOURCE_DIR}/docs/tutorial.md
                   ${CMAKE_SOURCE_DIR}/docs/packages.md ${CMAKE_SOURCE_DIR}/docs/platform.md)
install(FILES ${NIRQ_DOCUMENTS} DESTINATION ${NIRQ_INSTALL_DOCDIR})
nirq_install_text(${CMAKE_SOURCE_DIR}/README.md DESTINATION ${NIRQ_INSTALL_DOCDIR} README)
# The build folder lays the documents out as an installation does, beside bin/, so that the
# programs' --help names them there too.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${NIRQ_INSTALL_DOCDIR})
foreach(document IN LISTS NIRQ_DOCUMENTS ITEMS ${CMAKE_SOURCE_DIR}/README.md)
  get_filename_component(name ${document} NAME)
  file(CREATE_LINK ${document} ${CMAKE_BINARY_DIR}/${NIRQ_INSTALL_DOCDIR}/${name} SYMBOLIC)
endforeach()
# The examples keep the layout of examples/ (the demo's setup with its welcome picture: see
# examples/CMakeLists.txt).
install(FILES ${CMAKE_SOURCE_DIR}/examples/tour.nqs DESTINATION ${NIRQ_INSTALL_DOCDIR}/examples)

# Syntax highlighting of scripts, where editors look for it: KSyntaxHighlighting (Kate, KDevelop,
# Qt Creator) and Vim (Debian's Vim has share/vim/vimfiles in its runtime path).
install(FILES ${CMAKE_SOURCE_DIR}/docs/editors/ksyntaxhighlighting/nqs.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/org.kde.syntax-highlighting/syntax)
install(FILES ${CMAKE_SOURCE_DIR}/docs/editors/vim/syntax/nqs.vim
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/syntax)
install(FILES ${CMAKE_SOURCE_DIR}/docs/editors/vim/ftdetect/nqs.vim
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/ftdetect)

# What Debian wants beside the programs: the copyright file, the changelog (compressed, as the
# package is native), and the package's lintian overrides with their reasons.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/deb/copyright DESTINATION ${NIRQ_INSTALL_DOCDIR})
install(CODE "
  file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/installed-texts\")
  execute_process(COMMAND gzip -9 -n -c \"${CMAKE_SOURCE_DIR}/cmake/deb/changelog\"
                  OUTPUT_FILE \"${CMAKE_BINARY_DIR}/installed-texts/changelog.gz\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${NIRQ_INSTALL_DOCDIR}\" TYPE FILE
       FILES \"${CMAKE_BINARY_DIR}/installed-texts/changelog.gz\")")
install(FILES ${CMAKE_SOURCE_DIR}/cmake/deb/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME nirq)

# cpack -G DEB (in the build folder): one package "nirq" with the programs, manual pages and
# documents, its library dependencies found by dpkg-shlibdeps. `lintian` accepts it.
set(NIRQ_DEB_MAINTAINER "Nirq-Team <team@nirq.example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME nirq)
set(CPACK_PACKAGE_VENDOR "Nirq")
set(CPACK_PACKAGE_CONTACT "${NIRQ_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NIRQ_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "script-driven setup program, its package tools and a puzzle game")
# The lines below the summary, of at most 80 characters, as Debian shows them.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "installer runs the script of a setup package: it shows the package's wizard\n"
       "windows, installs its files, launchers and registry values and writes\n"
       "uninstall data. nqsp builds and inspects setup packages; nqscript runs and\n"
       "checks their scripts; deinstaller removes what an installation recorded.\n"
       "schollix is a timed tile-clearing puzzle game.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins show the windows; the translations give Qt's own buttons German texts;
# Schollix sets its texts in Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
