# Unpacks the release's archives and packages as a user would, each into
# the folder and in the way that its record names (FOLDER, UNPACK).
#   cmake -Dunpacked=DIR -Drecords=RECORDS [-Donly=FILE... [-Dfrom=PATH]] -P unpack.cmake
# only: those files alone, of all that RECORDS names; from: the one file
# only names, where it stands, in place of its record's PATH.
# Each file is unpacked by its format's own tool; this only runs them.
# Two files unpacked into one folder would pass each other's checks, so a
# FOLDER that another file has too stops it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../lib/records.cmake)
posneg_read_records(release_file ${records})
file(REMOVE_RECURSE ${unpacked})
posneg_record_names(release_file files)
if(only)
  set(files ${only})
endif()
set(taken "")
foreach(file IN LISTS files)
  foreach(field path folder unpack)
    posneg_record_field(release_file ${file} ${field} ${field})
  endforeach()
  if(from)
    set(path ${from})
  endif()
  if(NOT unpack)
    continue()
  elseif(folder IN_LIST taken)
    message(FATAL_ERROR "${file} is unpacked into ${folder}, as another file is: each file's FOLDER is its own")
  endif()
  list(APPEND taken ${folder})
  posneg_file_command("${unpack}" ${path} command)
  file(MAKE_DIRECTORY ${unpacked}/${folder})
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${unpacked}/${folder} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${file}")
  endif()
endforeach()
