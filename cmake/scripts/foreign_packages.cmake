# Prints, a line each, the Debian packages of other architectures that the
# targets of cmake/release/targets.cmake need on this machine for their formats, for .ci/run to
# install (and for the test that checks what it installs).
#   cmake -P cmake/scripts/foreign_packages.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../release/formats.cmake)
posneg_record_names(posneg_target targets)
set(all "")
foreach(target IN LISTS targets)
  posneg_target_foreign_packages(${target} packages)
  list(APPEND all ${packages})
endforeach()
list(REMOVE_DUPLICATES all)
list(JOIN all "\n" all)
if(all)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${all}")
endif()
