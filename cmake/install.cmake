# install.cmake - what is installed: the programs, the manual pages, the
# icon file's type for the desktop and its magic entry for file(1). Each
# page is made from its template in man/ with the project's version, into
# the build directory's man/ (PIXTOOLS_MAN_DIR), where `man -l` reads it and
# the tests run its examples; it is installed from there compressed, as man
# and the Debian policy expect. The Debian package (debian/) adds its
# documents.
include(GNUInstallDirs)
install(TARGETS pixdump pixpack icntopbm pbmtoicn
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(PIXTOOLS_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
foreach(page IN ITEMS pixdump.1 pixpack.1 icntopbm.1 pbmtoicn.1 icn.5)
  string(REGEX REPLACE ".*\\." "" section ${page})
  configure_file(man/${page}.in ${PIXTOOLS_MAN_DIR}/${page} @ONLY)
  set(compressed ${PIXTOOLS_MAN_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -c ${PIXTOOLS_MAN_DIR}/${page} > ${compressed}
    DEPENDS ${PIXTOOLS_MAN_DIR}/${page} VERBATIM)
  list(APPEND PIXTOOLS_COMPRESSED_PAGES ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${PIXTOOLS_COMPRESSED_PAGES})
# The icon file's type, for the desktop: shared-mime-info's database takes
# it in when it is updated (the Debian package's trigger does so; after an
# install into a prefix, update-mime-database PREFIX/share/mime).
install(FILES cmake/pixtools-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME pixtools.xml)
# The icon file's magic(5) entry, with the documentation: file -m reads it.
install(FILES man/icn.magic DESTINATION ${CMAKE_INSTALL_DOCDIR})
