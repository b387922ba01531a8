# The release's files, a record each, and their records written for the
# tests: release-records.txt in the build folder, a line a field, FILE,
# FIELD and VALUE parted by tabs (tests/lib/records.sh reads it).
#
#   posneg_release_file(file FIELD value...)
#   the records' table: posneg_release_file (cmake/plain/records.cmake)
#   posneg_release_files_of(kinds target out_var)
#       the files of the formats kinds made for target or for the whole
#       release; for target "", every one of them
#   posneg_write_release_records(file)
#
# A file's fields: KIND (its format's word, or sbom or sums), TARGET, PATH,
# FOLDER (what it unpacks into, named as the file), ARCH, MADE_OF (the
# files it is made of), the fields of its format (posneg_format()), with
# IN_FOLDER's folder put before its entries and documents (IN_FOLDER
# itself is the format's alone); BUILD, the build
# whose program it packs, and that build's RUN, BUILT_NOTICES,
# NOTICES_BUILD, MAP, BUILD_DIR, ROOT and GLIBC (posneg_build()); and what
# its format's function tells of it:
#   DEPENDS     the command that prints its Debian Depends, for its SBOM
#   SOURCE_RPM  the source RPM that it names as its source
#   SAME_PROGRAM the file whose program this one ships byte for byte
#   GUIDE       the guide as written for this release, which every file
#               built of this one ships as its README
#   UNPACKED, UNPACKED_STAMP
#               the one unpacked copy of a source archive that the builds
#               build from, and what makes it
#   MANIFEST    zip or msi, for a file that winget's and Scoop's manifests name
#   PRODUCT_CODE the MSI's ProductCode
# VERSION and EPOCH are the release's.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)

set(posneg_release_file_fields KIND TARGET PATH FOLDER ARCH PROGRAM NOTICES README CHANGELOG MAN EXAMPLE
    LICENSE PURL HARDENING BUILD BUILT_NOTICES NOTICES_BUILD MAP BUILD_DIR ROOT GLIBC SOURCE_RPM SAME_PROGRAM
    MANIFEST PRODUCT_CODE GUIDE UNPACKED UNPACKED_STAMP VERSION EPOCH)
set(posneg_release_file_lists UNPACK LIST ENTRIES TEXTS CONTENTS MAINTAINER RUN DEPENDS MADE_OF)
function(posneg_release_file file)
  posneg_record(posneg_release_file ${file} "${posneg_release_file_fields}" "${posneg_release_file_lists}"
                VERSION ${release_version} EPOCH ${release_epoch} ${ARGN})
endfunction()

function(posneg_release_files_of kinds made_for out_var)
  posneg_record_names(posneg_release_file files)
  set(found "")
  foreach(file IN LISTS files)
    posneg_record_fields(posneg_release_file ${file} "" kind target)
    if(kind IN_LIST kinds AND (target STREQUAL made_for OR NOT target OR NOT made_for))
      list(APPEND found ${file})
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

function(posneg_write_release_records file)
  posneg_record_names(posneg_release_file files)
  set(text "")
  foreach(name IN LISTS files)
    foreach(field IN LISTS posneg_release_file_fields posneg_release_file_lists)
      string(TOLOWER ${field} property)
      posneg_record_field(posneg_release_file ${name} ${property} value)
      string(APPEND text "${name}\t${field}\t${value}\n")
    endforeach()
  endforeach()
  posneg_write_changed(${file} "${text}")
endfunction()
