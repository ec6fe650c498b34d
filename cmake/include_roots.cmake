# Includes are written from the project root ("timesync/rmc_time.h"), yet a target sees only
# the folders of what it links: each folder has an include root of its own in the build
# folder, holding a link to just that folder (build/include/timesync/timesync -> timesync/).
# A library gives its root as a PUBLIC include directory, so what links it sees its headers,
# and a header of a layer it does not link is not found: the time logic cannot include a Qt
# or Win32 front-end header, nor one edition the other's.

# solvane_include_folder(<target> <PUBLIC|PRIVATE|INTERFACE> [<folder>])
# Adds the include root of <folder> (relative to the project root; default: the folder of the
# calling CMakeLists.txt) to <target>.
function(solvane_include_folder target scope)
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  else()
    file(RELATIVE_PATH folder ${SOLVANE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REPLACE "/" "." root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # Made again at every configure, so that a moved source tree is followed.
  file(CREATE_LINK ${SOLVANE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
