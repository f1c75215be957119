# Where `cmake --install` puts things, the file names and versions of the installed library, and
# the install rules themselves (jp_install_rules, called once every target exists).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(JP_INSTALL "Generate the install rules (library, headers, package files, program)" ${PROJECT_IS_TOP_LEVEL})

# Headers go one level down so that `#include "json/Json.h"` cannot meet another project's json/.
set(JP_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/json-primer)
set(JP_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/JsonPrimer)
set(JP_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The program's own files: its data (the sample database) and its modules: the window, the one part
# that loads Qt, and the web stack, the one part that loads libcurl and cpp-httplib.
set(JP_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/json-primer)
set(JP_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/json-primer)
# The example programs behind the walkthroughs (`json-primer examples` names the folder).
set(JP_INSTALL_EXAMPLESDIR ${JP_INSTALL_DATADIR}/examples)

# jp_dir_from_bindir(OUT DIR): how the installed program reaches DIR of its prefix from its own
# folder ("../share/json-primer"), so that a prefix can be moved; DIR itself when absolute.
function(jp_dir_from_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
    return()
  endif()
  set(bindir "${CMAKE_INSTALL_BINDIR}")
  if(NOT IS_ABSOLUTE "${bindir}")
    set(bindir "/prefix/${bindir}")
  endif()
  file(RELATIVE_PATH relative "${bindir}" "/prefix/${dir}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# While the major version is 0 every minor version may change the interface, so the minor version
# is part of the shared library's name (libjson-primer.so.0.1) and of the CMake package's
# compatibility; from 1.0 on the major version alone.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(JP_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(JP_COMPATIBILITY SameMinorVersion)
else()
  set(JP_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(JP_COMPATIBILITY SameMajorVersion)
endif()

# jp_library_properties(TARGET FILE_NAME): a library of the installed package. Its file carries the
# project's name (a plain libjson would clash with other packages); shared, it finds its sibling
# libraries beside itself wherever the prefix is.
function(jp_library_properties target file_name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name}
    EXPORT_NAME ${target}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${JP_SOVERSION})
  # The installed package's name also inside a build that adds this project as a sub-directory.
  add_library(JsonPrimer::${target} ALIAS ${target})
  if(BUILD_SHARED_LIBS)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endfunction()

# The library (rtl + json) with its headers, CMake package and pkg-config file; the program.
# Components: Runtime (the program, its web module, data and manual page, the shared libraries),
# Window (the window module, the desktop entry and icon), Development (everything a build needs).
function(jp_install_rules)
  if(NOT JP_INSTALL)
    return()
  endif()
  install(TARGETS rtl json EXPORT JsonPrimerTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  # Every header of the two folders, sub-folders kept: the public headers include the others.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/rtl ${PROJECT_SOURCE_DIR}/src/json
    DESTINATION ${JP_INSTALL_INCLUDEDIR} COMPONENT Development
    FILES_MATCHING PATTERN "*.h")

  install(EXPORT JsonPrimerTargets NAMESPACE JsonPrimer:: DESTINATION ${JP_INSTALL_CMAKEDIR}
    COMPONENT Development)

  # The dataset layer and the dataset-JSON converter, static archives with their headers, which
  # the dataset examples build against: JsonPrimer::data (with the converter) and json-primer-data.pc.
  # A set of their own, since they need SQLite, unixODBC and libmdb where the JSON library needs
  # nothing.
  install(TARGETS data interchange EXPORT JsonPrimerDataTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/data ${PROJECT_SOURCE_DIR}/src/interchange
    DESTINATION ${JP_INSTALL_INCLUDEDIR} COMPONENT Development
    FILES_MATCHING PATTERN "*.h")
  install(EXPORT JsonPrimerDataTargets NAMESPACE JsonPrimer:: DESTINATION ${JP_INSTALL_CMAKEDIR}
    COMPONENT Development)

  # The example programs the screens run (examples/), for a learner to read, build and change, and
  # the document the README's command-line examples read.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${JP_INSTALL_EXAMPLESDIR} COMPONENT Runtime
    FILES_MATCHING PATTERN "*.cpp" PATTERN "*.json")
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/JsonPrimerConfig.cmake.in
    ${PROJECT_BINARY_DIR}/JsonPrimerConfig.cmake INSTALL_DESTINATION ${JP_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/JsonPrimerConfigVersion.cmake
    COMPATIBILITY ${JP_COMPATIBILITY})
  install(FILES ${PROJECT_BINARY_DIR}/JsonPrimerConfig.cmake ${PROJECT_BINARY_DIR}/JsonPrimerConfigVersion.cmake
    DESTINATION ${JP_INSTALL_CMAKEDIR} COMPONENT Development)

  # The .pc file finds the prefix from its own place, so `cmake --install --prefix` anywhere (or a
  # moved prefix) still gives the right paths.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(JP_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(JP_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(JP_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}/json-primer")
  else()
    file(RELATIVE_PATH up "/prefix/${JP_INSTALL_PKGCONFIGDIR}" "/prefix")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(JP_PC_PREFIX "\${pcfiledir}/${up}")
    set(JP_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(JP_PC_INCLUDEDIR "\${prefix}/${JP_INSTALL_INCLUDEDIR}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/json-primer.pc.in ${PROJECT_BINARY_DIR}/json-primer.pc @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/json-primer-data.pc.in ${PROJECT_BINARY_DIR}/json-primer-data.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/json-primer.pc ${PROJECT_BINARY_DIR}/json-primer-data.pc
    DESTINATION ${JP_INSTALL_PKGCONFIGDIR} COMPONENT Development)

  # The program. Linked against the shared libraries, it finds them from its own place.
  if(BUILD_SHARED_LIBS)
    file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(json-primer PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  endif()
  install(TARGETS json-primer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  # The web stack, which the web queries and serve-samples load (src/app/WebModule.cpp): part of the
  # program, whose screens have those buttons, but kept out of every other command's start.
  install(TARGETS json-primer-web LIBRARY DESTINATION ${JP_INSTALL_MODULEDIR} COMPONENT Runtime)
  # Its data (the sample database) and its manual page. The program finds the data from its own
  # folder (src/app/ProgramFiles.cpp).
  install(FILES ${JP_SAMPLE_DATABASE} DESTINATION ${JP_INSTALL_DATADIR} COMPONENT Runtime)
  if(TARGET man-page)
    install(FILES ${JP_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  endif()

  # The window: the module that links Qt, and what puts the program into the desktop's menu. A
  # component of its own, so that a machine without Qt can have the command line alone.
  if(TARGET json-primer-window)
    install(TARGETS json-primer-window LIBRARY DESTINATION ${JP_INSTALL_MODULEDIR} COMPONENT Window)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/json-primer.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Window)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/json-primer.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Window)
  endif()
endfunction()
