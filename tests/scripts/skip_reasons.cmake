# The test command ends with each skipped test's reason, one line for each
# reason: GoogleTest's line after "Skipped", a skip by return code, and a
# thing left out, on a project of such tests alone.
# usage: cmake -DSOURCE_DIR=dir -DWORK=dir -P skip_reasons.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/source/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(skip_reasons NONE)
enable_testing()
foreach(build IN ITEMS deb_armhf rpm_x86_64)
  add_test(NAME ${build}.posneg/table.case
           COMMAND printf "%s\n" "[ RUN      ] case" "posneg_test.cpp:1: Skipped" "qemu can't set it up; <so>"
                   "[  SKIPPED ] case")
  set_tests_properties(${build}.posneg/table.case PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()
add_test(NAME release.refusals COMMAND sh -c "echo 'the source is no git checkout'; exit 77")
set_tests_properties(release.refusals PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME runs COMMAND true)
include(${SOURCE_DIR}/cmake/release/needs.cmake)
posneg_find_tools(found FOR "The check" TOOLS no-such-tool PACKAGES no-such-package)
posneg_left_out_tests()
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -DSOURCE_DIR=${SOURCE_DIR}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the project of skipped tests did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD_DIR=${WORK}/build
                        -P ${SOURCE_DIR}/cmake/scripts/run_tests.cmake
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
string(REGEX REPLACE ".*\nWhy " "Why " reasons "${errors}")
set(expected "Why the 4 skipped tests did not run:
  qemu can't set it up, <so>: 2 tests, of deb_armhf, rpm_x86_64
  the source is no git checkout: release.refusals
  left out: The check needs no-such-tool (apt-get install no-such-package)
")
if(failed OR NOT reasons STREQUAL expected)
  message(FATAL_ERROR "status ${failed}; the run ended with\n${output}${errors}\nwhere it should end with\n${expected}")
endif()
