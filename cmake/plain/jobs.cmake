# How many jobs a build or a test run takes at once: as many as the CPUs
# that this process may use, by nproc's rules. nproc (coreutils) counts
# the CPUs of the process's affinity, which taskset and a container's
# cpuset narrow; the newer coreutils also hold it to the cgroup v2 CPU
# quota (cpu.max of the process's cgroup and of each above it), which
# Debian 12's does not, so that part is read here. CMake's own count of
# cores (NUMBER_OF_LOGICAL_CORES) heeds neither. A user's setting wins.
#
#   posneg_usable_cpus(var)   sets var to that count, 1 at least
#   posneg_build_jobs(var)    sets var to CMAKE_BUILD_PARALLEL_LEVEL of the
#                             environment where it is set, else to the
#                             usable CPUs: the --parallel of a sub-build
#   posneg_cgroup_cpus(top group cpus var)
#                             sets var to the fewest of cpus and the CPUs
#                             that cpu.max allows in the cgroup v2 tree
#                             mounted at top, in group ("/a/b") and in each
#                             group above it

function(posneg_usable_cpus var)
  find_program(posneg_tool_nproc nproc)
  set(cpus "")
  if(posneg_tool_nproc)
    execute_process(COMMAND ${posneg_tool_nproc} OUTPUT_VARIABLE cpus OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT cpus MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT cpus QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  if(EXISTS /proc/self/cgroup AND EXISTS /sys/fs/cgroup/cgroup.controllers)
    file(STRINGS /proc/self/cgroup group REGEX "^0::/")
    string(REGEX REPLACE "^0::" "" group "${group}")
    posneg_cgroup_cpus(/sys/fs/cgroup "${group}" ${cpus} cpus)
  endif()
  if(cpus LESS 1)
    set(cpus 1)
  endif()
  set(${var} ${cpus} PARENT_SCOPE)
endfunction()

function(posneg_build_jobs var)
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  if(NOT jobs MATCHES "^[1-9][0-9]*$")
    posneg_usable_cpus(jobs)
  endif()
  set(${var} ${jobs} PARENT_SCOPE)
endfunction()

# A quota "QUOTA PERIOD" (microseconds each, or "max") allows QUOTA/PERIOD
# CPUs, rounded up.
function(posneg_cgroup_cpus top group cpus var)
  set(folder "${top}${group}")
  while(DEFINED folder)
    if(EXISTS "${folder}/cpu.max")
      file(STRINGS "${folder}/cpu.max" quota LIMIT_COUNT 1)
      if(quota MATCHES "^([0-9]+) ([1-9][0-9]*)$")
        math(EXPR allowed "(${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} - 1) / ${CMAKE_MATCH_2}")
        if(allowed LESS cpus)
          set(cpus ${allowed})
        endif()
      endif()
    endif()
    string(FIND "${folder}" "${top}/" at)
    if(at EQUAL 0)
      get_filename_component(folder "${folder}" DIRECTORY)
    else()
      unset(folder)
    endif()
  endwhile()
  set(${var} ${cpus} PARENT_SCOPE)
endfunction()
