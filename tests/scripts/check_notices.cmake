# Checks the NOTICES that a build made beside its program:
#
#   cmake -Dbuild=NAME -Dnotices=FILE [-Dmap=MAP] -P check_notices.cmake
#
# With map, FILE is first made from that map as a build makes it, which
# must not fail whatever the map holds. FILE must be plain text, name just
# the projects below, each with the parts listed for it and its own text,
# and name a licence for every part unless the build expects otherwise.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/plain/notices.cmake)

# expect(BUILD PROJECT SAYS phrase... PARTS part...): the project's section,
# a phrase its text must hold, and parts it must list: an object file, an
# archive member as archive(member), or an archive alone for any member.
function(expect build project)
  cmake_parse_arguments(PARSE_ARGV 2 expected "" "" "SAYS;PARTS")
  list(APPEND ${build} "${project}")
  set(${build} "${${build}}" PARENT_SCOPE)
  string(MD5 key "${build}/${project}")
  set(says_${key} "${expected_SAYS}" PARENT_SCOPE)
  set(parts_${key} "${expected_PARTS}" PARENT_SCOPE)
endfunction()

# A Linux program linked against Debian 12's libraries, and a tarball's,
# linked on Debian 11 with GCC's C++ runtime in it.
expect(linux "The GNU C Library's start-up files" SAYS "unlimited permission to link"
       PARTS Scrt1.o crti.o crtn.o)
expect(linux "GCC's runtime libraries" SAYS "GCC RUNTIME LIBRARY EXCEPTION" PARTS crtbeginS.o crtendS.o)
expect(tarball "The GNU C Library's start-up files" SAYS "unlimited permission to link"
       PARTS Scrt1.o crti.o crtn.o libc_nonshared.a)
expect(tarball "GCC's runtime libraries" SAYS "GCC RUNTIME LIBRARY EXCEPTION"
       PARTS crtbeginS.o crtendS.o libstdc++.a)

expect(windows "GCC's runtime libraries" SAYS "GCC RUNTIME LIBRARY EXCEPTION"
       PARTS crtbegin.o crtend.o libgcc.a libgcc_eh.a libstdc++.a)
expect(windows "The MinGW-w64 runtime's public-domain files" SAYS "placed in the Public Domain"
       PARTS crt2.o libmingw32.a "libmingwex.a(fopen64.o)" "libmingwex.a(wctype.o)"
             "libmsvcrt.a(mbrtowc.o)" "libmsvcrt.a(__p__fmode.o)")
expect(windows "The MinGW-w64 runtime and import libraries" SAYS "Servicemarks"
       PARTS libkernel32.a "libmsvcrt.a(acrt_iob_func.o)" "libmsvcrt.a(rand_s.o)")
expect(windows "gdtoa, in the MinGW-w64 runtime" SAYS "name of Lucent or any of its entities"
       PARTS "libmingwex.a(gdtoa.o)" "libmingwex.a(misc.o)" "libmingwex.a(strtof.o)")
expect(windows "gdtoa's files under David M. Gay's own notice" SAYS "his current or former employers"
       PARTS "libmingwex.a(strtodnrp.o)")
expect(windows "Keith Marshall's files in the MinGW-w64 runtime"
       SAYS "without restriction of copyright"
       PARTS "libmingwex.a(mingw_vsnprintf.o)" "libmingwex.a(mingw_vsprintf.o)")
expect(windows "mingw_pformat, the MinGW-w64 runtime's printf core"
       SAYS "without restriction of copyright" "name of Lucent or any of its entities"
       PARTS "libmingwex.a(mingw_pformat.o)")

# A map with parts of the program's own, shared libraries, a toolchain that
# the table doesn't know, under a path with a space, and the layouts of
# GNU ld's lines.
expect(fixture "The GNU C Library's start-up files" PARTS Scrt1.o "libc_nonshared.a(atexit.oS)")
expect(fixture "GCC's runtime libraries" PARTS "libgcc.a(_divdi3.o)")
expect(fixture "gdtoa's files under David M. Gay's own notice" PARTS "libmingwex.a(strtodnrp.o)")
expect(fixture "Parts whose licence is not known here" SAYS "not given here"
       PARTS crt0.o "libunwind.a(UnwindLevel1.o)")
