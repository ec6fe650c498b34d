# Fails when a Windows program needs a DLL beyond those that every Windows has (the
# compiler's runtime DLLs above all: the programs are linked statically so that they run
# from a bare folder), and when a program we ship could take a system library from its own
# folder at start: it may import only the known DLLs (which Windows always loads from the
# system folder) and the common controls (which its manifest takes from the system's
# side-by-side store), and its load configuration must carry the dependent-load flag
# LOAD_LIBRARY_SEARCH_SYSTEM32 (platform/win32/shell/system_dlls_only.cpp).
#   cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DPROGRAMS=<program|program|...>
#         -DSHIPPED=<program|...> -P only_system_dlls.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" shipped "${SHIPPED}")
set(system_dlls
  advapi32 bcrypt comctl32 comdlg32 gdi32 kernel32 msvcrt ntdll ole32 oleaut32 shell32 shlwapi
  user32 uxtheme version ws2_32)
# The known DLLs of Windows 7 to 11 that the programs may import, and the common controls.
set(known_dlls
  advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ntdll ole32 oleaut32 shell32 shlwapi user32 ws2_32
  comctl32)

list(REMOVE_ITEM programs ${shipped})
list(APPEND programs ${shipped})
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
  set(allowed ${system_dlls})
  if(program IN_LIST shipped)
    set(allowed ${known_dlls})
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" entries "${dump}")
  if(NOT entries)
    list(APPEND faults "${program}: imports no DLL at all, so the listing was not understood")
  endif()
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^DLL Name: *" "" dll "${entry}")
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST allowed AND NOT name MATCHES "^api-ms-win-")
      list(APPEND faults "${program}: needs ${dll}")
    endif()
  endforeach()
  if(NOT program IN_LIST shipped)
    continue()
  endif()

  # The dependent-load flags: a 16-bit field at 0x4E in the 64-bit load configuration.
  string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${dump}")
  set(base "0x${CMAKE_MATCH_1}")
  set(entry "0")
  if(dump MATCHES "Entry a ([0-9a-fA-F]+) [0-9a-fA-F]+ Load Configuration Directory")
    math(EXPR entry "0x${CMAKE_MATCH_1}")
  endif()
  if(entry EQUAL 0)
    list(APPEND faults "${program}: has no load configuration")
    continue()
  endif()
  math(EXPR address "${base} + ${entry}")
  execute_process(COMMAND ${OBJDUMP} -h ${program} OUTPUT_VARIABLE sections)
  string(REGEX MATCHALL "\n +[0-9]+ [^ ]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+" rows "${sections}")
  set(offset)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "[0-9]+ [^ ]+ +([0-9a-f]+) +([0-9a-f]+) +[0-9a-f]+ +([0-9a-f]+)" _ "${row}")
    math(EXPR start "0x${CMAKE_MATCH_2}")
    math(EXPR end "0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_1}")
    if(address GREATER_EQUAL start AND address LESS end)
      math(EXPR offset "0x${CMAKE_MATCH_3} + ${address} - ${start} + 0x4E")
    endif()
  endforeach()
  if(NOT offset)
    list(APPEND faults "${program}: its load configuration lies in no section")
    continue()
  endif()
  file(READ ${program} flags OFFSET ${offset} LIMIT 2 HEX)
  if(NOT flags STREQUAL "0008")  # 0x0800 little-endian
    list(APPEND faults "${program}: dependent-load flags ${flags} (little-endian), not LOAD_LIBRARY_SEARCH_SYSTEM32")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Windows programs that need more than system DLLs or lack the system-folder guard:\n  ${text}")
endif()
list(LENGTH shipped guarded)
message(STATUS "${count} Windows programs need only system DLLs; ${guarded} shipped ones load them from the system folder only")
