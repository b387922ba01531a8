# The check target's one step: ctest on the build folder with as many tests
# at once as this process may use CPUs (posneg_usable_cpus()), or as many as
# CTEST_PARALLEL_LEVEL says where it is set. The test preset can only fix
# a number, so the test workflow runs this; it shows what fails as the
# preset does, and takes a build folder with no tests for an error.
# usage: cmake -DCTEST=ctest -DBUILD_DIR=folder -P run_tests.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/jobs.cmake)
set(parallel "")
if(NOT "$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  posneg_usable_cpus(cpus)
  set(parallel --parallel ${cpus})
endif()
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --output-on-failure --no-tests=error ${parallel}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ctest: ${failed}")
endif()
