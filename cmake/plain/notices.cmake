# The notices of what a program takes in from the toolchain's libraries when
# it is linked, made from GNU ld's map of the link: every object file and
# archive member that the map names is put under the project that claims it
# in the table, cmake/notices/projects.txt, with that project's licence and
# text. Our own code, since no tool of the field reads a linker's map for
# licences, and the plain build needs CMake alone.
#
# Gives posneg_notices(), which cmake/scripts/write_notices.cmake runs,
# posneg_notices_linked() and posneg_notices_of(), which the SBOMs read too,
# posneg_notices_inputs(), posneg_notices_complete() and
# posneg_notices_owner().
include_guard(GLOBAL)
cmake_policy(VERSION 3.18...3.25) # the plain build runs it too
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)

# The table, cmake/notices/projects.txt, read once: its projects are
# records notice_project ID (NAME, LICENCE, SPDX, TEXT), ID counting from
# 0 in the table's order, and each part it claims, an object file or
# ARCHIVE(MEMBER), is a record notice_claim PART (PROJECT, its project's ID).
function(notices_read_table)
  set(table ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/projects.txt)
  file(STRINGS ${table} lines)
  set(id -1)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(Name|Licence|SPDX|Text|Claims): (.*)$")
      set(field ${CMAKE_MATCH_1})
      if(field STREQUAL "Name")
        math(EXPR id "${id} + 1")
      endif()
      set(${field}_${id} "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^ +(.*)$" AND id GREATER -1)
      string(APPEND ${field}_${id} " ${CMAKE_MATCH_1}")
    elseif(NOT line MATCHES "^(#.*)?$")
      message(FATAL_ERROR "${table}: not a line of the table: ${line}")
    endif()
  endforeach()
  foreach(project RANGE ${id})
    set(name "${Name_${project}}")
    string(REGEX MATCHALL "[^ ]+" texts "${Text_${project}}")
    foreach(text IN LISTS texts)
      if(NOT EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${text})
        message(FATAL_ERROR "cmake/notices/${text}, the text of ${name}, is missing")
      endif()
    endforeach()
    posneg_record(notice_project ${project} "NAME;LICENCE;SPDX" "TEXT" NAME "${name}"
                  LICENCE "${Licence_${project}}" SPDX "${SPDX_${project}}" TEXT ${texts})
    # An archive's members, ARCHIVE(MEMBER MEMBER...), each as ARCHIVE(MEMBER).
    set(claims "${Claims_${project}}")
    while(claims MATCHES "([^ ()]+)\\(([^ ()]+) +([^()]*)\\)")
      string(REPLACE "${CMAKE_MATCH_0}" "${CMAKE_MATCH_1}(${CMAKE_MATCH_2}) ${CMAKE_MATCH_1}(${CMAKE_MATCH_3})"
             claims "${claims}")
    endwhile()
    string(REGEX MATCHALL "[^ ]+" claims "${claims}")
    foreach(claim IN LISTS claims)
      if(NOT claim MATCHES "^[^ ()]+(\\([^ ()]+\\))?$")
        message(FATAL_ERROR "${table}: \"${claim}\" in \"${name}\" is neither a file nor an archive's member")
      endif()
      posneg_record(notice_claim ${claim} "PROJECT" "" PROJECT ${project}) # refuses a part claimed twice
    endforeach()
  endforeach()
endfunction()
notices_read_table()

# Sets out_var to the ID of the project that claims part, an object file
# or ARCHIVE(MEMBER) (a member no project names is its archive's), or to "".
function(posneg_notices_owner part out_var)
  posneg_record_field(notice_claim ${part} project owner)
  if("${owner}" STREQUAL "" AND part MATCHES "^(.*)\\(")
    posneg_record_field(notice_claim ${CMAKE_MATCH_1} project owner)
  endif()
  set(${out_var} "${owner}" PARENT_SCOPE)
endfunction()

