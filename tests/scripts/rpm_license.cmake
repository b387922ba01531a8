# The RPM's License field names every licence its program holds, and no
# other: posneg's own, LICENSE's, and for each project that its NOTICES
# name the SPDX licence of its row in cmake/notices/projects.txt.
#   cmake -DSOURCE_DIR=... -DRPM=... -DNOTICES=... -P rpm_license.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/plain/notices.cmake)
include(${SOURCE_DIR}/cmake/plain/facts.cmake)

# Sets out_var to the licences that an SPDX expression of AND joins, sorted.
function(licences_of expression out_var)
  string(REPLACE " AND " ";" licences "${expression}")
  list(TRANSFORM licences STRIP)
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  set(${out_var} "${licences}" PARENT_SCOPE)
endfunction()

# By its name: rpm takes a [ in a path for a pattern.
get_filename_component(folder ${RPM} DIRECTORY)
get_filename_component(name ${RPM} NAME)
execute_process(COMMAND rpm -qp --nosignature --qf "%{LICENSE}" ./${name}
                WORKING_DIRECTORY ${folder} OUTPUT_VARIABLE field RESULT_VARIABLE failed)
if(failed OR field STREQUAL "")
  message(FATAL_ERROR "rpm tells no License of ${name}")
endif()
licences_of("${field}" in_field)

posneg_licence_id(${SOURCE_DIR}/LICENSE expected)
posneg_notices_complete(${NOTICES} complete)
if(NOT complete)
  message(FATAL_ERROR "${NOTICES} is missing or lists parts whose licence is not known here")
endif()
file(STRINGS ${NOTICES} headings REGEX "^== .* ==$")
get_property(projects GLOBAL PROPERTY notice_projects)
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^== (.*) ==$" "\\1" heading "${heading}")
  set(spdx "")
  foreach(id IN LISTS projects)
    get_property(project GLOBAL PROPERTY notice_project_${id}_name)
    if(project STREQUAL heading)
      get_property(spdx GLOBAL PROPERTY notice_project_${id}_spdx)
    endif()
  endforeach()
  if(spdx STREQUAL "")
    message(FATAL_ERROR "${NOTICES} names ${heading}, which cmake/notices/projects.txt has no licence for")
  endif()
  list(APPEND expected "${spdx}")
endforeach()
list(JOIN expected " AND " expected)
licences_of("${expected}" expected)

if(NOT in_field STREQUAL expected)
  list(JOIN in_field "\n  " in_field)
  list(JOIN expected "\n  " expected)
  message(FATAL_ERROR "${name}'s License names\n  ${in_field}\nand its program holds\n  ${expected}")
endif()
list(LENGTH expected count)
message(STATUS "${name}'s License names the ${count} licences that its NOTICES and LICENSE give")
