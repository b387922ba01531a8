# Prints one of posneg's facts, as the release reads it where it is stored
# (cmake/plain/facts.cmake), for the tests that want it.
#   cmake -DFACT=name -P fact.cmake
cmake_minimum_required(VERSION 3.18)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/plain/facts.cmake)
posneg_fact(${FACT} value)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${value}")
