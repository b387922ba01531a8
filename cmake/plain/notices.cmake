# The notices of what a program takes in from the toolchain's libraries when
# it is linked, made from GNU ld's map of the link: every object file and
# archive member that the map names is put under the project that claims it
# below, with that project's licence and text.
#
# Gives posneg_notices(), which cmake/scripts/write_notices.cmake runs,
# posneg_notices_inputs() and posneg_notices_complete().
include_guard(GLOBAL)
cmake_policy(VERSION 3.18...3.25) # the plain build runs it too
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)

# The table: one call a project. CLAIMS names object files (crt2.o), whole
# archives (libgcc.a: every member that no project names), and archive
# members, listed in parentheses after their archive. A member is named as
# its object file; automake's prefix (lib64_libmingwex_a-) is left off.
# A part claimed twice is an error in the table.
set_property(GLOBAL PROPERTY notice_projects "")
set_property(GLOBAL PROPERTY notice_claims "")
set_property(GLOBAL PROPERTY notice_claim_owners "")

function(notice_project)
  cmake_parse_arguments(PARSE_ARGV 0 project "" "NAME;LICENCE;SPDX" "TEXT;CLAIMS")
  get_property(projects GLOBAL PROPERTY notice_projects)
  get_property(claims GLOBAL PROPERTY notice_claims)
  get_property(owners GLOBAL PROPERTY notice_claim_owners)
  list(LENGTH projects id)
  foreach(text IN LISTS project_TEXT)
    if(NOT EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${text})
      message(FATAL_ERROR "cmake/notices/${text}, the text of ${project_NAME}, is missing")
    endif()
  endforeach()

  # CMake passes the parentheses as words of their own.
  set(mine "")
  set(archive "")
  foreach(word IN LISTS project_CLAIMS)
    if(word STREQUAL "(")
      list(POP_BACK mine archive)
      if(NOT archive)
        message(FATAL_ERROR "cmake/plain/notices.cmake: members without an archive in \"${project_NAME}\"")
      endif()
    elseif(word STREQUAL ")")
      set(archive "")
    elseif(archive)
      list(APPEND mine "${archive}(${word})")
    else()
      list(APPEND mine "${word}")
    endif()
  endforeach()

  foreach(claim IN LISTS mine)
    list(FIND claims "${claim}" found)
    if(found GREATER -1)
      list(GET owners ${found} owner)
      get_property(owner_name GLOBAL PROPERTY notice_project_${owner}_name)
      message(FATAL_ERROR "cmake/plain/notices.cmake: ${claim} is claimed by both "
                          "\"${owner_name}\" and \"${project_NAME}\"")
    endif()
    list(APPEND claims "${claim}")
    list(APPEND owners ${id})
  endforeach()
  set_property(GLOBAL PROPERTY notice_claims "${claims}")
  set_property(GLOBAL PROPERTY notice_claim_owners "${owners}")
  posneg_record(notice_project ${id} "NAME;LICENCE;SPDX" "TEXT" NAME "${project_NAME}" LICENCE "${project_LICENCE}"
                SPDX "${project_SPDX}" TEXT ${project_TEXT})
endfunction()

# The licences are as Debian's copyright files of glibc, GCC and mingw-w64
# give them (/usr/share/doc/mingw-w64-common/copyright: its last stanza that
# names a file is the one that counts). SPDX is the licence as an SPDX
# expression, for the SBOMs; a licence that the SPDX list lacks is a
# LicenseRef- of this project's, whose text is the project's TEXT.
notice_project(NAME "The GNU C Library's start-up files"
  LICENCE "LGPL-2.1-or-later with the exception for start-up files"
  SPDX "LGPL-2.1-or-later WITH GCC-exception-2.0-note"
  TEXT glibc-startup.txt
  CLAIMS crt1.o Scrt1.o crti.o crtn.o libc_nonshared.a)

notice_project(NAME "GCC's runtime libraries"
  LICENCE "GPL-3.0-or-later with the GCC Runtime Library Exception 3.1"
  SPDX "GPL-3.0-or-later WITH GCC-exception-3.1"
  TEXT gcc-runtime.txt
  CLAIMS crtbegin.o crtbeginS.o crtbeginT.o crtend.o crtendS.o
         libgcc.a libgcc_eh.a libstdc++.a libsupc++.a)

