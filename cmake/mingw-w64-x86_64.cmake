# Cross-build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and GoogleTest need).
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# Programs are linked statically, so that they need only the DLLs every Windows has (KERNEL32,
# USER32, msvcrt, ...), not the compiler's runtime DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SOLVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SOLVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SOLVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SOLVANE_MINGW_TRIPLET}-windres)
# The message compiler, for the message table of the programs' event log entries.
set(SOLVANE_WINDMC ${SOLVANE_MINGW_TRIPLET}-windmc)

# Headers and libraries come from the MinGW tree only; programs (the build's own tools) from
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SOLVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
