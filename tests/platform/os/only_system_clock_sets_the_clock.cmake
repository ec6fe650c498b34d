# Fails when a product source other than the system clock's own calls a function that sets,
# steps or steers the computer's clock: one stray call in a program moves the clock of the
# whole machine, so that power stays in one reviewed place.
#   cmake -DSOURCE_DIR=<project root> -P only_system_clock_sets_the_clock.cmake

set(setter "(^|[^A-Za-z0-9_])(clock_settime|settimeofday|clock_adjtime|adjtimex|ntp_adjtime|adjtime|stime|SetSystemTime|SetLocalTime)[ \t]*\\(")
set(allowed "/platform/os/real_system_clock_(linux|windows)\\.cpp$")

file(GLOB_RECURSE sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/timesync/* ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/solvane/*
  ${SOURCE_DIR}/solvane-nl/* ${SOURCE_DIR}/tools/*)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "${allowed}" OR NOT source MATCHES "\\.(c|cc|cpp|cxx|h|hpp)$")
    continue()
  endif()
  file(STRINGS "${source}" calls REGEX "${setter}")
  if(calls)
    list(APPEND offenders "${source}: ${calls}")
  endif()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Only platform/os/real_system_clock_linux.cpp (and its Windows "
    "counterpart) may set the clock; these sources call a clock setter:\n  ${text}")
endif()
