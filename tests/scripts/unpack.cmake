# Unpacks the release's archives and packages as a user would, each into
# the folder and in the way that its record names (posneg_unpack_command()).
#   cmake -Dunpacked=DIR -Dfiles="PATH=FOLDER=HOW;..." -P unpack.cmake
# Each file is unpacked by its format's own tool; this only runs them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/release_files.cmake)
file(REMOVE_RECURSE ${unpacked})
foreach(entry IN LISTS files)
  if(NOT entry MATCHES "^(.+)=(.+)=(.+)$")
    message(FATAL_ERROR "not PATH=FOLDER=HOW: ${entry}")
  endif()
  set(file ${CMAKE_MATCH_1})
  set(folder ${CMAKE_MATCH_2})
  posneg_unpack_command(${CMAKE_MATCH_3} ${file} command)
  file(MAKE_DIRECTORY ${unpacked}/${folder})
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${unpacked}/${folder} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${file}")
  endif()
endforeach()
