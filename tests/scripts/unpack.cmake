# Unpacks the release's archives and packages as a user would, each into
# the folder and in the way that its record names (FOLDER, UNPACK).
#   cmake -Dunpacked=DIR -Drecords=RECORDS [-Donly=FILE...] -P unpack.cmake
# only: those files alone, of all that RECORDS names.
# Each file is unpacked by its format's own tool; this only runs them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/plain/records.cmake)
posneg_read_records(release_file ${records})
file(REMOVE_RECURSE ${unpacked})
posneg_record_names(release_file files)
if(only)
  set(files ${only})
endif()
foreach(file IN LISTS files)
  foreach(field path folder unpack)
    posneg_record_field(release_file ${file} ${field} ${field})
  endforeach()
  if(NOT unpack)
    continue()
  endif()
  posneg_file_command("${unpack}" ${path} command)
  file(MAKE_DIRECTORY ${unpacked}/${folder})
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${unpacked}/${folder} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${file}")
  endif()
endforeach()
