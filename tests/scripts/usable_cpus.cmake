# The job count's rules: the CPUs that cpu.max allows, in a made-up cgroup
# tree, are the fewest along the group's path up to the top, rounded up,
# and "max" or a missing file allows any number; a process held to one CPU
# by its affinity (taskset) counts one usable CPU, whatever its
# CMAKE_BUILD_PARALLEL_LEVEL, and that setting wins for the builds.
# usage: cmake -DWORK=folder -DTASKSET=taskset -P usable_cpus.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/plain/jobs.cmake)

file(REMOVE_RECURSE "${WORK}")
set(top "${WORK}/cgroup")
# folder=cpu.max of the tree
set(tree "=400000 100000" "/outer=max 100000" "/outer/half=50000 100000" "/outer/busy=150000 100000"
         "/outer/busy/free=max 100000" "/open=")
foreach(entry IN LISTS tree)
  string(REGEX MATCH "^([^=]*)=(.*)$" unused "${entry}")
  file(MAKE_DIRECTORY "${top}${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_2)
    file(WRITE "${top}${CMAKE_MATCH_1}/cpu.max" "${CMAKE_MATCH_2}\n")
  endif()
endforeach()
# group:CPUs of the affinity:expected
set(cases "/:15:4" "/:3:3" "/outer:15:4" "/outer/half:15:1" "/outer/busy:15:2" "/outer/busy/free:15:2"
          "/open:2:2")
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 group)
  list(GET case 1 cpus)
  list(GET case 2 expected)
  posneg_cgroup_cpus("${top}" "${group}" ${cpus} got)
  if(NOT got EQUAL expected)
    message(SEND_ERROR "group ${group} on ${cpus} CPUs: ${got} jobs, not ${expected}")
  endif()
endforeach()

# One of the CPUs that this process may use: the first of its list.
file(STRINGS /proc/self/status allowed REGEX "^Cpus_allowed_list:")
string(REGEX MATCH "[0-9]+" cpu "${allowed}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env CMAKE_BUILD_PARALLEL_LEVEL=5
                        ${TASKSET} -c ${cpu} ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/scripts/usable_cpus.cmake
                OUTPUT_VARIABLE one OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT one STREQUAL "1")
  message(SEND_ERROR "under taskset -c ${cpu}: '${one}' usable CPUs (status ${status}), not 1")
endif()
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 5)
posneg_build_jobs(jobs)
if(NOT jobs EQUAL 5)
  message(SEND_ERROR "CMAKE_BUILD_PARALLEL_LEVEL=5 gives the builds ${jobs} jobs")
endif()
file(REMOVE_RECURSE "${WORK}")
