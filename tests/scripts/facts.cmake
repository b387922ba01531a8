# The project's facts, each read where it is stored, and the files that the
# release writes them into.
#   cmake -Dcheck=reworded -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -P facts.cmake
#     a copy of the tree whose every fact is reworded where it is stored
#     gives the new words, and its plain build too: a description that
#     begins "Verifies" beside the synopsis "verify ..." makes the man
#     page's NAME "verify ..."
#   cmake -Dcheck=written -DSOURCE_DIR=... -DWORK=... -P facts.cmake
#     written into a copy for another maintainer, debian/control and the
#     newest trailer name them, and the older trailers and the rest of the
#     files are as they were; the copy's own facts name that maintainer
#   cmake -Dcheck=recipe -DSOURCE_DIR=... -DWORK=... -P facts.cmake
#     the RPM recipe that rpmbuild -ta reads gets its version and License,
#     and the rest before its %changelog stays, the stored Summary too
#   cmake -Dcheck=placeholders -P facts.cmake
#     which maintainers a release refuses
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/release/formats.cmake)

# Copies the files of the source that hold facts, and what reads them,
# into WORK, made anew.
function(copy_fact_files)
  file(REMOVE_RECURSE ${WORK})
  foreach(file IN ITEMS LICENSE debian/control debian/changelog rpm/posneg.spec cmake/plain/facts.cmake
                        tests/lib/fact.cmake)
    get_filename_component(folder ${file} DIRECTORY)
    file(COPY ${SOURCE_DIR}/${file} DESTINATION ${WORK}/${folder})
  endforeach()
endfunction()

# Sets out_var to a fact of the tree at WORK, as its own facts.cmake reads it.
function(fact_of_copy name out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFACT=${name} -P ${WORK}/tests/lib/fact.cmake
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Stops unless the lines of file under WORK, but those that pattern finds,
# are as they were in the source.
function(expect_unchanged_lines file pattern)
  file(STRINGS ${SOURCE_DIR}/${file} before)
  file(STRINGS ${WORK}/${file} after)
  list(FILTER before EXCLUDE REGEX "${pattern}")
  list(FILTER after EXCLUDE REGEX "${pattern}")
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "writing ${file} changed more of it than the lines that \"${pattern}\" finds")
  endif()
endfunction()

# Replaces in file, under WORK, the text stored by replacement.
function(reword file stored replacement)
  file(READ ${WORK}/${file} text)
  string(REPLACE "${stored}" "${replacement}" reworded "${text}")
  if(reworded STREQUAL text)
    message(FATAL_ERROR "${file} holds no \"${stored}\"")
  endif()
  file(WRITE ${WORK}/${file} "${reworded}")
endfunction()

if(check STREQUAL "reworded")
  copy_fact_files()
  foreach(part IN ITEMS CMakeLists.txt main.cpp platvorm.h cmake doc debian examples)
    file(COPY ${SOURCE_DIR}/${part} DESTINATION ${WORK})
  endforeach()
  # FACT|FILE|REWORDED: each fact reworded where it is stored.
  set(facts
    "description|cmake/plain/facts.cmake|Verifies that integer sequences keep a constant sign"
    "synopsis|debian/control|verify that integer sequences keep a constant sign"
    "summary|rpm/posneg.spec|Verify that integer sequences keep a constant sign"
    "maintainer|debian/control|Ann O'Neill-Ray <ann@posneg.test>"
    "publisher|LICENSE|Ann and the posneg team"
    "homepage|debian/control|https://posneg.test/")
  foreach(case IN LISTS facts)
    string(REGEX MATCH "^([^|]+)\\|([^|]+)\\|(.*)$" unused "${case}")
    posneg_fact(${CMAKE_MATCH_1} stored)
    if(CMAKE_MATCH_1 STREQUAL "homepage")
      # It has none yet: the field is added.
      reword(${CMAKE_MATCH_2} "\nSection: " "\nHomepage: ${CMAKE_MATCH_3}\nSection: ")
    else()
      reword(${CMAKE_MATCH_2} "${stored}" "${CMAKE_MATCH_3}")
    endif()
  endforeach()
  set(wrong "")
  foreach(case IN LISTS facts)
    string(REGEX MATCH "^([^|]+)\\|[^|]+\\|(.*)$" unused "${case}")
    set(fact ${CMAKE_MATCH_1})
    set(expected "${CMAKE_MATCH_2}")
    fact_of_copy(${fact} stored)
    if(NOT stored STREQUAL expected)
      list(APPEND wrong "the ${fact} is read as \"${stored}\", not \"${expected}\"")
    endif()
  endforeach()
  # The plain build of the copy reads its own facts.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build -G ${GENERATOR} -DBUILD_TESTING=OFF
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the plain build of the reworded copy does not configure:\n${log}")
  endif()
  file(STRINGS ${WORK}/build/posneg.1 name REGEX "^posneg \\\\- ")
  if(NOT name STREQUAL "posneg \\- verify that integer sequences keep a constant sign")
    list(APPEND wrong "the man page's NAME is \"${name}\"")
  endif()
  file(STRINGS ${WORK}/build/CMakeCache.txt project REGEX "^CMAKE_PROJECT_(DESCRIPTION|HOMEPAGE_URL):")
  if(NOT project STREQUAL "CMAKE_PROJECT_DESCRIPTION:STATIC=Verifies that integer sequences keep a constant sign;CMAKE_PROJECT_HOMEPAGE_URL:STATIC=https://posneg.test/")
    list(APPEND wrong "project() is given ${project}")
  endif()
  if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "With every fact reworded where it is stored:\n  ${wrong}")
  endif()
  message(STATUS "Every fact reworded where it is stored is read so: ${name}")
