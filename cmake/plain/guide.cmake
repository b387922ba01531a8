# The user's guide as it ships, the README of every release file: doc/guide.md
# without the lines that tell the tests which of its code blocks they run,
# and with what it says of the release it ships in.
#
#   posneg_user_guide(guide out)
#       writes the guide as it ships: its parts for a release kept or
#       left out as one with no facts has them (a build of one's own is
#       unsigned), the marks left out
#   posneg_guide_text(guide facts out_var)
#       sets out_var to the guide as a release of those facts ships it
#
# A part for a release stands between the lines <!-- if FACT --> (or
# <!-- if not FACT -->) and <!-- end if -->, with <!-- else --> between
# the two ways where both have words; @FACT@ stands for a fact's URL, and
# VERSION, with the fact version=X, for the release's version. Parts
# don't nest. CMake 3.18 runs this too: the Debian 11 root's builds.
# Written here, not with a preprocessor of the field (m4, gpp), because a
# build of one's own from source writes the guide too, and needs CMake alone.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)

# Sets out_var to text with the parts kept that facts (a list of FACT and
# FACT=VALUE) ask for, and each @FACT@ of a FACT=VALUE put in.
function(guide_for_facts text facts out_var)
  set(names "")
  foreach(fact IN LISTS facts)
    string(REGEX MATCH "^([a-z_]+)(=(.*))?$" unused "${fact}")
    list(APPEND names ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_1 STREQUAL "version")
      string(REPLACE "VERSION" "${CMAKE_MATCH_3}" text "${text}")
    elseif(CMAKE_MATCH_2)
      string(REPLACE "@${CMAKE_MATCH_1}@" "${CMAKE_MATCH_3}" text "${text}")
    endif()
  endforeach()
  # A line at a time, each taken off the front of the rest: as a list,
  # the lines would be parted at a ; and held together by brackets.
  set(rest "${text}\n")
  set(text "")
  set(part "") # the fact of the part that the line is in
  set(keep 1)
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    if(line MATCHES "^ *<!-- if (not )?([a-z_]+) -->$")
      if(part)
        message(FATAL_ERROR "The guide's part for '${part}' holds another, for '${CMAKE_MATCH_2}'")
      endif()
      set(part ${CMAKE_MATCH_2})
      set(keep 0)
      if(part IN_LIST names)
        set(keep 1)
      endif()
      if(CMAKE_MATCH_1)
        math(EXPR keep "1 - ${keep}")
      endif()
    elseif(part AND line MATCHES "^ *<!-- else -->$")
      math(EXPR keep "1 - ${keep}")
    elseif(part AND line MATCHES "^ *<!-- end if -->$")
      set(part "")
      set(keep 1)
    elseif(keep)
      string(APPEND text "${line}\n")
    endif()
  endwhile()
  if(part)
    message(FATAL_ERROR "The guide's part for '${part}' has no <!-- end if -->")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(posneg_guide_text guide facts out_var)
  file(READ ${guide} text)
  guide_for_facts("${text}" "${facts}" text)
  string(REGEX REPLACE "\n *<!--[^\n]*-->" "" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(posneg_user_guide guide out)
  posneg_guide_text(${guide} "" text)
  posneg_write_changed(${out} "${text}")
endfunction()
