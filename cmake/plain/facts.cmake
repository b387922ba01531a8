# posneg's facts. The name, the version and the project's address are
# project()'s, in CMakeLists.txt, which takes the description from here; the
# licence is LICENSE's first line; the rest stand here. Every file that
# names one takes it from there, or, where a file must stay as its tool
# reads it (debian/control, the newest entry of debian/changelog, LICENSE),
# is held equal to it by the test facts.held_equal; the source archive's
# debian/control and changelog are written from the facts
# (cmake/release/facts_files.cmake).
#
# Gives posneg_description, posneg_authors, posneg_maintainer and the
# functions below, which derive the forms the files want. Included by
# CMakeLists.txt (the plain build too), by the release's steps and by the
# tests.
include_guard(GLOBAL)

# What posneg does, a sentence that begins with its verb.
set(posneg_description "Checks integer sequences for a constant sign")

# Who posneg is by, as Windows, the MSI and winget show its publisher.
set(posneg_authors "posneg authors")

# Who makes the releases, as "NAME <ADDRESS>": debian/control's Maintainer,
# the newest changelog entry's trailer and the RPM's Packager. A release is
# refused while the address is a placeholder: put the maintainer's own here,
# or give one build folder -DPOSNEG_MAINTAINER=.
set(posneg_maintainer "posneg authors <posneg@example.org>")

# Sets out_var to the description as a command's synopsis says it, for
# man's NAME and Debian's synopsis: "Checks ..." becomes "check ...".
function(posneg_synopsis description out_var)
  if(NOT description MATCHES "^([A-Z])([a-z]*[a-rt-z])s( .+)$")
    message(FATAL_ERROR "posneg_description must be a sentence that begins with a verb, "
                        "as \"Checks ...\", not \"${description}\"")
  endif()
  string(TOLOWER ${CMAKE_MATCH_1} first)
  set(${out_var} "${first}${CMAKE_MATCH_2}${CMAKE_MATCH_3}" PARENT_SCOPE)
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
# that RFC 2606 keeps for examples, and localhost).
function(posneg_maintainer_refusal maintainer out_var)
  string(CONCAT where "Set the maintainer in cmake/plain/facts.cmake (posneg_maintainer), in "
                "debian/control's Maintainer and in the newest debian/changelog entry's trailer, which "
                "facts.held_equal holds equal (doc/DEVELOPING.md, Release, step 1); or, for one build folder, "
                "configure it with -DPOSNEG_MAINTAINER=\"NAME <ADDRESS>\" (cmake --preset release "
                "-DPOSNEG_MAINTAINER=..., then cmake --workflow --preset release).")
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
