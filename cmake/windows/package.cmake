# package.cmake - what a Windows user gets: a zip of the programs (pixdump,
# pixpack and the filters icntopbm and pbmtoicn), the README and the licence
# (cpack -G ZIP in the build directory).
install(TARGETS pixdump pixpack icntopbm pbmtoicn RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pixtools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)  # the symbols only a debugger wants
include(CPack)
