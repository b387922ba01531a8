# The project's facts where files hold them as their tools read them.
#   cmake -Dcheck=held_equal -DSOURCE_DIR=... -P facts.cmake
#     the tree's LICENSE, debian/control and newest changelog trailer say
#     what the facts say
#   cmake -Dcheck=written -DSOURCE_DIR=... -DWORK=... -P facts.cmake
#     written into a copy for another maintainer, they say what the facts
#     say, and the older trailers and the rest of the files are as they were;
#     the copy, outside a checkout, is made again by that maintainer
#   cmake -Dcheck=placeholders -P facts.cmake
#     which maintainers a release refuses
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/release/facts_files.cmake)

# Stops unless the tree at folder says what the facts say for maintainer.
function(expect_held_equal folder maintainer)
  posneg_facts_disagreements(${folder} "${posneg_description}" "${maintainer}" found)
  if(found)
    list(JOIN found "\n  " found)
    message(FATAL_ERROR "${folder} disagrees with the facts (cmake/plain/facts.cmake, project()):\n  ${found}")
  endif()
endfunction()

# Sets out_var to the lines of a file that a written fact may not change.
function(unchanged_lines file pattern out_var)
  file(STRINGS ${file} lines)
  list(FILTER lines EXCLUDE REGEX "${pattern}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

if(check STREQUAL "held_equal")
  expect_held_equal(${SOURCE_DIR} "${posneg_maintainer}")
  message(STATUS "LICENSE, debian/control and the newest trailer say what the facts say")
elseif(check STREQUAL "written")
  file(REMOVE_RECURSE ${WORK})
  foreach(file IN ITEMS LICENSE debian/control debian/changelog rpm/posneg.spec)
    get_filename_component(folder ${file} DIRECTORY)
    file(COPY ${SOURCE_DIR}/${file} DESTINATION ${WORK}/${folder})
  endforeach()
  set(other "Someone Else <someone@posneg.test>")
  posneg_write_facts(${WORK} "${posneg_description}" "${other}")
  expect_held_equal(${WORK} "${other}")
  # Only the newest trailer is the release's; the older ones are history.
  file(STRINGS ${SOURCE_DIR}/debian/changelog before REGEX "^ -- ")
  file(STRINGS ${WORK}/debian/changelog after REGEX "^ -- ")
  list(POP_FRONT before unused)
  list(POP_FRONT after newest)
  if(NOT before STREQUAL after OR NOT newest MATCHES "^ -- ${other}  ")
    message(FATAL_ERROR "written for ${other}, the changelog's trailers are\n${newest}\n${after}")
  endif()
  # FILE=PATTERN: the lines of FILE that PATTERN finds hold the facts.
  foreach(check IN ITEMS "debian/control=^(Maintainer|Description): " "debian/changelog=^ -- "
                         "rpm/posneg.spec=^(Summary|License): ")
    string(REGEX MATCH "^([^=]+)=(.*)$" unused "${check}")
    set(file ${CMAKE_MATCH_1})
    set(pattern "${CMAKE_MATCH_2}")
    unchanged_lines(${SOURCE_DIR}/${file} "${pattern}" before)
    unchanged_lines(${WORK}/${file} "${pattern}" after)
    if(NOT before STREQUAL after)
      message(FATAL_ERROR "writing the facts changed more of ${file} than its facts")
    endif()
  endforeach()
  # Who makes the release again: WHERE|GIVEN|EXPECTED. Outside a checkout,
  # the archive's own maintainer; in one, the facts'; a given one anywhere.
  set(given "Given Maintainer <given@posneg.test>")
  foreach(case "archive||${other}" "archive|${given}|${given}" "checkout||${posneg_maintainer}"
               "checkout|${given}|${given}")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 where)
    list(GET case 1 chosen)
    list(GET case 2 expected)
    if(where STREQUAL "checkout")
      file(MAKE_DIRECTORY ${WORK}/.git)
    endif()
    posneg_release_maintainer(${WORK} "${chosen}" maintainer)
    if(NOT maintainer STREQUAL expected)
      message(FATAL_ERROR "in the ${where} written for ${other}, given \"${chosen}\", the release is made by "
                          "\"${maintainer}\", not \"${expected}\"")
    endif()
  endforeach()
  file(STRINGS ${WORK}/rpm/posneg.spec fields REGEX "^(Summary|License): ")
  posneg_synopsis("${posneg_description}" synopsis)
  posneg_rpm_licence(${SOURCE_DIR} licence)
  string(SUBSTRING "${synopsis}" 0 1 first)
  string(SUBSTRING "${synopsis}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(summary "${first}${rest}")
  if(NOT fields MATCHES "^Summary: +${summary};License: +(.*)$" OR NOT CMAKE_MATCH_1 STREQUAL licence)
    message(FATAL_ERROR "the recipe's fields are written as\n  ${fields}")
  endif()
  message(STATUS "written for ${other}: ${fields}")
elseif(check STREQUAL "placeholders")
  # MAINTAINER|refused: what a release made by MAINTAINER gets.
  set(cases
    "posneg authors <posneg@example.org>|refused"
    "A Maintainer <a@EXAMPLE.COM>|refused"
    "A Maintainer <a@lists.example.net>|refused"
    "A Maintainer <a@localhost>|refused"
    "A Maintainer <a@posneg.localhost>|refused"
    "A Maintainer <a@host.example>|refused"
    "A Maintainer <a@nowhere.invalid>|refused"
    "a@posneg.test|refused"
    "A Maintainer|refused"
    "<a@posneg.test>|refused"
    "|refused"
    "A Maintainer <a@posneg.test>|made"
    "A Maintainer <a@example.org.uk>|made"
    "A Maintainer <a@myexample.org>|made"
    "Ann O'Neill-Ray <ann+posneg@mail.posneg.dev>|made")
  set(wrong "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 maintainer)
    list(GET case 1 expected)
    posneg_maintainer_refusal("${maintainer}" why)
    set(got made)
    if(why)
      set(got refused)
      if(NOT why MATCHES "cmake/plain/facts\\.cmake.*POSNEG_MAINTAINER")
        list(APPEND wrong "\"${maintainer}\": the refusal says not where to set the maintainer: ${why}")
      endif()
    endif()
    if(NOT got STREQUAL expected)
      list(APPEND wrong "\"${maintainer}\": ${got}, not ${expected}")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "The maintainers' check:\n  ${wrong}")
  endif()
  message(STATUS "Each maintainer is refused or taken as expected")
else()
  message(FATAL_ERROR "facts.cmake: no check '${check}'")
endif()
