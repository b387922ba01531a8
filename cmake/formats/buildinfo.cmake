# The .buildinfo of the files made in the Debian 11 root: their sums, and
# the root's packages with their versions, as Debian's .buildinfo files
# record a build.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_buildinfo(), the step buildinfo,
# and posneg_tests_buildinfo().
include_guard(GLOBAL)

posneg_format(buildinfo SCOPE release STEM posneg-{version}-linux ENDING .buildinfo MADE_OF tarball
  CONTENTS none
  PACK posneg_pack_buildinfo INPUTS FILE:RECORD FILES OUT)

function(posneg_format_buildinfo target build)
  list(GET ARGN 0 first)
  posneg_record_field(posneg_release_file ${first} root root)
  list(TRANSFORM ARGN PREPEND ${release_dist}/ OUTPUT_VARIABLE made_there)
  posneg_format_file(buildinfo "" MADE_OF ${ARGN} AFTER ${made_there}
    STEP RECORD ${root}/posneg/packages FILES "${ARGN}")
endfunction()

# Its own tests: the record's sums are those files', and its packages those
# installed in the root; and the source builds there with its CMake 3.18 as
# a user's would.
function(posneg_tests_buildinfo file)
  posneg_record_fields(posneg_release_file ${file} "" path made_of)
  list(GET made_of 0 first)
  posneg_record_fields(posneg_release_file ${first} "" build root)
  posneg_record_field(posneg_build ${build} root_packages root_packages)
  list(JOIN root_packages " " made_with)
  set(made_there "")
  foreach(made IN LISTS made_of)
    posneg_record_field(posneg_release_file ${made} path made_path)
    list(APPEND made_there ${made_path})
  endforeach()
  set(scripts ${PROJECT_SOURCE_DIR}/tests/scripts)
  posneg_release_test(release.buildinfo LABELS release
    COMMAND bash ${scripts}/buildinfo.sh ${path} ${root} "${made_with}" ${made_there})
  posneg_release_test(debian11.plain_build LABELS debian11 TIMEOUT 600
    COMMAND bash ${scripts}/debian11_plain_build.sh ${PROJECT_SOURCE_DIR}/cmake/scripts/in_debian11.sh
            ${root} ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/debian11-plain-build)
endfunction()

# What built the files made in the Debian 11 root, as a Debian .buildinfo
# says it: each file with its sum and size, then the root's packages as
# its record lists them.
function(posneg_pack_buildinfo)
  set(text "Format: 1.0\nSource: posneg\nVersion: ${release_version}\nChecksums-Sha256:\n")
  foreach(file IN LISTS files)
    file(SHA256 ${release_dist}/${file} sum)
    file(SIZE ${release_dist}/${file} size)
    string(APPEND text " ${sum} ${size} ${file}\n")
  endforeach()
  file(READ ${record} packages)
  file(WRITE ${out} "${text}Build-Origin: Debian\nBuild-Path: /posneg/build\n${packages}")
endfunction()
