# The release's formats: one file each in cmake/formats/, WORD.cmake, which
# holds all that is that format's; and the builds they pack, one file each
# in cmake/programs/ (cmake/release/builds.cmake). This module loads every
# one of them.
#
#   posneg_format(word SCOPE target|release STEM template ENDING text [FOLDER template]
#                 [BUILD kind] [MADE_OF word...] [IN_FOLDER] [UNPACK command...] [LIST command...]
#                 [ENTRIES entry...] [TEXTS entry...] [PROGRAM entry] [NOTICES entry]
#                 [README entry] [CHANGELOG entry] [MAN entry] [EXAMPLE entry] [LICENSE entry]
#                 [PURL template] [HARDENING pe|elf] [MAINTAINER where=command...]
#                 CONTENTS check... PACK function INPUTS [FILE:]NAME...)
#       records a format. SCOPE: made for each row that names it, or once for
#       the release. The file is STEM and ENDING, and the tests unpack it
#       into the folder STEM (or FOLDER); the templates take {version},
#       {platform} and {arch}, and FOLDER {file}. BUILD: the build whose
#       program it packs, for its row. MADE_OF: the formats whose files it
#       is made of, made before it; it is made only where they are.
#       IN_FOLDER: it holds the one folder STEM, and its entries and
#       documents are named inside it. UNPACK unpacks the file ({path} in
#       it, its folder {dir}, its name {name}) into the folder it runs in,
#       LIST lists its entries (in either, a COMMAND takes the output of
#       the one before), as ENTRIES (sorted; a folder's own ends in /) and TEXTS (text with
#       CR LF line ends) name them. The first word of each COMMAND (or the
#       one that cmake -E chdir DIR runs) is a tool that the format's file
#       checks for and links (posneg_format_file()), as it does its step's. PROGRAM ... LICENSE: where these stand
#       (a .gz one is gzipped). PURL: posneg's purl in its SBOM, with
#       {version}, {purl_version} (encoded) and {arch}. HARDENING: how
#       release.hardening reads its program. CONTENTS: the format's own
#       checks of release_contents.cmake (or none); what goes beside a
#       program, and the dates, are checked in every file.
#       MAINTAINER: each place where the file names the release's
#       maintainer, and the command, its words parted by blanks, that
#       prints what it says there ({path}: the file's path, {dir} and {name}
#       its folder and name). PACK and
#       INPUTS: the step WORD that makes the file (posneg_step()).
#   posneg_record_field(posneg_format word field out_var)   a field, in lower case
#   posneg_format_order(out_var)        every format, each after those it is made of
#   posneg_format_name(word version platform triplet file_var folder_var arch_var [stem_var])
#   posneg_target_foreign_packages(target out_var)
#
# A format's file gives, for its WORD:
#   posneg_format_WORD(target build file...)
#       at configure time, for a row (target "" for the release), given the
#       build it packs ("" for none) and the files it is made of: the
#       commands that make its file, through posneg_format_file(); it reads
#       what the release shares as release_NAME (posneg_step_settings()); a
#       target that must run at every build of the release, it appends to
#       the global property posneg_release_every_build
#   the function that PACK names
#   posneg_arch_WORD(triplet out_var)   its architecture's name, where it has one
#   posneg_tests_WORD(file PROGRAM_VAR var FIXTURE_VAR var)
#       its own tests, where it has any; where the table of tests runs its
#       program elsewhere than unpacked (an install), it sets var to that
#       folder and FIXTURE_VAR's to the fixture that makes it
#   posneg_foreign_packages_WORD(target out_var)  Debian packages of another
#                                       architecture that it needs on this machine
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/format_file.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/authenticode.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts_files.cmake)

function(posneg_format word)
  cmake_parse_arguments(PARSE_ARGV 1 format "IN_FOLDER" "PACK" "INPUTS")
  posneg_step(${word} FUNCTION ${format_PACK} INPUTS ${format_INPUTS})
  posneg_record(posneg_format ${word}
    "SCOPE;STEM;ENDING;FOLDER;BUILD;IN_FOLDER;PROGRAM;NOTICES;README;CHANGELOG;MAN;EXAMPLE;LICENSE;PURL;HARDENING"
    "MADE_OF;UNPACK;LIST;ENTRIES;TEXTS;CONTENTS;MAINTAINER" ${format_UNPARSED_ARGUMENTS} IN_FOLDER ${format_IN_FOLDER})
endfunction()

function(posneg_format_order out_var)
  posneg_record_names(posneg_format left)
  list(SORT left)
  set(order "")
  while(left)
    set(before "${order}")
    foreach(word IN LISTS left)
      posneg_record_field(posneg_format ${word} made_of waits)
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

# Sets out_var to the Debian packages of another architecture that this
# machine needs for a target's formats. dpkg must have taken on each ARCH
# that they name as PACKAGE:ARCH.
function(posneg_target_foreign_packages target out_var)
  posneg_record_field(posneg_target ${target} formats formats)
  set(packages "")
  foreach(word IN LISTS formats)
    if(COMMAND posneg_foreign_packages_${word})
      cmake_language(CALL posneg_foreign_packages_${word} ${target} more)
      list(APPEND packages ${more})
    endif()
  endforeach()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# Every build's file and every format's, by CMake's own listing: this runs
# before the configure has checked for any tool. file(GLOB) takes the
# folder's path for a pattern too, so each [, ], * and ? in it is a class
# of its own; and a pattern with a class is matched against folder
# listings, which hold no "..": the path is made plain first. What every
# step's script loads is every module of the release: a change to one
# makes every file anew.
get_filename_component(posneg_format_cmake "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
string(REGEX REPLACE "([][*?])" "[\\1]" posneg_format_pattern "${posneg_format_cmake}")
foreach(posneg_format_folder plain release steps programs formats)
  file(GLOB posneg_format_files LIST_DIRECTORIES false RELATIVE ${posneg_format_cmake}
       "${posneg_format_pattern}/${posneg_format_folder}/*.cmake")
  list(SORT posneg_format_files)
  list(TRANSFORM posneg_format_files PREPEND ${posneg_format_cmake}/)
  set_property(GLOBAL APPEND PROPERTY posneg_step_shared_modules ${posneg_format_files})
  if(posneg_format_folder MATCHES "^(programs|formats)$")
    foreach(posneg_format_script IN LISTS posneg_format_files)
      include(${posneg_format_script})
    endforeach()
  endif()
endforeach()
