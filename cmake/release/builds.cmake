# The release's builds: each program is built once, by the build that a
# file of cmake/programs/ makes, and packed by every format whose record
# names that build (posneg_format(... BUILD kind)). A build's record holds
# what the formats and the tests read of it; every file packed of it takes
# these fields from there.
#
#   posneg_build_KIND(target build)
#       in cmake/programs/KIND.cmake: makes the build of kind for a row,
#       where its tools are found, and records it as build with
#       posneg_build(); the formats that pack it are made of the file it
#       builds from (MADE_OF), made before it
#   posneg_build(build FIELD value...)
#       records a build: FOLDER, where it is built; SOURCE, what it builds
#       from; ROOT and TOOLCHAIN, what builds it; PROGRAM, the program as
#       the formats take it, and AFTER, what makes it; MAP and BUILD_DIR,
#       its link map and the folder that the map names; BUILT_NOTICES and
#       NOTICES_BUILD, its NOTICES and that build's kind as
#       tests/scripts/check_notices.cmake names it; GLIBC, the oldest glibc
#       it runs on; RUN, how the tests run it ("" for directly, else a
#       command that takes the program after it); INSTALLED, its install;
#       GUIDE, the guide its files ship; ROOT_PACKAGES, what its Debian
#       root was made with
#
# posneg_record_fields(posneg_build build prefix field...) reads a build's fields.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)

set(posneg_build_fields FOLDER SOURCE ROOT TOOLCHAIN PROGRAM MAP BUILD_DIR BUILT_NOTICES NOTICES_BUILD GLIBC
    INSTALLED GUIDE)
set(posneg_build_lists AFTER RUN ROOT_PACKAGES)

function(posneg_build build)
  posneg_record(posneg_build ${build} "${posneg_build_fields}" "${posneg_build_lists}" ${ARGN})
endfunction()