# MinGW-w64's libraries mix notices. libmingw32.a is built from
# mingw-w64-crt/crt/*, as crt2.o is, which is public domain, and so are
# misc/* and the stdio files that the copyright file names. libmingwex.a's
# members are named one by one: one that no project names is not known
# here, rather than put under a licence that may not be its own.
notice_project(NAME "The MinGW-w64 runtime's public-domain files"
  LICENCE "public domain"
  SPDX "LicenseRef-mingw-w64-public-domain"
  TEXT mingw-w64-public-domain.txt
  CLAIMS crt2.o libmingw32.a
         libmingwex.a(btowc.o fopen64.o fseeko64.o ftello64.o lseek64.o mingw_matherr.o
                      strnlen.o wcsnlen.o wctob.o wctype.o)
         libmsvcrt.a(__p__acmdln.o __p__commode.o __p__fmode.o invalid_parameter_handler.o
                     mbrtowc.o wcrtomb.o))

notice_project(NAME "The MinGW-w64 runtime and import libraries"
  LICENCE "ZPL-2.1"
  SPDX "ZPL-2.1"
  TEXT mingw-w64.txt
  CLAIMS libkernel32.a libmsvcrt.a)

# libmingwex.a holds two strtof.o: gdtoa's, which defines __mingw_strtof
# (the one that libstdc++ calls), and stdio's strtof, which is public
# domain. The map names both alike; a program that took stdio's would need
# a look at the map's symbols.
notice_project(NAME "gdtoa, in the MinGW-w64 runtime"
  LICENCE "Lucent Technologies' permission notice"
  SPDX "dtoa"
  TEXT gdtoa.txt
  CLAIMS libmingwex.a(dmisc.o dtoa.o g__fmt.o g_dfmt.o g_ffmt.o g_xfmt.o gdtoa.o gethex.o
                      gmisc.o hd_init.o hexnan.o misc.o smisc.o strtodg.o strtof.o strtopx.o
                      sum.o ulp.o))

notice_project(NAME "gdtoa's files under David M. Gay's own notice"
  LICENCE "David M. Gay's permission notice"
  SPDX "LicenseRef-gdtoa-david-gay"
  TEXT gdtoa-david-gay.txt
  CLAIMS libmingwex.a(qnan.o strtodnrp.o))

notice_project(NAME "Keith Marshall's files in the MinGW-w64 runtime"
  LICENCE "Keith Marshall's: free software, without restriction of copyright"
  SPDX "LicenseRef-keith-marshall"
  TEXT keith-marshall.txt
  CLAIMS libmingwex.a(basename.o dirname.o mingw_fprintf.o mingw_printf.o mingw_snprintf.o
                      mingw_sprintf.o mingw_vfprintf.o mingw_vprintf.o mingw_vsnprintf.o
                      mingw_vsprintf.o))

# Keith Marshall's too, but its formatting of floating-point numbers is
# modelled on gdtoa's code, under Lucent's notice.
notice_project(NAME "mingw_pformat, the MinGW-w64 runtime's printf core"
  LICENCE "Keith Marshall's, and Lucent Technologies' permission notice"
  SPDX "LicenseRef-keith-marshall AND dtoa"
  TEXT keith-marshall.txt gdtoa.txt
  CLAIMS libmingwex.a(mingw_pformat.o))

