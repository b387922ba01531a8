# The .buildinfo of the files made in the Debian 11 root: their sums, and
# the root's packages with their versions, as Debian's .buildinfo files
# record a build.
# Loaded by cmake/modules/formats.cmake, whose functions it takes. Gives
# posneg_format_buildinfo(), the step buildinfo, posneg_pack_buildinfo(),
# and posneg_tests_buildinfo().
include_guard(GLOBAL)

posneg_format(buildinfo SCOPE release STEM posneg-{version}-linux ENDING .buildinfo MADE_OF tarball
  CONTENTS none)

function(posneg_format_buildinfo target)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${posneg_format_settings}" "MADE_OF")
  list(GET the_MADE_OF 0 first)
  posneg_release_field(${first} made_in root)
  posneg_release_field(${first} root_packages packages)
  set(made_there ${the_MADE_OF})
  list(TRANSFORM made_there PREPEND ${the_DIST}/)
  posneg_format_file(buildinfo "" AFTER ${made_there}
    STEP RECORD ${root}/posneg/packages DIST ${the_DIST} VERSION ${the_VERSION} FILES "${the_MADE_OF}"
    FIELDS ROOT ${root} ROOT_PACKAGES ${packages})
endfunction()

# Its own tests: the record's sums are those files', and its packages those
# installed in the root; and the source builds there with its CMake 3.18 as
# a user's would.
function(posneg_tests_buildinfo file)
  posneg_release_fields(${file} "" path root root_packages)
  list(JOIN root_packages " " made_with)
  posneg_release_files(files)
  set(made_there "")
  foreach(made IN LISTS files)
    posneg_release_field(${made} made_in made_in)
    posneg_release_field(${made} path made_path)
    if(made_in)
      list(APPEND made_there ${made_path})
    endif()
  endforeach()
  set(scripts ${PROJECT_SOURCE_DIR}/tests/scripts)
  add_test(NAME release.buildinfo COMMAND bash ${scripts}/buildinfo.sh ${path} ${root} "${made_with}" ${made_there})
  add_test(NAME debian11.plain_build
    COMMAND bash ${scripts}/debian11_plain_build.sh ${PROJECT_SOURCE_DIR}/cmake/scripts/in_debian11.sh
            ${root} ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/debian11-plain-build)
  set_tests_properties(release.buildinfo PROPERTIES LABELS release)
  set_tests_properties(debian11.plain_build PROPERTIES LABELS debian11 TIMEOUT 600)
endfunction()

# What built the files made in the Debian 11 root, as a Debian .buildinfo
# says it: each file with its sum and size, then the root's packages as
# its record lists them.
function(posneg_pack_buildinfo record dist version files out)
  set(text "Format: 1.0\nSource: posneg\nVersion: ${version}\nChecksums-Sha256:\n")
  foreach(file IN LISTS files)
    file(SHA256 ${dist}/${file} sum)
    file(SIZE ${dist}/${file} size)
    string(APPEND text " ${sum} ${size} ${file}\n")
  endforeach()
  file(READ ${record} packages)
  file(WRITE ${out} "${text}Build-Origin: Debian\nBuild-Path: /posneg/build\n${packages}")
endfunction()
posneg_step(buildinfo FUNCTION posneg_pack_buildinfo
            INPUTS FILE:RECORD DIST VERSION FILES OUT)