elseif(check STREQUAL "written")
  copy_fact_files()
  set(other "Someone Else <someone@posneg.test>")
  posneg_write_maintainer(${WORK} "${other}")
  # Outside a checkout, the release is made by the maintainer that the
  # archive's debian/control names.
  fact_of_copy(maintainer control_maintainer)
  # Only the newest trailer is the release's; the older ones are history.
  file(STRINGS ${SOURCE_DIR}/debian/changelog before REGEX "^ -- ")
  file(STRINGS ${WORK}/debian/changelog after REGEX "^ -- ")
  list(POP_FRONT before unused)
  list(POP_FRONT after newest)
  if(NOT control_maintainer STREQUAL other OR NOT before STREQUAL after OR NOT newest MATCHES "^ -- ${other}  ")
    message(FATAL_ERROR "written for ${other}, debian/control's Maintainer is ${control_maintainer}, and the "
                        "changelog's trailers are\n${newest}\n${after}")
  endif()
  expect_unchanged_lines(debian/control "^Maintainer: ")
  expect_unchanged_lines(debian/changelog "^ -- ")
  message(STATUS "written for ${other}: debian/control's Maintainer and ${newest}")
elseif(check STREQUAL "recipe")
  copy_fact_files()
  posneg_rpm_recipe(${WORK} 9.8.7)
  file(STRINGS ${WORK}/rpm/posneg.spec fields REGEX "^(Version|Summary|License): ")
  posneg_fact(summary summary)
  posneg_rpm_licence(${SOURCE_DIR} licence)
  if(NOT fields MATCHES "^Version: +9\\.8\\.7;Summary: +([^;]*);License: +(.*)$" OR NOT CMAKE_MATCH_1 STREQUAL summary
     OR NOT CMAKE_MATCH_2 STREQUAL licence)
    message(FATAL_ERROR "the recipe's fields are written as\n  ${fields}")
  endif()
  # Its %changelog is the RPMs' checks' (rpm.changelog_*).
  file(READ ${SOURCE_DIR}/rpm/posneg.spec tracked)
  file(READ ${WORK}/rpm/posneg.spec written)
  string(REGEX REPLACE "\n%changelog\n.*" "" tracked "${tracked}")
  string(REGEX REPLACE "\n%changelog\n.*" "" written "${written}")
  string(REGEX REPLACE "\n(Version|License):[^\n]*" "" tracked "${tracked}")
  string(REGEX REPLACE "\n(Version|License):[^\n]*" "" written "${written}")
  if(NOT tracked STREQUAL written)
    message(FATAL_ERROR "writing the recipe changed more of it than its Version, License and %changelog")
  endif()
  message(STATUS "the recipe is written as: ${fields}")
elseif(check STREQUAL "placeholders")
  # MAINTAINER|refused: what a release made by MAINTAINER gets.
  set(cases
    "The Authors <authors@example.org>|refused"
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
      if(NOT why MATCHES "debian/control's Maintainer.*POSNEG_MAINTAINER")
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
