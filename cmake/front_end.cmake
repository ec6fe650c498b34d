# The one place where the build decides what it is built for. Every folder reads the values
# set here and none looks at the system itself:
#
#   SOLVANE_OS          linux | windows: the system the programs run on. Chooses the files of
#                       platform/os that exist once per system (*_posix/*_linux or *_windows)
#                       and how test programs are run (directly, or under Wine).
#   SOLVANE_FRONT_END   qt | win32 | none: the toolkit of the windows. "none" builds the
#                       toolkit-free libraries alone (the fuzz targets use that).
#   SOLVANE_FRONT_END_FOLDER
#                       the subfolder of an edition (and of its tests) that holds the windows
#                       and the program of this front-end: qt, win32, or empty for none.
#   SOLVANE_PLATFORM_GROUPS
#                       the folders of platform/ (and of tests/platform/) built: the
#                       toolkit-free groups and those of this front-end.
#
# Included by the top-level CMakeLists.txt and by fuzzing/CMakeLists.txt, which sets
# SOLVANE_FRONT_END to none before it includes this file.

get_filename_component(SOLVANE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/include_roots.cmake)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(SOLVANE_OS windows)
  set(default_front_end win32)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(SOLVANE_OS linux)
  set(default_front_end qt)
else()
  message(FATAL_ERROR "Solvane builds for Linux and (cross-built) for Windows, not for ${CMAKE_SYSTEM_NAME}")
endif()

set(SOLVANE_FRONT_END ${default_front_end} CACHE STRING
  "Toolkit of the windows: qt (Linux), win32 (Windows) or none (toolkit-free libraries only)")
set_property(CACHE SOLVANE_FRONT_END PROPERTY STRINGS qt win32 none)
# Each front-end is written for one system: Qt's for Linux (its serial watch, the help viewer's
# process), Win32's for Windows.
if(NOT SOLVANE_FRONT_END STREQUAL "none" AND NOT SOLVANE_FRONT_END STREQUAL default_front_end)
  message(FATAL_ERROR "SOLVANE_FRONT_END=${SOLVANE_FRONT_END} is not built for ${CMAKE_SYSTEM_NAME}: "
                      "use ${default_front_end} or none")
endif()

set(SOLVANE_PLATFORM_GROUPS os settings ui)
if(SOLVANE_FRONT_END STREQUAL "qt")
  set(SOLVANE_FRONT_END_FOLDER qt)
  # The Qt application shell, and the help viewer that only Linux ships.
  list(APPEND SOLVANE_PLATFORM_GROUPS qt help)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
  set(CMAKE_AUTOMOC ON)
elseif(SOLVANE_FRONT_END STREQUAL "win32")
  set(SOLVANE_FRONT_END_FOLDER win32)
  # The event loop and windows, and the application shell.
  list(APPEND SOLVANE_PLATFORM_GROUPS win32 win32/shell)
else()
  set(SOLVANE_FRONT_END_FOLDER "")
  if(SOLVANE_OS STREQUAL "linux")
    # The help file's structure check, which needs no toolkit.
    list(APPEND SOLVANE_PLATFORM_GROUPS help)
  endif()
endif()

if(SOLVANE_OS STREQUAL "windows")
  # Windows 7 and later; wide-character Windows calls; no min/max macros to clash with
  # std::min.
  add_compile_definitions(_WIN32_WINNT=0x0601 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endif()
