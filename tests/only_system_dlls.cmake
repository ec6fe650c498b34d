# Fails when a Windows program needs a DLL beyond those that every Windows has (the
# compiler's runtime DLLs above all: the programs are linked statically so that they run
# from a bare folder).
#   cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DPROGRAMS=<program|program|...> -P only_system_dlls.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(system_dlls
  advapi32 bcrypt comctl32 comdlg32 gdi32 kernel32 msvcrt ntdll ole32 oleaut32 shell32 shlwapi
  user32 uxtheme version ws2_32)

list(LENGTH programs count)
if(count EQUAL 0)
  message(FATAL_ERROR "no programs to check")
endif()
set(faults)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND faults "${program}: objdump failed (${result})")
    continue()
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" entries "${dump}")
  if(NOT entries)
    list(APPEND faults "${program}: imports no DLL at all, so the listing was not understood")
  endif()
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^DLL Name: *" "" dll "${entry}")
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
      list(APPEND faults "${program}: needs ${dll}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Windows programs that need more than system DLLs:\n  ${text}")
endif()
message(STATUS "${count} Windows programs need only system DLLs")