set(fixture_absent main.cpp generated.o libstdc++.so libc.so.6 objects.a)

if(NOT DEFINED ${build})
  message(FATAL_ERROR "nothing is expected of the build ${build}")
endif()
if(map)
  execute_process(COMMAND ${CMAKE_COMMAND} -Dmap=${map} -Dnotices=${notices} -Dtitle=posneg
                          -Dbuild_dir=/build/posneg -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/scripts/write_notices.cmake
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "making NOTICES from ${map} failed")
  endif()
endif()
if(NOT EXISTS "${notices}")
  message(FATAL_ERROR "${notices} is missing")
endif()

set(faults "")
file(READ "${notices}" content)
if(content MATCHES "(^|\n);")
  list(APPEND faults "a line starts with a semicolon")
endif()
if(content MATCHES "[ \t](\n|$)")
  list(APPEND faults "a line ends in a blank")
endif()
foreach(absent IN LISTS ${build}_absent)
  string(FIND "${content}" "${absent}" found)
  if(found GREATER -1)
    list(APPEND faults "${absent} is listed")
  endif()
endforeach()

# Each section: its heading, the parts from "Linked in:" to a blank line
# (two blanks before an entry, four before its continuation), and its text.
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(sections "")
set(key "")
set(linked FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^== (.+) ==$")
    set(section "${CMAKE_MATCH_1}")
    list(APPEND sections "${section}")
    string(MD5 key "${build}/${section}")
    set(listed_${key} "")
    set(text_${key} "")
  elseif(NOT key)
  elseif(line STREQUAL "Linked in:")
    set(linked TRUE)
    set(archive "")
  elseif(NOT linked OR line STREQUAL "")
    set(linked FALSE)
    string(APPEND text_${key} " ${line}")
  elseif(line MATCHES "^  ([^ ]+): (.*)$")
    set(archive "${CMAKE_MATCH_1}")
    string(REPLACE " " ";" members "${CMAKE_MATCH_2}")
    list(TRANSFORM members REPLACE "^(.+)$" "${archive}(\\1)")
    list(APPEND listed_${key} ${archive} ${members})
  elseif(line MATCHES "^    (.+)$" AND archive)
    string(REPLACE " " ";" members "${CMAKE_MATCH_1}")
    list(TRANSFORM members REPLACE "^(.+)$" "${archive}(\\1)")
    list(APPEND listed_${key} ${members})
  elseif(line MATCHES "^  ([^ ].*)$")
    set(archive "")
    string(REPLACE " " ";" objects "${CMAKE_MATCH_1}")
    list(APPEND listed_${key} ${objects})
  else()
    list(APPEND faults "a line among the parts under ${section}: \"${line}\"")
  endif()
endforeach()

set(shown "${sections}")
set(wanted "${${build}}")
list(SORT shown)
list(SORT wanted)
if(NOT shown STREQUAL wanted)
  list(APPEND faults "the projects are [${sections}], not [${${build}}]")
endif()
foreach(project IN LISTS ${build})
  string(MD5 key "${build}/${project}")
  foreach(part IN LISTS parts_${key})
    if(NOT part IN_LIST listed_${key})
      list(APPEND faults "${part} is not listed under ${project}")
    endif()
  endforeach()
  foreach(phrase IN LISTS says_${key})
    string(FIND "${text_${key}}" "${phrase}" found)
    if(found EQUAL -1)
      list(APPEND faults "the text under ${project} lacks \"${phrase}\"")
    endif()
  endforeach()
endforeach()

posneg_notices_complete("${notices}" complete)
if("Parts whose licence is not known here" IN_LIST ${build})
  set(want_complete FALSE)
else()
  set(want_complete TRUE)
endif()
if(NOT complete STREQUAL want_complete)
  list(APPEND faults "posneg_notices_complete() gives ${complete}")
endif()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "${notices}:\n  ${faults}")
endif()
