# The release's version and time: read from debian/changelog without git, or
# SOURCE_DATE_EPOCH, 0 included; the changelog is one that dpkg reads.
#   cmake -DSOURCE_DIR=... -DWORK=scratch-folder -P release_version_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/plain/release_version.cmake)
set(work ${WORK})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(failures "")
function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    set(failures "${failures}\n  ${what}: ${actual}, not ${expected}" PARENT_SCOPE)
  endif()
endfunction()

# Trailer dates as a changelog has them, and their seconds since 1970:
# leap days, zones east and west, the epoch itself.
set(dates "Sun, 20 Dec 2026 11:22:17 +0000=1797765737" "Tue, 29 Feb 2000 23:59:59 -0130=951874199"
          "Thu, 01 Jan 1970 00:00:00 +0000=0" "Mon, 01 Mar 2100 05:06:07 +1345=4107511267")
unset(ENV{SOURCE_DATE_EPOCH})
foreach(entry IN LISTS dates)
  string(REGEX MATCH "^(.*)=(.*)$" unused "${entry}")
  file(WRITE ${work}/changelog "posneg (9.8.7) unstable; urgency=medium\n\n  * A change.\n\n"
             " -- Someone <someone@example.org>  ${CMAKE_MATCH_1}\n\nposneg (1.0.0) unstable; urgency=medium\n\n"
             "  * Older.\n\n -- Someone <someone@example.org>  Thu, 01 Jan 1970 00:00:00 +0000\n")
  set(expected ${CMAKE_MATCH_2})
  posneg_changelog_entry(${work}/changelog version epoch)
  expect("version" "${version}" "9.8.7")
  expect("the time of '${CMAKE_MATCH_1}'" "${epoch}" "${expected}")
  posneg_release_epoch(${work}/changelog epoch)
  expect("the release's time without SOURCE_DATE_EPOCH" "${epoch}" "${expected}")
endforeach()
foreach(set_epoch 0 1797765737)
  set(ENV{SOURCE_DATE_EPOCH} ${set_epoch})
  posneg_release_epoch(${work}/changelog epoch)
  expect("the release's time with SOURCE_DATE_EPOCH=${set_epoch}" "${epoch}" "${set_epoch}")
endforeach()
unset(ENV{SOURCE_DATE_EPOCH})
posneg_format_time(1797765737 "%Y-%m-%d %H:%M:%S" formatted)
expect("the formatted time" "${formatted}" "2026-12-20 11:22:17")

# The project's own changelog: the newest entry is the project's version,
# and dpkg reads it without a word.
file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(posneg VERSION ")
string(REGEX MATCH "VERSION ([0-9.]+)" unused "${project_line}")
posneg_changelog_entry(${SOURCE_DIR}/debian/changelog version epoch)
expect("debian/changelog's newest version" "${version}" "${CMAKE_MATCH_1}")
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${SOURCE_DIR}/debian/changelog --all
                  OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE failed)
  expect("dpkg-parsechangelog's exit status and warnings" "${failed}${warnings}" "0")
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${SOURCE_DIR}/debian/changelog -S Timestamp
                  OUTPUT_VARIABLE timestamp OUTPUT_STRIP_TRAILING_WHITESPACE)
  expect("the newest entry's time as dpkg reads it" "${epoch}" "${timestamp}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "The release's version and time are read as they should be")