# Appends to text_var the parts, one object file line and one line an
# archive with its members, wrapped.
function(notices_list_parts parts text_var)
  set(objects "")
  set(archives "")
  foreach(part IN LISTS parts)
    if(part MATCHES "^(.*)\\((.*)\\)$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
      list(APPEND archives "${CMAKE_MATCH_1}")
      list(APPEND members_${key} "${CMAKE_MATCH_2}")
    else()
      list(APPEND objects "${part}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES archives)
  list(SORT archives)
  set(lines "")
  if(objects)
    list(SORT objects)
    list(JOIN objects " " line)
    list(APPEND lines "${line}")
  endif()
  foreach(archive IN LISTS archives)
    string(MAKE_C_IDENTIFIER "${archive}" key)
    list(SORT members_${key})
    list(JOIN members_${key} " " line)
    list(APPEND lines "${archive}: ${line}")
  endforeach()
  set(text "${${text_var}}Linked in:\n")
  foreach(line IN LISTS lines)
    # Wrapped at 76 columns; a continued line is indented further.
    string(REPLACE " " ";" words "${line}")
    list(POP_FRONT words out)
    string(LENGTH "  ${out}" width)
    foreach(word IN LISTS words)
      string(LENGTH "${word}" length)
      math(EXPR width "${width} + 1 + ${length}")
      if(width GREATER 76)
        string(APPEND out "\n    ${word}")
        math(EXPR width "4 + ${length}")
      else()
        string(APPEND out " ${word}")
      endif()
    endforeach()
    string(APPEND text "  ${out}\n")
  endforeach()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Reads map_file, GNU ld's map, for the parts of other projects that the
# link put into the program, and sets in the caller's scope, for every
# project of the table, notices_parts_ID (its parts: object files, and
# archive members as ARCHIVE(MEMBER)) and notices_files_ID (the files they
# came from, as the map names them); and notices_unknown (the parts that no
# project claims) and notices_any (whether the map names any part).
function(notices_claimed map_file build_dir)
  # The archive members are listed at column 0 in their own section, each
  # with the file that needed it after blanks or on the next line; the
  # object files are LOADed in the memory map.
  set(other_sections "As-needed library included|Discarded input sections|Memory Configuration"
                     "Allocating common symbols|Linker script and memory map|Merging program properties")
  list(JOIN other_sections "|" other_sections)
  file(STRINGS "${map_file}" lines REGEX "^[^ ]")
  set(paths "")
  set(in_members FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Archive member included")
      set(in_members TRUE)
    elseif(line MATCHES "^(${other_sections})")
      set(in_members FALSE)
    elseif(in_members AND line MATCHES "^([^(]+\\([^)]+\\))")
      list(APPEND paths "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^LOAD (.+)$")
      # Libraries: a static one's parts are its members, a shared one's
      # stay outside the program.
      set(loaded "${CMAKE_MATCH_1}")
      if(NOT loaded MATCHES "\\.(a|lib|dll)$|\\.so(\\.[0-9]+)*$")
        list(APPEND paths "${loaded}")
      endif()
    endif()
  endforeach()

  if(build_dir)
    get_filename_component(build_dir "${build_dir}" ABSOLUTE)
  endif()
  set(parts "")
  foreach(path IN LISTS paths)
    if(NOT IS_ABSOLUTE "${path}")
      continue()
    endif()
    get_filename_component(path "${path}" ABSOLUTE) # .. and . folded
    string(FIND "${path}" "${build_dir}/" in_build)
    if(build_dir AND in_build EQUAL 0)
      continue()
    endif()
    if(path MATCHES "^(.*)\\(([^)]*)\\)$")
      set(member "${CMAKE_MATCH_2}")
      set(archive_file "${CMAKE_MATCH_1}")
      get_filename_component(archive "${archive_file}" NAME)
      if(member MATCHES "^[A-Za-z0-9_]+_a-(.+)$")
        set(member "${CMAKE_MATCH_1}")
      endif()
      list(APPEND parts "${archive}(${member})")
      list(APPEND file_of_${archive} "${archive_file}")
    else()
      get_filename_component(object "${path}" NAME)
      list(APPEND parts "${object}")
      list(APPEND file_of_${object} "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES parts)

  get_property(projects GLOBAL PROPERTY notice_projects)
  get_property(claims GLOBAL PROPERTY notice_claims)
  get_property(owners GLOBAL PROPERTY notice_claim_owners)
  foreach(id IN LISTS projects)
    set(parts_${id} "")
  endforeach()
  set(unknown "")
  foreach(part IN LISTS parts)
    list(FIND claims "${part}" found)
    if(found EQUAL -1 AND part MATCHES "^(.*)\\(")
      list(FIND claims "${CMAKE_MATCH_1}" found)
    endif()
    if(found EQUAL -1)
      list(APPEND unknown "${part}")
    else()
      list(GET owners ${found} owner)
      list(APPEND parts_${owner} "${part}")
      string(REGEX REPLACE "\\(.*" "" name "${part}")
      list(APPEND files_${owner} ${file_of_${name}})
    endif()
  endforeach()
  foreach(id IN LISTS projects)
    if(files_${id})
      list(REMOVE_DUPLICATES files_${id})
    endif()
    set(notices_parts_${id} "${parts_${id}}" PARENT_SCOPE)
    set(notices_files_${id} "${files_${id}}" PARENT_SCOPE)
  endforeach()
  set(notices_unknown "${unknown}" PARENT_SCOPE)
  set(any FALSE)
  if(parts)
    set(any TRUE)
  endif()
  set(notices_any ${any} PARENT_SCOPE)
endfunction()

# Writes out_file for the program linked with map_file, GNU ld's map. Every
# part that no project claims is listed under a heading of its own, which
# posneg_notices_complete() finds: a toolchain other than Debian's has
# other libraries, and its build must not fail for that.
function(posneg_notices map_file title build_dir out_file)
  notices_claimed("${map_file}" "${build_dir}")
  get_property(projects GLOBAL PROPERTY notice_projects)
  set(unknown "${notices_unknown}")
  set(parts ${notices_any})
  foreach(id IN LISTS projects)
    set(parts_${id} "${notices_parts_${id}}")
  endforeach()

  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE own)
  set(text "${title}\n\nposneg itself is under the ${own} licence, in LICENSE. Linking puts the parts\n")
  string(APPEND text "below of other projects into the program, each under its own licence.\n")
  foreach(id IN LISTS projects)
    if(NOT parts_${id})
      continue()
    endif()
    get_property(name GLOBAL PROPERTY notice_project_${id}_name)
    get_property(licence GLOBAL PROPERTY notice_project_${id}_licence)
    get_property(texts GLOBAL PROPERTY notice_project_${id}_text)
    string(APPEND text "\n\n== ${name} ==\nLicence: ${licence}\n")
    notices_list_parts("${parts_${id}}" text)
    foreach(text_file IN LISTS texts)
      file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${text_file} licence_text)
      string(STRIP "${licence_text}" licence_text)
      string(APPEND text "\n${licence_text}\n")
    endforeach()
  endforeach()
  if(unknown OR NOT parts)
    string(APPEND text "\n\n== Parts whose licence is not known here ==\n")
    if(NOT parts)
      string(APPEND text "The linker's map names no part of other projects: it may not be GNU ld's.\n")
    else()
      string(APPEND text
        "The link took these parts from libraries that posneg's list of notices\n"
        "does not know, such as a sanitizer's runtime or another toolchain's\n"
        "libraries: their licences are their own, and are not given here.\n")
      notices_list_parts("${unknown}" text)
    endif()
  endif()
  file(WRITE "${out_file}" "${text}")
endfunction()

# Sets out_var to the files that notices are made from: this one, LICENSE
# and the texts.
function(posneg_notices_inputs out_var)
  set(inputs ${CMAKE_CURRENT_FUNCTION_LIST_FILE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE)
  get_property(projects GLOBAL PROPERTY notice_projects)
  foreach(id IN LISTS projects)
    get_property(texts GLOBAL PROPERTY notice_project_${id}_text)
    list(TRANSFORM texts PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/)
    list(APPEND inputs ${texts})
  endforeach()
  list(REMOVE_DUPLICATES inputs)
  set(${out_var} "${inputs}" PARENT_SCOPE)
endfunction()

# Sets out_var to TRUE when notices_file names a licence for every part of
# the program, as a release needs; else to FALSE.
function(posneg_notices_complete notices_file out_var)
  set(complete FALSE)
  if(EXISTS "${notices_file}")
    file(STRINGS "${notices_file}" unknown REGEX "^== Parts whose licence is not known here ==$")
    if(NOT unknown)
      set(complete TRUE)
    endif()
  endif()
  set(${out_var} ${complete} PARENT_SCOPE)
endfunction()
