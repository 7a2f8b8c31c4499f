# pixbuf_loader.cmake - the gdk-pixbuf loader of icon files and the
# thumbnailer entry, built where gdk-pixbuf's development files are found.
# Without them configure says so in one line, on standard error, as it does
# for GoogleTest, and builds the rest.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(GDK_PIXBUF QUIET IMPORTED_TARGET gdk-pixbuf-2.0)
endif()
if(NOT GDK_PIXBUF_FOUND)
  message(NOTICE "gdk-pixbuf not found: the icon file loader and thumbnailer entry are not"
                 " built (install libgdk-pixbuf-2.0-dev, or pass -DPIXTOOLS_PIXBUF_LOADER=OFF"
                 " to say so)")
  return()
endif()
pkg_get_variable(GDK_PIXBUF_PREFIX gdk-pixbuf-2.0 prefix)
pkg_get_variable(GDK_PIXBUF_MODULEDIR gdk-pixbuf-2.0 gdk_pixbuf_moduledir)
pkg_get_variable(GDK_PIXBUF_BINDIR gdk-pixbuf-2.0 bindir)
pkg_get_variable(GDK_PIXBUF_QUERY_LOADERS gdk-pixbuf-2.0 gdk_pixbuf_query_loaders)
# The README's recipes use it too (CMakeLists.txt).
set(PIXTOOLS_PIXBUF_QUERY_LOADERS ${GDK_PIXBUF_QUERY_LOADERS} PARENT_SCOPE)

# The loader's code, position-independent for the module and linked into the
# fuzz target of its reading as well. Of the tools' code it needs the icon
# format alone, which needs nothing else. As in the tools: no exceptions, no
# run-time type information, no conversion unawares; but thread-safe local
# statics, as gdk-pixbuf may load pictures in several threads at once.
add_library(icn_pixbuf_loader_code OBJECT icn_pixbuf_loader.cc
  ${PROJECT_SOURCE_DIR}/icon/icon_format.cc)
set_target_properties(icn_pixbuf_loader_code PROPERTIES
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(icn_pixbuf_loader_code PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(icn_pixbuf_loader_code PUBLIC PkgConfig::GDK_PIXBUF)
target_compile_options(icn_pixbuf_loader_code PRIVATE
  -fno-exceptions -fno-rtti -Wconversion -Wsign-conversion)

# libpixbufloader-icn.so, named as gdk-pixbuf's own loaders are. It calls
# nothing of the C++ runtime, whose library --as-needed leaves out.
add_library(pixbufloader-icn MODULE)
target_link_libraries(pixbufloader-icn PRIVATE icn_pixbuf_loader_code)
target_link_options(pixbufloader-icn PRIVATE -Wl,--as-needed)

# Into the directory gdk-pixbuf reads its loaders from, taken under the
# install prefix where it lies under gdk-pixbuf's own prefix, so that an
# install into another prefix stays inside it. gdk-pixbuf-query-loaders
# must then list it: the Debian package's trigger does that for the system.
cmake_path(IS_PREFIX GDK_PIXBUF_PREFIX "${GDK_PIXBUF_MODULEDIR}" NORMALIZE under_prefix)
if(under_prefix)
  cmake_path(RELATIVE_PATH GDK_PIXBUF_MODULEDIR BASE_DIRECTORY "${GDK_PIXBUF_PREFIX}"
             OUTPUT_VARIABLE moduledir)
else()
  set(moduledir "${GDK_PIXBUF_MODULEDIR}")
endif()
set(PIXTOOLS_PIXBUF_MODULEDIR "${moduledir}" CACHE STRING
    "Where the gdk-pixbuf loader is installed: relative to the install prefix, or absolute")
install(TARGETS pixbufloader-icn LIBRARY DESTINATION ${PIXTOOLS_PIXBUF_MODULEDIR})

# The thumbnailer entry names gdk-pixbuf's thumbnailer where gdk-pixbuf's
# programs are installed.
set(PIXTOOLS_PIXBUF_THUMBNAILER ${GDK_PIXBUF_BINDIR}/gdk-pixbuf-thumbnailer)
configure_file(pixtools-icn.thumbnailer.in pixtools-icn.thumbnailer @ONLY)
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pixtools-icn.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)

# The loader as the desktop uses it, installed into a scratch tree: through
# the thumbnailer, and read and saved by a program of gdk-pixbuf's API. A
# cross build's loader is not of this machine's gdk-pixbuf.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
  add_executable(pixbuf_convert ${PROJECT_SOURCE_DIR}/tests/pixbuf_convert.cc)
  target_link_libraries(pixbuf_convert PRIVATE PkgConfig::GDK_PIXBUF)
  add_test(NAME pixbuf_loader
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/pixbuf_loader_test.sh
                   ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${PIXTOOLS_PIXBUF_MODULEDIR}
                   ${GDK_PIXBUF_QUERY_LOADERS} $<TARGET_FILE:icntopbm>
                   $<TARGET_FILE:pixbuf_convert> ${PROJECT_SOURCE_DIR}/examples)
  set_tests_properties(pixbuf_loader PROPERTIES SKIP_RETURN_CODE 77)
endif()
