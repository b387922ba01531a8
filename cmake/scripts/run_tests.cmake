# The check target's one step: ctest on the build folder with as many tests
# at once as this process may use CPUs (posneg_usable_cpus()), or as many as
# CTEST_PARALLEL_LEVEL says where it is set. The test preset can only fix
# a number, so the test workflow runs this; it shows what fails as the
# preset does, and takes a build folder with no tests for an error.
# ctest's closing list names the skipped tests alone: their reasons follow
# it, one line for each reason, read off ctest's JUnit report.
# usage: cmake -DCTEST=ctest -DBUILD_DIR=folder -P run_tests.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/jobs.cmake)
set(parallel "")
if(NOT "$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  posneg_usable_cpus(cpus)
  set(parallel --parallel ${cpus})
endif()
set(junit ${BUILD_DIR}/Testing/Temporary/LastTest.junit.xml)
file(REMOVE ${junit})
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --output-on-failure --no-tests=error ${parallel}
                        --output-junit ${junit}
                RESULT_VARIABLE failed)

# The text of an XML attribute or element, whose ";" is "," here.
macro(xml_text var)
  string(REPLACE "&lt," "<" ${var} "${${var}}")
  string(REPLACE "&gt," ">" ${var} "${${var}}")
  string(REPLACE "&quot," "\"" ${var} "${${var}}")
  string(REPLACE "&apos," "'" ${var} "${${var}}")
  string(REPLACE "&amp," "&" ${var} "${${var}}")
endmacro()

# A skipped test's reason: the line after GoogleTest's "...: Skipped", else
# its output's last line. A reason's tests are named by their first word,
# the build (deb_armhf. ...), where there are many.
if(EXISTS ${junit})
  file(READ ${junit} report)
  # No list separators or brackets in the list items below.
  string(REPLACE ";" "," report "${report}")
  string(REPLACE "[" "(" report "${report}")
  string(REPLACE "]" ")" report "${report}")
  string(REGEX MATCHALL "<testcase name=\"[^\"]*\"[^>]*status=\"notrun\">[^<]*<skipped[^>]*/>[^<]*<system-out>[^<]*"
         skipped "${report}")
  set(reasons "")
  foreach(test IN LISTS skipped)
    string(REGEX MATCH "^<testcase name=\"([^\"]*)\"" unused "${test}")
    set(name "${CMAKE_MATCH_1}")
    string(REGEX REPLACE ".*<system-out>" "" output "${test}")
    string(STRIP "${output}" output)
    if(output MATCHES ": Skipped\n([^\n]+)")
      set(reason "${CMAKE_MATCH_1}")
    elseif(output MATCHES "([^\n]+)$")
      set(reason "${CMAKE_MATCH_1}")
    else()
      set(reason "no reason given")
    endif()
    xml_text(reason)
    xml_text(name)
    string(MD5 key "${reason}")
    if(NOT key IN_LIST reasons)
      list(APPEND reasons ${key})
      set(reason_${key} "${reason}")
    endif()
    string(REGEX REPLACE "\\..*" "" build "${name}")
    list(APPEND tests_${key} "${name}")
    list(APPEND builds_${key} "${build}")
  endforeach()
  list(LENGTH skipped count)
  if(count)
    message("\nWhy the ${count} skipped tests did not run:")
  endif()
  foreach(key IN LISTS reasons)
    list(LENGTH tests_${key} count)
    list(REMOVE_DUPLICATES builds_${key})
    if(count EQUAL 1 AND tests_${key} STREQUAL reason_${key})
      message("  ${reason_${key}}")
    elseif(count EQUAL 1)
      message("  ${reason_${key}}: ${tests_${key}}")
    else()
      list(JOIN builds_${key} ", " builds)
      message("  ${reason_${key}}: ${count} tests, of ${builds}")
    endif()
  endforeach()
endif()
if(failed)
  message(FATAL_ERROR "Some tests failed (ctest ended with status ${failed}): ctest lists them above, and "
                      "Testing/Temporary/LastTest.log holds what each printed")
endif()
