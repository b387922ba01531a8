# posneg's facts, each stored once. The name and the version are
# project()'s, in CMakeLists.txt. Where a tool reads a fact from a file of
# its own, that file holds it, and the rest read it there:
#
#   description  here, in posneg_fact(): the project's DESCRIPTION, the MSI's and
#                winget's
#   synopsis     debian/control's Description, its first line: Debian's
#                synopsis and the man page's NAME
#   summary      rpm/posneg.spec's Summary: the RPM's
#   maintainer   debian/control's Maintainer: who makes the releases, as
#                NAME <ADDRESS> (the Debian packages, the RPMs' Packager)
#   homepage     debian/control's Homepage, none while it has none: the
#                project's address (the packages, the SBOMs, the manifests)
#   publisher    LICENSE's copyright holder: Windows', the MSI's and winget's
#   licence      LICENSE's first line ("MIT License"): posneg_licence_id()
#
# The facts are those of the tree that this file is in, a checkout or a
# source archive alike. They are read here, not with grep-dctrl or rpmspec,
# since the plain build needs CMake alone. The release's source archive names the maintainer
# that it is made by (cmake/release/facts_files.cmake).
#
#   posneg_fact(name out_var)
#   posneg_licence_id(licence_file out_var)
#   posneg_maintainer_refusal(maintainer out_var)
#
# Included by CMakeLists.txt (the plain build too, before project()), by
# the release's steps and by the tests.
include_guard(GLOBAL)

# Sets out_var to the fact name (see above).
function(posneg_fact name out_var)
  get_filename_component(tree ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../.. ABSOLUTE)
  # NAME=FILE|FIELD: the facts that a file's field holds, the rest of the
  # field's first line.
  set(fields synopsis=debian/control|Description maintainer=debian/control|Maintainer
             homepage=debian/control|Homepage summary=rpm/posneg.spec|Summary)
  list(FILTER fields INCLUDE REGEX "^${name}=")
  if(name STREQUAL "description")
    # What posneg does, a sentence.
    set(value "Checks integer sequences for a constant sign")
  elseif(fields)
    string(REGEX MATCH "^[^=]+=([^|]+)\\|(.+)$" unused "${fields}")
    set(file ${CMAKE_MATCH_1})
    set(field ${CMAKE_MATCH_2})
    file(STRINGS ${tree}/${file} lines REGEX "^${field}:" LIMIT_COUNT 1)
    string(REGEX REPLACE "^${field}: *" "" value "${lines}")
    if(NOT value AND NOT name STREQUAL "homepage")
      message(FATAL_ERROR "${tree}/${file} has no ${field}, which holds posneg's ${name}")
    endif()
  elseif(name STREQUAL "publisher")
    # As "Copyright (c) 2026 the posneg authors".
    file(STRINGS ${tree}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
    if(NOT copyright MATCHES "^Copyright (\\([cC]\\) )?[0-9, -]+ (the )?(.+)$")
      message(FATAL_ERROR "${tree}/LICENSE has no line \"Copyright (c) YEAR HOLDER\", which names posneg's publisher")
    endif()
    set(value "${CMAKE_MATCH_3}")
  else()
    message(FATAL_ERROR "posneg has no fact \"${name}\" (cmake/plain/facts.cmake)")
  endif()
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets out_var to posneg's licence as an SPDX identifier, from LICENSE's
# first line ("MIT License").
function(posneg_licence_id licence_file out_var)
  file(STRINGS ${licence_file} first LIMIT_COUNT 1)
  if(NOT first MATCHES "^([A-Za-z0-9.+-]+) License$")
    message(FATAL_ERROR "${licence_file}'s first line must name the licence as \"ID License\", not \"${first}\"")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Sets out_var to why a release can't be made by maintainer, or to nothing:
# it must be NAME <ADDRESS>, and the address no placeholder (the domains
# that RFC 2606 keeps for examples, and localhost). setting, where given,
# names the build folder's cache variable that the maintainer came from,
# which stays there until it is cleared.
function(posneg_maintainer_refusal maintainer out_var)
  string(CONCAT where "Set the maintainer in debian/control's Maintainer, its one place (cmake/plain/facts.cmake "
                "reads it there), which the source archive's newest debian/changelog entry is signed with "
                "(doc/DEVELOPING.md, Release, step 1); or, for one build folder, configure it with "
                "-DPOSNEG_MAINTAINER=\"NAME <ADDRESS>\" (cmake --preset release -DPOSNEG_MAINTAINER=..., then "
                "cmake --workflow --preset release).")
  if(ARGV2)
    string(CONCAT where "It is this build folder's setting ${ARGV2}, which its CMakeCache.txt keeps: configure "
                  "it again with -D${ARGV2}=\"NAME <ADDRESS>\", or clear it to take debian/control's "
                  "(cmake --preset release -U ${ARGV2}, or a fresh build folder).")
  endif()
  string(TOLOWER "${maintainer}" lower)
  if(NOT lower MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@([^<>@ ]+)>$")
    set(why "The release's maintainer is \"${maintainer}\", which is not NAME <ADDRESS>. ${where}")
  elseif(CMAKE_MATCH_1 MATCHES "(^|\\.)(example\\.(com|net|org)|example|invalid|localhost)$")
    string(CONCAT why "The release's maintainer is ${maintainer}, whose address is a placeholder: "
                  "a release tells its users who made it. ${where}")
  else()
    set(why "")
  endif()
  set(${out_var} "${why}" PARENT_SCOPE)
endfunction()
