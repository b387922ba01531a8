# What every format's function does with its file (posneg_format_file()),
# and the SBOM of a file with a program.
#
#   posneg_format_file(word target [BUILD build] [FOR what TOOLS tool... PACKAGES package...]
#                      [PACKED file] [AFTER file...] [COMMENT text] [MADE_OF file...]
#                      STEP NAME value... [FIELDS FIELD value...] [FILE_VAR var])
#
# Where the tools are found, TOOLS and those that the format's UNPACK and
# LIST run, it names the file (its architecture from the row's triplet),
# adds the format's step, run with STEP's inputs and OUT (PACKED, where
# another step takes the file from there), after what makes BUILD's
# program, records the file with its format's fields, BUILD's and FIELDS,
# and, where it holds a program, adds its SBOM. In the values, {file},
# {folder}, {stem} and {arch} stand for the file's. Sets FILE_VAR to the
# file, in release_dist, or "" where its tools are missing.
#
# The SBOM, FILE.cdx.json, is made of its program and the program's link
# map, as its NOTICES are, with the packages of the Debian root that linked it.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/builds.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/sbom.cmake)

function(posneg_format_file word target)
  cmake_parse_arguments(PARSE_ARGV 2 format "" "BUILD;FOR;PACKED;COMMENT;FILE_VAR"
                        "TOOLS;PACKAGES;AFTER;MADE_OF;STEP;FIELDS")
  if(format_FILE_VAR)
    set(${format_FILE_VAR} "" PARENT_SCOPE)
  endif()
  # The tools that its record's UNPACK and LIST run: the first word of each
  # COMMAND but cmake's own, or the one that cmake -E chdir DIR runs.
  # The words are parted by line ends here, so that a match is one item.
  posneg_record_fields(posneg_format ${word} "" unpack list)
  string(REPLACE ";" "\n" commands "COMMAND;${unpack};COMMAND;${list}")
  set(chdir "([^\n]+\n-E\nchdir\n[^\n]+\n)?")
  string(REGEX MATCHALL "COMMAND\n${chdir}[^\n]+" tools "${commands}")
  list(TRANSFORM tools REPLACE "^COMMAND\n${chdir}" "")
  list(APPEND format_TOOLS ${tools})
  list(REMOVE_ITEM format_TOOLS ${CMAKE_COMMAND})
  if(format_TOOLS)
    posneg_find_tools(found FOR "${format_FOR}" TOOLS ${format_TOOLS} PACKAGES ${format_PACKAGES})
    if(NOT found)
      return()
    endif()
  endif()
  # No row's fields, for the release's own formats (target "").
  posneg_record_fields(posneg_target "${target}" "" platform triplet)
  posneg_format_name(${word} ${release_version} "${platform}" "${triplet}" file folder arch stem)
  set(path ${release_dist}/${file})
  if(NOT format_PACKED)
    set(format_PACKED ${path})
  endif()
  if(NOT format_COMMENT)
    set(format_COMMENT "Packing {file}")
  endif()
  foreach(part PACKED COMMENT AFTER STEP FIELDS)
    foreach(name file folder stem arch)
      string(REPLACE "{${name}}" "${${name}}" format_${part} "${format_${part}}")
    endforeach()
  endforeach()
  # The build's fields, for the tests and the SBOM.
  set(fields "")
  if(format_BUILD)
    posneg_record_field(posneg_build ${format_BUILD} after after)
    list(APPEND format_AFTER ${after})
    list(APPEND fields BUILD ${format_BUILD})
    foreach(field RUN BUILT_NOTICES NOTICES_BUILD MAP BUILD_DIR ROOT GLIBC)
      string(TOLOWER ${field} property)
      posneg_record_field(posneg_build ${format_BUILD} ${property} value)
      list(APPEND fields ${field} "${value}")
    endforeach()
  endif()
  posneg_step_command(${word} OUTPUT ${format_PACKED} AFTER ${format_AFTER} COMMENT "${format_COMMENT}"
                      ${format_STEP} OUT ${format_PACKED})
  # The format's fields, the entries and documents inside its one folder
  # where it holds one.
  posneg_record_field(posneg_format ${word} in_folder in_folder)
  set(inside PROGRAM NOTICES README CHANGELOG MAN EXAMPLE LICENSE ENTRIES TEXTS)
  foreach(field IN LISTS inside ITEMS UNPACK LIST PURL HARDENING CONTENTS MAINTAINER)
    string(TOLOWER ${field} property)
    posneg_record_field(posneg_format ${word} ${property} value)
    string(REPLACE "{version}" "${release_version}" value "${value}")
    if(in_folder AND value AND field IN_LIST inside)
      list(TRANSFORM value PREPEND ${stem}/)
    endif()
    list(APPEND fields ${field} ${value})
  endforeach()
  posneg_release_file(${file} KIND ${word} TARGET "${target}" PATH ${path} FOLDER ${folder} ARCH "${arch}"
                      MADE_OF ${format_MADE_OF} ${fields} ${format_FIELDS})
  # Its SBOM, of its program and the program's link map, with the packages
  # of the Debian root that linked it.
  posneg_record_fields(posneg_release_file ${file} "" unpack program map build_dir root glibc purl depends)
  if(program)
    # The root's Debian release ("" for this machine) by its code name, as purls name it.
    file(STRINGS ${root}/etc/os-release distro REGEX "^VERSION_CODENAME=")
    string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" distro "${distro}")
    posneg_notices_inputs(texts)
    posneg_step_command(sbom OUTPUT ${path}.cdx.json AFTER ${texts} COMMENT "Writing ${file}.cdx.json"
      FILE ${path} UNPACK "${unpack}" PURL "${purl}" ARCH "${arch}" DEPENDS "${depends}" ENTRY ${program}
      MAP ${map} BUILD_DIR ${build_dir} ADMINDIR ${root}/var/lib/dpkg DISTRO ${distro} GLIBC "${glibc}"
      OUT ${path}.cdx.json)
    posneg_release_file(${file}.cdx.json KIND sbom TARGET ${target} PATH ${path}.cdx.json ROOT "${root}"
                        CONTENTS none)
  endif()
  if(format_FILE_VAR)
    set(${format_FILE_VAR} ${file} PARENT_SCOPE)
  endif()
endfunction()
