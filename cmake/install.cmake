# install.cmake - what is installed: the programs and the manual pages,
# compressed as man and the Debian policy expect. The Debian package
# (debian/) adds its documents.
include(GNUInstallDirs)
install(TARGETS pixdump pixpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(PIXTOOLS_PAGES man/pixdump.1 man/pixpack.1 man/icn.5)
foreach(page IN LISTS PIXTOOLS_PAGES)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND PIXTOOLS_COMPRESSED_PAGES ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${PIXTOOLS_COMPRESSED_PAGES})
