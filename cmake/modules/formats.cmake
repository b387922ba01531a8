# The release's formats: one file each in cmake/formats/, WORD.cmake, which
# holds all that is that format's. This module loads every one of them and
# gives what they share.
#
#   posneg_format(word SCOPE target|release STEM template ENDING text [FOLDER template]
#                 [MADE_OF word...] [IN_FOLDER] [UNPACK command...] [LIST command...]
#                 [ENTRIES entry...] [TEXTS entry...] [PROGRAM entry] [NOTICES entry]
#                 [README entry] [CHANGELOG entry] [MAN entry] [EXAMPLE entry] [LICENSE entry]
#                 [PURL template] [HARDENING pe|elf] CONTENTS check...)
#       records a format. SCOPE: made for each row that names it, or once for
#       the release. The file is STEM and ENDING, and the tests unpack it
#       into the folder STEM (or FOLDER); the templates take {version},
#       {platform} and {arch}, and FOLDER {file}. MADE_OF: the formats whose
#       files it is made of, made before it; it is made only where they
#       are. IN_FOLDER: it holds the one folder STEM, and its entries and
#       documents are named inside it. UNPACK unpacks the file ({path} in
#       it, its folder {dir}, its name {name}) into the folder it runs in,
#       LIST lists its entries,
#       as ENTRIES (sorted; a folder's own ends in /) and TEXTS (text with
#       CR LF line ends) name them. PROGRAM ... LICENSE: where these stand
#       (a .gz one is gzipped). PURL: posneg's purl in its SBOM, with
#       {version}, {purl_version} (encoded) and {arch}. HARDENING: how
#       release.hardening reads its program. CONTENTS: the format's own
#       checks of release_contents.cmake (or none); what goes beside a
#       program, and the dates, are checked in every file.
#   posneg_format_field(word field out_var)
#   posneg_format_order(out_var)        every format, each after those it is made of
#   posneg_format_name(word version platform triplet file_var folder_var arch_var [stem_var])
#   posneg_format_entries(word version out_var)
#   posneg_format_file(word target ...) the shared steps of a format's function
#   posneg_release_file(file FIELD value...), posneg_release_field(file field out_var),
#   posneg_release_files(out_var), posneg_release_files_of(kinds target out_var)
#   posneg_write_release_records(file)
#   posneg_target_foreign_packages(target out_var)
#
# A format's file gives, for its WORD:
#   posneg_format_WORD(target SETTING value... MADE_OF file...)
#       at configure time, for a row (target "" for the release): the
#       commands that make its file, through posneg_format_file();
#       posneg_format_settings lists the settings it takes
#   posneg_pack_WORD(...)   the build-time step that makes the file (posneg_step())
#   posneg_arch_WORD(triplet out_var)   its architecture's name, where it has one
#   posneg_tests_WORD(file)             its own tests, where it has any
#   posneg_foreign_packages_WORD(target out_var)  Debian packages of another
#                                       architecture that it needs on this machine
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts_files.cmake)

# What the release passes to every format's function.
set(posneg_format_settings KIND VERSION EPOCH COMMIT DIST WORK SOURCE_DIR SOURCE SOURCE_ARCHIVE SOURCE_NAME
    HOMEPAGE MAINTAINER CORES WERROR AUTHENTICODE DEBIAN11_CACHE DEBIAN_MIRROR PLATFORM TRIPLET TOOLCHAIN RUNNER
    NOFORTIFY)

function(posneg_format word)
  cmake_parse_arguments(PARSE_ARGV 1 format "IN_FOLDER" "" "")
  posneg_record(posneg_format ${word}
    "SCOPE;STEM;ENDING;FOLDER;IN_FOLDER;PROGRAM;NOTICES;README;CHANGELOG;MAN;EXAMPLE;LICENSE;PURL;HARDENING"
    "MADE_OF;UNPACK;LIST;ENTRIES;TEXTS;CONTENTS" ${format_UNPARSED_ARGUMENTS} IN_FOLDER ${format_IN_FOLDER})
endfunction()

