# qt_plugin.cmake - the Qt image plugin of icon files, built for each Qt of
# PIXTOOLS_QT_VERSIONS whose development files are found. Without any of
# them configure says so in one line, on standard error, as it does for
# GoogleTest and gdk-pixbuf, and builds the rest.
set(PIXTOOLS_QT_VERSIONS 5 6 CACHE STRING
    "The major versions of Qt the image plugin is built for, where each is found")
# Both Qts in one build would each make the versionless targets (Qt::Gui).
set(QT_NO_CREATE_VERSIONLESS_TARGETS ON)
set(found_qts)
foreach(major IN LISTS PIXTOOLS_QT_VERSIONS)
  find_package(Qt${major} QUIET COMPONENTS Gui)
  if(Qt${major}Gui_FOUND)
    list(APPEND found_qts ${major})
  endif()
endforeach()
if(NOT found_qts)
  message(NOTICE "Qt not found: the Qt image plugin of icon files is not built (install"
                 " qtbase5-dev, or pass -DPIXTOOLS_QT_PLUGIN=OFF to say so)")
  return()
endif()

foreach(major IN LISTS found_qts)
  # The plugin's code, position-independent for the module and linked into
  # the fuzz target of its reading as well. Of the tools' code it needs the
  # icon format alone. As in the tools: no exceptions and no conversion
  # unawares; but thread-safe local statics, as Qt programs read pictures
  # in several threads at once, and run-time type information: the
  # plugin's classes are Qt's polymorphic classes, handed to Qt and to the
  # programs that load it, which are built with it, and a class without
  # type information breaks their dynamic_cast and the type checks of a
  # sanitizer build (UndefinedBehaviorSanitizer's vptr check fails at the
  # fuzz target's qobject_cast). moc makes the plugin's meta-object and the
  # entry point Qt looks up.
  set(code icn_qt${major}_plugin_code)
  add_library(${code} OBJECT icn_qt_plugin.cc ${PROJECT_SOURCE_DIR}/icon/icon_format.cc)
  set_target_properties(${code} PROPERTIES AUTOMOC ON
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${code} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${code} PUBLIC Qt${major}::Gui)
  target_compile_options(${code} PRIVATE -fno-exceptions -Wconversion -Wsign-conversion)

  # libpixtools_icn.so, one for each Qt, in a directory of its own.
  set(plugin icn_qt${major}_plugin)
  add_library(${plugin} MODULE)
  target_link_libraries(${plugin} PRIVATE ${code})
  target_link_options(${plugin} PRIVATE -Wl,--as-needed)
  set_target_properties(${plugin} PROPERTIES OUTPUT_NAME pixtools_icn
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qt${major}/imageformats)

  # Into the imageformats/ directory of the Qt's plugins, taken under the
  # install prefix where it lies under the Qt's own prefix, so that an
  # install into another prefix stays inside it; a program finds it there
  # through QT_PLUGIN_PATH.
  if(major EQUAL 5)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PREFIX
                    OUTPUT_VARIABLE qt_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PLUGINS
                    OUTPUT_VARIABLE qt_plugins OUTPUT_STRIP_TRAILING_WHITESPACE)
  else()
    set(qt_prefix ${QT${major}_INSTALL_PREFIX})
    cmake_path(ABSOLUTE_PATH QT${major}_INSTALL_PLUGINS BASE_DIRECTORY "${qt_prefix}"
               OUTPUT_VARIABLE qt_plugins)
  endif()
  cmake_path(IS_PREFIX qt_prefix "${qt_plugins}" NORMALIZE under_prefix)
  if(under_prefix)
    cmake_path(RELATIVE_PATH qt_plugins BASE_DIRECTORY "${qt_prefix}"
               OUTPUT_VARIABLE plugin_dir)
  else()
    set(plugin_dir "${qt_plugins}")
  endif()
  set(PIXTOOLS_QT${major}_PLUGINDIR "${plugin_dir}" CACHE STRING
      "Qt ${major}'s plugin directory, which the image plugin is installed under: relative to the install prefix, or absolute")
  install(TARGETS ${plugin} LIBRARY DESTINATION ${PIXTOOLS_QT${major}_PLUGINDIR}/imageformats)

  # The plugin as a Qt program uses it, installed into a scratch tree, read
  # and written by a program of QImageReader and QImageWriter. A cross
  # build's plugin is not of this machine's Qt.
  if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
    set(reader qt${major}_image_read)
    add_executable(${reader} ${PROJECT_SOURCE_DIR}/tests/qt_image_read.cc)
    target_link_libraries(${reader} PRIVATE Qt${major}::Gui)
    add_test(NAME qt${major}_image_plugin
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/qt_image_plugin_test.sh
                     ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${PIXTOOLS_QT${major}_PLUGINDIR}
                     $<TARGET_FILE:icntopbm> $<TARGET_FILE:${reader}>
                     ${PROJECT_SOURCE_DIR}/examples)
    set_tests_properties(qt${major}_image_plugin PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()
