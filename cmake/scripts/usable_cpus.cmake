# Prints how many CPUs this process may use (posneg_usable_cpus()), for
# the shell scripts that run builds.
# usage: cmake -P usable_cpus.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/jobs.cmake)
posneg_usable_cpus(cpus)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${cpus})
