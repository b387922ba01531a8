# The tests' scripts read the records of the release's files back from
# release-records.txt into a table of cmake/plain/records.cmake, as
# tests/lib/records.sh does in bash.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/plain/records.cmake)

# Records in table what file holds, a line a field: NAME, FIELD and VALUE
# parted by tabs (posneg_write_release_records()).
function(posneg_read_records table file)
  # A value's ; stays in it, kept apart from the lines' own.
  file(READ ${file} text)
  string(ASCII 1 mark)
  string(REPLACE ";" "${mark}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    string(REPLACE "${mark}" ";" line "${line}")
    if(NOT line MATCHES "^([^\t]+)\t([A-Z_]+)\t(.*)$")
      message(FATAL_ERROR "${file}: not a record's line: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(TOLOWER ${CMAKE_MATCH_2} field)
    set(value "${CMAKE_MATCH_3}")
    get_property(names GLOBAL PROPERTY ${table}s)
    if(NOT name IN_LIST names)
      set_property(GLOBAL APPEND PROPERTY ${table}s ${name})
    endif()
    set_property(GLOBAL PROPERTY ${table}_${name}_${field} "${value}")
  endforeach()
endfunction()