function(posneg_format_field word field out_var)
  posneg_record_field(posneg_format ${word} ${field} value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

function(posneg_format_order out_var)
  posneg_record_names(posneg_format left)
  list(SORT left)
  set(order "")
  while(left)
    set(before "${order}")
    foreach(word IN LISTS left)
      posneg_format_field(${word} made_of waits)
      list(REMOVE_ITEM waits ${order} "")
      if(NOT waits)
        list(APPEND order ${word})
      endif()
    endforeach()
    if(order STREQUAL before)
      message(FATAL_ERROR "The formats ${left} are made of each other, or of no format known")
    endif()
    list(REMOVE_ITEM left ${order})
  endwhile()
  set(${out_var} "${order}" PARENT_SCOPE)
endfunction()

function(posneg_format_name word version platform triplet file_var folder_var arch_var)
  set(arch "")
  if(COMMAND posneg_arch_${word})
    cmake_language(CALL posneg_arch_${word} "${triplet}" arch)
  endif()
  posneg_record_fields(posneg_format ${word} "" stem ending folder)
  if(NOT stem)
    message(FATAL_ERROR "No release format '${word}' is known (cmake/formats/${word}.cmake)")
  endif()
  foreach(part version platform arch)
    string(REPLACE "{${part}}" "${${part}}" stem "${stem}")
  endforeach()
  set(${file_var} ${stem}${ending} PARENT_SCOPE)
  string(REPLACE "{file}" "${stem}${ending}" folder "${folder}")
  if(NOT folder)
    set(folder ${stem})
  endif()
  set(${folder_var} ${folder} PARENT_SCOPE)
  set(${arch_var} "${arch}" PARENT_SCOPE)
  if(ARGV7)
    set(${ARGV7} ${stem} PARENT_SCOPE)
  endif()
endfunction()

function(posneg_format_entries word version out_var)
  posneg_format_field(${word} entries entries)
  string(REPLACE "{version}" "${version}" entries "${entries}")
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Records a release file and its fields: KIND (its format's word, or sbom
# or sums), TARGET, PATH, FOLDER (what it unpacks into, named as the file),
# ARCH, the fields of its format (posneg_format()), with IN_FOLDER's folder
# put before its entries and documents, and what its format's function
# tells of it:
#   RUN         how the tests run its program: nothing for directly, else a
#               command that takes the program after it
#   BUILT_NOTICES, NOTICES_BUILD
#               the NOTICES its build made, and that build's kind as
#               tests/scripts/check_notices.cmake names it
#   MAP, BUILD_DIR, ROOT, GLIBC
#               the program's link map, the folder it was built in as the
#               map names it, the Debian root that linked it ("" for this
#               machine), the oldest glibc it runs on where it needs one
#   DEPENDS     the command that prints its Debian Depends, for its SBOM
#   INSTALLED   a Linux program's install, for the files made of it
#   MADE_IN     the Debian root it was built in; ROOT_PACKAGES what that root was made with
#   SOURCE_RPM  the source RPM that it names as its source
#   SAME_PROGRAM the file whose program this one ships byte for byte
#   GUIDE       the guide as written for this release, which every file
#               built of this one ships as its README
#   MANIFEST    zip or msi, for a file that winget's and Scoop's manifests name
#   PRODUCT_CODE the MSI's ProductCode
# VERSION and EPOCH, the release's, are set for every file by posneg_release().
set(posneg_release_file_fields KIND TARGET PATH FOLDER ARCH IN_FOLDER PROGRAM NOTICES README CHANGELOG MAN EXAMPLE
    LICENSE PURL HARDENING BUILT_NOTICES NOTICES_BUILD MAP BUILD_DIR ROOT GLIBC INSTALLED MADE_IN SOURCE_RPM
    SAME_PROGRAM MANIFEST PRODUCT_CODE GUIDE VERSION EPOCH)
set(posneg_release_file_lists UNPACK LIST ENTRIES TEXTS CONTENTS RUN DEPENDS ROOT_PACKAGES)
function(posneg_release_file file)
  posneg_record(posneg_release_file ${file} "${posneg_release_file_fields}" "${posneg_release_file_lists}" ${ARGN})
endfunction()

function(posneg_release_field file field out_var)
  posneg_record_field(posneg_release_file ${file} ${field} value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets PREFIXfield to each field of a release file.
function(posneg_release_fields file prefix)
  foreach(field IN LISTS ARGN)
    posneg_record_field(posneg_release_file ${file} ${field} value)
    set(${prefix}${field} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

function(posneg_release_files out_var)
  posneg_record_names(posneg_release_file files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets out_var to the files of the formats kinds made for target or for
# the whole release; for target "", every one of them.
function(posneg_release_files_of kinds made_for out_var)
  posneg_release_files(files)
  set(found "")
  foreach(file IN LISTS files)
    posneg_release_fields(${file} "" kind target)
    if(kind IN_LIST kinds AND (target STREQUAL made_for OR NOT target OR NOT made_for))
      list(APPEND found ${file})
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Writes every release file's record into file, which the tests read: a
# line a field, FILE, FIELD and VALUE parted by tabs.
function(posneg_write_release_records file)
  posneg_release_files(files)
  set(text "")
  foreach(name IN LISTS files)
    foreach(field IN LISTS posneg_release_file_fields posneg_release_file_lists)
      string(TOLOWER ${field} property)
      posneg_release_field(${name} ${property} value)
      string(APPEND text "${name}\t${field}\t${value}\n")
    endforeach()
  endforeach()
  posneg_write_changed(${file} "${text}")
endfunction()

# Adds the step of the SBOM of a file with a program, FILE.cdx.json, and
# records it: made of its program and the program's link map, as its
# NOTICES are, with the packages of the Debian root that linked it.
function(posneg_format_sbom file homepage)
  posneg_release_fields(${file} "" path target unpack program map build_dir root glibc purl arch depends version epoch)
  # The root's Debian release ("" for this machine) by its code name, as purls name it.
  file(STRINGS ${root}/etc/os-release distro REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" distro "${distro}")
  posneg_notices_inputs(texts)
  posneg_step_command(sbom OUTPUT ${path}.cdx.json AFTER ${texts} COMMENT "Writing ${file}.cdx.json"
    FILE ${path} UNPACK "${unpack}" PURL "${purl}" ARCH "${arch}" DEPENDS "${depends}" ENTRY ${program}
    MAP ${map} BUILD_DIR ${build_dir} ADMINDIR ${root}/var/lib/dpkg DISTRO ${distro} GLIBC "${glibc}"
    VERSION ${version} EPOCH ${epoch} HOMEPAGE "${homepage}" OUT ${path}.cdx.json)
  posneg_release_file(${file}.cdx.json KIND sbom TARGET ${target} PATH ${path}.cdx.json ROOT "${root}"
                      CONTENTS none)
endfunction()

# The shared steps of a format, called by its function posneg_format_WORD,
# whose settings (the_VERSION, the_PLATFORM, ...) it reads:
#
#   posneg_format_file(word target FOR what TOOLS tool... PACKAGES package...
#                      [PACKED file] [AFTER file...] [COMMENT text]
#                      STEP NAME value... [FIELDS FIELD value...])
#
# Where the tools are found, it names the file (its architecture from the
# row's triplet), adds the format's step, run with STEP's inputs and OUT
# (PACKED, where another step takes the file from there), records the file
# with its format's fields and FIELDS, and, where it holds a program, adds
# its SBOM. In the values, {file}, {folder}, {stem} and {arch} stand for
# the file's.
# Sets posneg_format_made (the file, or nothing where its tools are
# missing) and posneg_format_path in the caller.
function(posneg_format_file word target)
  cmake_parse_arguments(PARSE_ARGV 2 format "" "FOR;PACKED;COMMENT" "TOOLS;PACKAGES;AFTER;STEP;FIELDS")
  set(posneg_format_made "" PARENT_SCOPE)
  posneg_find_tools(found FOR "${format_FOR}" TOOLS ${format_TOOLS} PACKAGES ${format_PACKAGES})
  if(NOT found)
    return()
  endif()
  posneg_format_name(${word} ${the_VERSION} "${the_PLATFORM}" "${the_TRIPLET}" file folder arch stem)
  set(path ${the_DIST}/${file})
  if(NOT format_PACKED)
    set(format_PACKED ${path})
  endif()
  if(NOT format_COMMENT)
    set(format_COMMENT "Packing {file}")
  endif()
  foreach(part PACKED COMMENT AFTER STEP FIELDS)
    string(REPLACE "{file}" "${file}" format_${part} "${format_${part}}")
    string(REPLACE "{folder}" "${folder}" format_${part} "${format_${part}}")
    string(REPLACE "{stem}" "${stem}" format_${part} "${format_${part}}")
    string(REPLACE "{arch}" "${arch}" format_${part} "${format_${part}}")
  endforeach()
  posneg_step_command(${word} OUTPUT ${format_PACKED} AFTER ${format_AFTER} COMMENT "${format_COMMENT}"
                      ${format_STEP} OUT ${format_PACKED})
  # The format's fields, the entries and documents inside its one folder
  # where it holds one.
  posneg_format_field(${word} in_folder in_folder)
  set(fields "")
  set(inside PROGRAM NOTICES README CHANGELOG MAN EXAMPLE LICENSE ENTRIES TEXTS)
  foreach(field IN LISTS inside ITEMS UNPACK LIST PURL HARDENING CONTENTS IN_FOLDER)
    string(TOLOWER ${field} property)
    posneg_format_field(${word} ${property} value)
    string(REPLACE "{version}" "${the_VERSION}" value "${value}")
    if(in_folder AND value AND field IN_LIST inside)
      list(TRANSFORM value PREPEND ${stem}/)
    endif()
    list(APPEND fields ${field} ${value})
  endforeach()
  posneg_release_file(${file} KIND ${word} TARGET "${target}" PATH ${path} FOLDER ${folder} ARCH "${arch}"
                      VERSION ${the_VERSION} EPOCH ${the_EPOCH} ${fields} ${format_FIELDS})
  posneg_release_field(${file} program program)
  if(program)
    posneg_format_sbom(${file} "${the_HOMEPAGE}")
  endif()
  set(posneg_format_made ${file} PARENT_SCOPE)
  set(posneg_format_path ${path} PARENT_SCOPE)
endfunction()

# Sets out_var to the Debian packages of another architecture that this
# machine needs for a target's formats. dpkg must have taken on each ARCH
# that they name as PACKAGE:ARCH.
function(posneg_target_foreign_packages target out_var)
  posneg_target_field(${target} formats formats)
  set(packages "")
  foreach(word IN LISTS formats)
    if(COMMAND posneg_foreign_packages_${word})
      cmake_language(CALL posneg_foreign_packages_${word} ${target} more)
      list(APPEND packages ${more})
    endif()
  endforeach()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# Every format's file, by CMake's own listing: this runs before the
# configure has checked for any tool. file(GLOB) takes the folder's path
# for a pattern too, so each [, ], * and ? in it is a class of its own;
# and a pattern with a class is matched against folder listings, which
# hold no "..": the path is made plain first.
get_filename_component(posneg_format_folder "${CMAKE_CURRENT_LIST_DIR}/../formats" ABSOLUTE)
string(REGEX REPLACE "([][*?])" "[\\1]" posneg_format_pattern "${posneg_format_folder}")
file(GLOB posneg_format_files LIST_DIRECTORIES false RELATIVE ${posneg_format_folder}
     "${posneg_format_pattern}/*.cmake")
list(SORT posneg_format_files)
list(TRANSFORM posneg_format_files PREPEND ${posneg_format_folder}/)
foreach(posneg_format_script IN LISTS posneg_format_files)
  include(${posneg_format_script})
endforeach()
# What every step's script loads: a change to it makes every file anew.
foreach(posneg_format_module records needs steps targets packing release_version authenticode sbom notices
                             facts facts_files formats)
  set_property(GLOBAL APPEND PROPERTY posneg_step_shared_modules
               ${CMAKE_CURRENT_LIST_DIR}/${posneg_format_module}.cmake)
endforeach()
set_property(GLOBAL APPEND PROPERTY posneg_step_shared_modules ${posneg_format_files})
