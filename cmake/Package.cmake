# The Debian packages, made by `cpack -G DEB` (scripts/package): json-primer (the program, its web
# module, sample database and manual page), json-primer-window (the window module with the desktop
# entry and icon: the one package that needs Qt) and json-primer-dev (the library's headers,
# archives and package files). Their run-time dependencies are read from the binaries by dpkg-shlibdeps (the
# modules included: libcurl comes from the web module, Qt from the window's).
if(NOT JP_INSTALL)
  return()
endif()

set(CPACK_PACKAGE_NAME json-primer)
set(CPACK_PACKAGE_VENDOR json-primer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put that one line in front of every package's
# description. Each description below is its package's own summary line, then the long
# description as plain lines, an empty line between paragraphs: CPack indents each line by one
# space and writes an empty one as " .", the form apt shows as paragraphs.
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
if(TARGET json-primer-window)
  list(APPEND CPACK_COMPONENTS_ALL Window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "json-primer developers <json-primer@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A component that needs another depends on exactly its version: the window module runs the
# program's own code.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME json-primer)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS json-primer-window)
# Access files are read through libmdb (a library dependency); the MDB Tools ODBC driver serves
# odbc: connection strings that name it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS odbc-mdbtools)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "teaching program for JSON, and its JSON library
json-primer shows how to work with a JSON document library: it parses a document and walks it,
changes and assembles documents, reads typed values by path, converts a database table to JSON
and back, and reads the answers of web services, one button at a time.

This package holds the command line (validate, print, get, and every button of the screens
without a window), the sample database and the manual page. The window is in
json-primer-window.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME json-primer-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "teaching program for JSON - the Qt 6 window
The screens of json-primer in a Qt 6 window, with its entry in the desktop's application menu.
Without this package the command line works as before and the window commands say that the
window is not installed.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME json-primer-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "JSON library of json-primer - development files
The JSON library at the heart of json-primer (value model, parser, text forms, path lookup, typed
access; C++20, the standard library only): headers, static libraries, the CMake package
JsonPrimer and the pkg-config file json-primer.pc. Also the dataset layer and its conversion
to and from JSON (json-primer-data.pc), which the dataset example programs build against.")
# json-primer-data.pc requires the pkg-config files of SQLite and unixODBC.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libsqlite3-dev, unixodbc-dev, mdbtools-dev")

include(CPack)
cpack_add_component(Runtime DISPLAY_NAME "Program")
cpack_add_component(Window DISPLAY_NAME "Window" DEPENDS Runtime)
cpack_add_component(Development DISPLAY_NAME "Library development files")
