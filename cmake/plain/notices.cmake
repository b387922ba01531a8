# The notices of what a program takes in from the toolchain's libraries when
# it is linked, made from GNU ld's map of the link: every object file and
# archive member that the map names is put under the project that claims it
# in the table, cmake/notices/projects.txt, with that project's licence and
# text. Our own code, since no tool of the field reads a linker's map for
# licences, and the plain build needs CMake alone.
#
# Gives posneg_notices(), which cmake/scripts/write_notices.cmake runs,
# posneg_notices_inputs(), posneg_notices_complete() and
# posneg_notices_owner().
include_guard(GLOBAL)
cmake_policy(VERSION 3.18...3.25) # the plain build runs it too
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)

# The table, cmake/notices/projects.txt, read once: its projects are
# records notice_project ID (NAME, LICENCE, SPDX, TEXT), ID counting from
# 0 in the table's order, and each part it claims, an object file or
# ARCHIVE(MEMBER), names its project's ID in notice_claim_PART.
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
    set(group "[^ ()]+\\([^()]*\\)|[^ ()]+") # a part, or an archive with its members
    string(REGEX MATCHALL "${group}" groups "${Claims_${project}}")
    string(REGEX REPLACE "${group}| " "" rest "${Claims_${project}}")
    if(rest)
      message(FATAL_ERROR "${table}: members without an archive in \"${name}\"")
    endif()
    foreach(group IN LISTS groups)
      set(claims ${group})
      if(group MATCHES "^(.+)\\((.*)\\)$")
        set(archive "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "[^ ]+" claims "${CMAKE_MATCH_2}")
        list(TRANSFORM claims PREPEND "${archive}(")
        list(TRANSFORM claims APPEND ")")
      endif()
      foreach(claim IN LISTS claims)
        get_property(owner GLOBAL PROPERTY notice_claim_${claim})
        if(NOT "${owner}" STREQUAL "")
          get_property(owner_name GLOBAL PROPERTY notice_project_${owner}_name)
          message(FATAL_ERROR "${table}: ${claim} is claimed by both \"${owner_name}\" and \"${name}\"")
        endif()
        set_property(GLOBAL PROPERTY notice_claim_${claim} ${project})
      endforeach()
    endforeach()
  endforeach()
endfunction()
notices_read_table()

# Sets out_var to the ID of the project that claims part, an object file
# or ARCHIVE(MEMBER) (a member no project names is its archive's), or to "".
function(posneg_notices_owner part out_var)
  get_property(owner GLOBAL PROPERTY notice_claim_${part})
  if("${owner}" STREQUAL "" AND part MATCHES "^(.*)\\(")
    get_property(owner GLOBAL PROPERTY notice_claim_${CMAKE_MATCH_1})
  endif()
  set(${out_var} "${owner}" PARENT_SCOPE)
endfunction()

# Appends to text_var the parts, one object file line and one line an
# archive with its members, wrapped.
function(notices_list_parts parts text_var)
  # Sorted whole, an archive's members stand together, in order.
  set(objects ${parts})
  list(FILTER objects EXCLUDE REGEX "\\(")
  list(FILTER parts INCLUDE REGEX "\\(")
  list(SORT objects)
  list(SORT parts)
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
# project claims) and notices_all (every part that the map names).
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
    # An object file, or an archive's member: FILE(MEMBER).
    string(REGEX MATCH "^(.*/([^/(]+))(\\((.*)\\))?$" unused "${path}")
    set(file_name "${CMAKE_MATCH_2}")
    list(APPEND file_of_${file_name} "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_3)
      set(file_name "${file_name}(${CMAKE_MATCH_4})")
      string(REGEX REPLACE "\\([A-Za-z0-9_]+_a-(.+)\\)$" "(\\1)" file_name "${file_name}")
    endif()
    list(APPEND parts "${file_name}")
  endforeach()
  list(REMOVE_DUPLICATES parts)

  get_property(projects GLOBAL PROPERTY notice_projects)
  set(unknown "")
  foreach(part IN LISTS parts)
    posneg_notices_owner("${part}" owner)
    if("${owner}" STREQUAL "")
      list(APPEND unknown "${part}")
    else()
      list(APPEND parts_${owner} "${part}")
      string(REGEX REPLACE "\\(.*" "" name "${part}")
      list(APPEND files_${owner} ${file_of_${name}})
    endif()
  endforeach()
  foreach(id IN LISTS projects)
    list(REMOVE_DUPLICATES files_${id})
    set(notices_parts_${id} "${parts_${id}}" PARENT_SCOPE)
    set(notices_files_${id} "${files_${id}}" PARENT_SCOPE)
  endforeach()
  set(notices_unknown "${unknown}" PARENT_SCOPE)
  set(notices_all "${parts}" PARENT_SCOPE)
endfunction()

# Writes out_file for the program linked with map_file, GNU ld's map. Every
# part that no project claims is listed under a heading of its own, which
# posneg_notices_complete() finds: a toolchain other than Debian's has
# other libraries, and its build must not fail for that.
function(posneg_notices map_file title build_dir out_file)
  notices_claimed("${map_file}" "${build_dir}")
  get_property(projects GLOBAL PROPERTY notice_projects)

  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE own)
  set(text "${title}\n\nposneg itself is under the ${own} licence, in LICENSE. Linking puts the parts\n")
  string(APPEND text "below of other projects into the program, each under its own licence.\n")
  foreach(id IN LISTS projects)
    if(NOT notices_parts_${id})
      continue()
    endif()
    posneg_record_fields(notice_project ${id} project_ name licence text)
    string(APPEND text "\n\n== ${project_name} ==\nLicence: ${project_licence}\n")
    notices_list_parts("${notices_parts_${id}}" text)
    foreach(text_file IN LISTS project_text)
      file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${text_file} licence_text)
      string(STRIP "${licence_text}" licence_text)
      string(APPEND text "\n${licence_text}\n")
    endforeach()
  endforeach()
  if(notices_unknown OR NOT notices_all)
    string(APPEND text "\n\n== Parts whose licence is not known here ==\n")
    if(NOT notices_all)
      string(APPEND text "The linker's map names no part of other projects: it may not be GNU ld's.\n")
    else()
      string(APPEND text
        "The link took these parts from libraries that posneg's list of notices\n"
        "does not know, such as a sanitizer's runtime or another toolchain's\n"
        "libraries: their licences are their own, and are not given here.\n")
      notices_list_parts("${notices_unknown}" text)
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
  set(complete FALSE)
  if(EXISTS "${notices_file}")
    file(STRINGS "${notices_file}" unknown REGEX "^== Parts whose licence is not known here ==$")
    if(NOT unknown)
      set(complete TRUE)
    endif()
  endif()
  set(${out_var} ${complete} PARENT_SCOPE)
endfunction()
