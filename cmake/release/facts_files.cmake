# The facts of facts.cmake in the files that their tools read as they
# stand: debian/control (dpkg-buildpackage on the source archive), the
# newest entry of debian/changelog and the RPM recipe (rpmbuild -ta), and
# LICENSE, whose copyright line names the authors. The tree's debian/control,
# changelog and LICENSE are held equal to the facts by a test; the source
# archive's debian/control and changelog are written from them, with the
# maintainer that the release is made with, and its recipe gets its Summary
# and License.
#
#   posneg_release_maintainer(source_dir given out_var)
#   posneg_check_maintainer(source_dir maintainer dist)
#   posneg_write_facts(folder description maintainer)
#   posneg_facts_disagreements(folder description maintainer out_var)
#   posneg_rpm_licence(source_dir out_var)
#
# folder is a source tree; description is facts.cmake's posneg_description.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/notices.cmake)

# Sets out_var to the RPM's License, an SPDX expression: posneg's licence
# (LICENSE), then, sorted, those of the projects that the notices table
# finds in what GCC links into every program for glibc, the C library's
# start-up files and GCC's runtime. The RPMs' checks hold it to each RPM's
# NOTICES.
function(posneg_rpm_licence source_dir out_var)
  posneg_licence_id(${source_dir}/LICENSE own)
  get_property(claims GLOBAL PROPERTY notice_claims)
  get_property(owners GLOBAL PROPERTY notice_claim_owners)
  set(licences "")
  foreach(part IN ITEMS crt1.o crti.o crtn.o crtbegin.o crtend.o libgcc.a)
    list(FIND claims ${part} found)
    if(found EQUAL -1)
      message(FATAL_ERROR "cmake/plain/notices.cmake: no project claims ${part}, which every program for glibc holds")
    endif()
    list(GET owners ${found} owner)
    get_property(spdx GLOBAL PROPERTY notice_project_${owner}_spdx)
    list(APPEND licences "${spdx}")
  endforeach()
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  list(JOIN licences " AND " licences)
  set(${out_var} "${own} AND ${licences}" PARENT_SCOPE)
endfunction()

# Sets out_var to who makes the release: given, where it is set; else in a
# checkout the facts' maintainer, and outside one the maintainer that the
# source archive was made by, whom its debian/control names, so that the
# archive makes its release's very files again.
function(posneg_release_maintainer source_dir given out_var)
  if(given)
    set(maintainer "${given}")
  elseif(EXISTS ${source_dir}/.git)
    set(maintainer "${posneg_maintainer}")
  else()
    file(READ ${source_dir}/debian/control control)
    posneg_control_field("${control}" Maintainer maintainer)
  endif()
  set(${out_var} "${maintainer}" PARENT_SCOPE)
endfunction()

# Stops the configure of a release in a checkout by a maintainer that
# posneg_maintainer_refusal() refuses, before the Debian 11 root or any
# file is made; as the release's other refusals do, it leaves nothing of an
# earlier build in dist to be taken for this one's. Outside a checkout the
# source archive makes its release again, with the maintainer it names.
function(posneg_check_maintainer source_dir maintainer dist)
  if(NOT EXISTS ${source_dir}/.git)
    return()
  endif()
  posneg_maintainer_refusal("${maintainer}" why)
  if(why)
    file(REMOVE_RECURSE ${dist})
    file(MAKE_DIRECTORY ${dist})
    message(FATAL_ERROR "${why}")
  endif()
endfunction()

# Sets out_var to the NAME <ADDRESS> of the newest entry's trailer in a
# Debian changelog's text, and begin_var and end_var to where it stands.
function(posneg_newest_trailer text out_var begin_var end_var)
  string(FIND "${text}" "\n -- " begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "debian/changelog's newest entry has no trailer")
  endif()
  math(EXPR begin "${begin} + 5")
  string(SUBSTRING "${text}" ${begin} -1 rest)
  string(FIND "${rest}" ">  " length)
  if(length EQUAL -1)
    message(FATAL_ERROR "debian/changelog's newest trailer names no NAME <ADDRESS>")
  endif()
  math(EXPR length "${length} + 1")
  string(SUBSTRING "${rest}" 0 ${length} identity)
  math(EXPR end "${begin} + ${length}")
  set(${out_var} "${identity}" PARENT_SCOPE)
  set(${begin_var} ${begin} PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# Sets out_var to the value of a field of debian/control's text, the first
# that stands, on its first line.
function(posneg_control_field text field out_var)
  string(REGEX MATCH "\n${field}: ([^\n]*)\n" unused "\n${text}")
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Writes the facts into the source tree at folder, whose RPM recipe, as the
# source archive ships it, is rewritten by the source archive's step.
function(posneg_write_facts folder description maintainer)
  posneg_synopsis("${description}" synopsis)
  file(READ ${folder}/debian/control control)
  string(REGEX REPLACE "\nMaintainer: [^\n]*\n" "\nMaintainer: ${maintainer}\n" control "${control}")
  string(REGEX REPLACE "\nDescription: [^\n]*\n" "\nDescription: ${synopsis}\n" control "${control}")
  file(WRITE ${folder}/debian/control "${control}")

  file(READ ${folder}/debian/changelog changelog)
  posneg_newest_trailer("${changelog}" unused begin end)
  string(SUBSTRING "${changelog}" 0 ${begin} before)
  string(SUBSTRING "${changelog}" ${end} -1 after)
  file(WRITE ${folder}/debian/changelog "${before}${maintainer}${after}")

  # RPM's Summary is a capitalized synopsis.
  string(SUBSTRING "${synopsis}" 0 1 first)
  string(SUBSTRING "${synopsis}" 1 -1 rest)
  string(TOUPPER ${first} first)
  posneg_rpm_licence(${folder} licence)
  file(READ ${folder}/rpm/posneg.spec recipe)
  string(REGEX REPLACE "\nSummary:( +)[^\n]*\n" "\nSummary:\\1${first}${rest}\n" recipe "${recipe}")
  string(REGEX REPLACE "\nLicense:( +)[^\n]*\n" "\nLicense:\\1${licence}\n" recipe "${recipe}")
  file(WRITE ${folder}/rpm/posneg.spec "${recipe}")
endfunction()

# Sets out_var to what in the tree at folder disagrees with the facts, one
# item a file's field, or to nothing.
function(posneg_facts_disagreements folder description maintainer out_var)
  posneg_synopsis("${description}" synopsis)
  file(READ ${folder}/debian/control control)
  file(READ ${folder}/debian/changelog changelog)
  posneg_control_field("${control}" Maintainer control_maintainer)
  posneg_control_field("${control}" Description control_synopsis)
  posneg_newest_trailer("${changelog}" trailer unused unused)
  # LICENSE's copyright line, which the licence's text must keep, names the
  # authors, as "Copyright (c) 2026 the posneg authors".
  file(STRINGS ${folder}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright (\\([cC]\\) )?[0-9, -]+ (the )?" "" holder "${copyright}")
  set(found "")
  foreach(check IN ITEMS "LICENSE's copyright holder|${holder}|${posneg_authors}"
                         "debian/control's Maintainer|${control_maintainer}|${maintainer}"
                         "debian/control's synopsis|${control_synopsis}|${synopsis}"
                         "debian/changelog's newest trailer|${trailer}|${maintainer}")
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 what)
    list(GET check 1 stands)
    list(GET check 2 fact)
    if(NOT stands STREQUAL fact)
      list(APPEND found "${what} is \"${stands}\", not \"${fact}\"")
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()
