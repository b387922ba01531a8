# The version and the time that a build and a release carry, from facts in
# the tree: the newest entry of debian/changelog, or SOURCE_DATE_EPOCH. No git.
# Included by CMakeLists.txt, by the packing script and by its test; each
# function takes all it needs as arguments.

# Sets version_var and epoch_var to the version and the time, in seconds
# since 1970, of the newest entry of a Debian changelog.
function(posneg_changelog_entry changelog version_var epoch_var)
  file(READ "${changelog}" text)
  if(NOT text MATCHES "^posneg \\(([^)]+)\\) ")
    message(FATAL_ERROR "${changelog} must begin with an entry \"posneg (VERSION) ...\"")
  endif()
  set(version "${CMAKE_MATCH_1}")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT text MATCHES "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])\n")
    message(FATAL_ERROR "${changelog}: the newest entry has no trailer line with a date as "
                        "\"Sun, 20 Dec 2026 11:22:17 +0000\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND month_names ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  set(seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  set(offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  # Days since 1970-01-01 of a date in the proleptic Gregorian calendar,
  # counted from March so that a leap day ends the year.
  math(EXPR month "${month} + 1")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  else()
    math(EXPR shifted "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + ${seconds} - ${offset}")
  set(${version_var} "${version}" PARENT_SCOPE)
  set(${epoch_var} "${epoch}" PARENT_SCOPE)
endfunction()

# Sets out_var to the release's time: SOURCE_DATE_EPOCH when it is set
# (and not empty), else the time of the changelog's newest entry.
function(posneg_release_epoch changelog out_var)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
    endif()
  else()
    posneg_changelog_entry("${changelog}" unused epoch)
  endif()
  set(${out_var} "${epoch}" PARENT_SCOPE)
endfunction()

# Sets out_var to the time epoch formatted as string(TIMESTAMP) formats, in UTC.
function(posneg_format_time epoch format out_var)
  # TIMESTAMP formats SOURCE_DATE_EPOCH, when it is set, instead of the time now.
  set(had_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP formatted "${format}" UTC)
  if(had_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${had_epoch}")
  endif()
  set(${out_var} "${formatted}" PARENT_SCOPE)
endfunction()

# Writes the man page from its template, for a version, a time and the
# synopsis of its NAME.
function(posneg_man_page template version epoch synopsis out_file)
  posneg_format_time(${epoch} "%Y-%m-%d" POSNEG_DATE)
  set(PROJECT_VERSION ${version})
  set(POSNEG_SYNOPSIS "${synopsis}")
  configure_file(${template} ${out_file} @ONLY)
endfunction()