# Appends to text_var the parts, one object file line and one line an
# archive with its members, wrapped.
function(notices_list_parts parts text_var)
  # Sorted whole, an archive's members stand together, in order.
  list(SORT parts)
  set(objects ${parts})
  list(FILTER objects EXCLUDE REGEX "\\(")
  list(FILTER parts INCLUDE REGEX "\\(")
  list(JOIN objects " " lines)
  set(archive "")
  foreach(part IN LISTS parts)
    string(REGEX MATCH "^(.*)\\((.*)\\)$" unused "${part}")
    if(CMAKE_MATCH_1 STREQUAL archive)
      string(APPEND lines " ${CMAKE_MATCH_2}")
    else()
      set(archive "${CMAKE_MATCH_1}")
      list(APPEND lines "${archive}: ${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(text "${${text_var}}Linked in:\n")
  foreach(line IN LISTS lines)
    # Wrapped at 76 columns; a continued line is indented further.
    string(REPLACE " " ";" words "${line}")
    list(POP_FRONT words row)
    set(row "  ${row}")
    foreach(word IN LISTS words)
      string(LENGTH "${row} ${word}" width)
      if(width GREATER 76)
        string(APPEND text "${row}\n")
        set(row "    ${word}")
      else()
        string(APPEND row " ${word}")
      endif()
    endforeach()
    string(APPEND text "${row}\n")
  endforeach()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets out_var to the parts of other projects that the link put into the
# program, as map_file, GNU ld's map, names them: an item a part,
# ID|PART|FILE, where ID is the project of the table that claims it ("" for
# none), PART an object file or ARCHIVE(MEMBER), and FILE the file it came
# from. The parts made in build_dir, or named by a relative path, are the
# program's own. NOTICES and the SBOMs both read this one list.
function(posneg_notices_linked map_file build_dir out_var)
  if(build_dir)
    get_filename_component(build_dir "${build_dir}" ABSOLUTE)
  endif()
  # The archive members are listed at column 0 in their own section, each
  # with the file that needed it after blanks or on the next line; the
  # object files are LOADed in the memory map.
  set(other_sections "As-needed library included|Discarded input sections|Memory Configuration"
                     "Allocating common symbols|Linker script and memory map|Merging program properties")
  list(JOIN other_sections "|" other_sections)
  file(STRINGS "${map_file}" lines REGEX "^[^ ]")
  set(in_members FALSE)
  set(linked "")
  foreach(line IN LISTS lines)
    set(path "")
    if(line MATCHES "^Archive member included")
      set(in_members TRUE)
    elseif(line MATCHES "^(${other_sections})")
      set(in_members FALSE)
    elseif(in_members AND line MATCHES "^([^(]+\\([^)]+\\))")
      set(path "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^LOAD .*(\\.(a|lib|dll)|\\.so(\\.[0-9]+)*)$")
      # A static library's parts are its members, a shared one's stay
      # outside the program.
    elseif(line MATCHES "^LOAD (.+)$")
      set(path "${CMAKE_MATCH_1}")
    endif()
    if(NOT IS_ABSOLUTE "${path}")
      continue()
    endif()
    get_filename_component(path "${path}" ABSOLUTE) # .. and . folded
    string(FIND "${path}" "${build_dir}/" in_build)
    if(build_dir AND in_build EQUAL 0)
      continue()
    endif()
    # An object file, or an archive's member, FILE(MEMBER), its member
    # named without automake's prefix (lib64_libmingwex_a-).
    string(REGEX REPLACE "\\([A-Za-z0-9_]+_a-(.+)\\)$" "(\\1)" path "${path}")
    string(REGEX MATCH "^(.*/([^/(]+))(\\(.*\\))?$" unused "${path}")
    set(file "${CMAKE_MATCH_1}")
    set(part "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    posneg_notices_owner("${part}" owner)
    list(APPEND linked "${owner}|${part}|${file}")
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out_var} "${linked}" PARENT_SCOPE)
endfunction()

# Sets out_var to the parts that the project id claims ("" for those that
# no project claims) in linked, as posneg_notices_linked() gives it.
function(posneg_notices_of linked id out_var)
  list(FILTER linked INCLUDE REGEX "^${id}\\|")
  list(TRANSFORM linked REPLACE "^[^|]*\\|([^|]*)\\|.*$" "\\1")
  list(REMOVE_DUPLICATES linked)
  set(${out_var} "${linked}" PARENT_SCOPE)
endfunction()

# Writes out_file for the program linked with map_file, GNU ld's map. Every
# part that no project claims is listed under a heading of its own, which
# posneg_notices_complete() finds: a toolchain other than Debian's has
# other libraries, and its build must not fail for that.
function(posneg_notices map_file title build_dir out_file)
  posneg_notices_linked("${map_file}" "${build_dir}" linked)
  get_property(projects GLOBAL PROPERTY notice_projects)

  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE own)
  set(text "${title}\n\nposneg itself is under the ${own} licence, in LICENSE. Linking puts the parts\n")
  string(APPEND text "below of other projects into the program, each under its own licence.\n")
  foreach(id IN LISTS projects)
    posneg_notices_of("${linked}" ${id} parts)
    if(NOT parts)
      continue()
    endif()
    posneg_record_fields(notice_project ${id} project_ name licence text)
    string(APPEND text "\n\n== ${project_name} ==\nLicence: ${project_licence}\n")
    notices_list_parts("${parts}" text)
    foreach(text_file IN LISTS project_text)
      file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${text_file} licence_text)
      string(STRIP "${licence_text}" licence_text)
      string(APPEND text "\n${licence_text}\n")
    endforeach()
  endforeach()
  posneg_notices_of("${linked}" "" unknown)
  if(unknown OR NOT linked)
    string(APPEND text "\n\n== Parts whose licence is not known here ==\n")
    if(NOT linked)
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

# Sets out_var to the files that notices are made from: this one, LICENSE,
# and cmake/notices/, the table and the texts.
function(posneg_notices_inputs out_var)
  file(GLOB texts ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/*)
  set(${out_var} ${CMAKE_CURRENT_FUNCTION_LIST_FILE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE ${texts}
      PARENT_SCOPE)
endfunction()

# Sets out_var to TRUE when notices_file names a licence for every part of
# the program, as a release needs; else to FALSE.
function(posneg_notices_complete notices_file out_var)
  set(${out_var} FALSE PARENT_SCOPE)
  if(EXISTS "${notices_file}")
    file(STRINGS "${notices_file}" unknown REGEX "^== Parts whose licence is not known here ==$")
    if(NOT unknown)
      set(${out_var} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()
