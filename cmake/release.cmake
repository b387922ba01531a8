# The release, made in the build folder by pack_release.cmake from the builds
# that declare a RELEASE (cmake/builds.cmake): a zip for Windows, a tarball
# and a Debian package for each Linux build, the source archive and
# SHA256SUMS. The release preset makes it as part of the build; the test
# build makes it only for the tests that unpack it (target release).
set(release_tools TAR tar GZIP gzip ZIP zip TOUCH touch FIND find DPKG_DEB dpkg-deb READELF readelf)
set(release_missing "")
while(release_tools)
  list(POP_FRONT release_tools variable tool)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    list(APPEND release_missing ${tool})
  endif()
endwhile()

set(release_builds "")
get_property(builds GLOBAL PROPERTY posneg_builds)
foreach(build IN LISTS builds)
  posneg_build_field(${build} release release)
  if(release)
    list(APPEND release_builds ${build})
  endif()
endforeach()
if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  list(APPEND release_missing "an x86_64 machine to be made on")
endif()
# Without one of them the release is not whole.
foreach(needed linux windows aarch64)
  if(NOT needed IN_LIST release_builds)
    list(APPEND release_missing "the ${needed} build")
  endif()
endforeach()

if(release_missing)
  list(JOIN release_missing ", " release_missing)
  missing_tools("The release needs ${release_missing}")
  return()
endif()

# What each file is called, here alone: the packing script and the tests
# take the names from here. An archive's name is also that of the one folder
# it holds.
set(release_dir ${CMAKE_BINARY_DIR})
set(release_source_archive ${release_dir}/posneg-${PROJECT_VERSION}.tar.gz)
set(release_config "set(version ${PROJECT_VERSION})\nset(release_builds ${release_builds})\n")
string(APPEND release_config "set(source_archive posneg-${PROJECT_VERSION}.tar.gz)\n")
set(release_targets "")
foreach(build IN LISTS release_builds)
  foreach(field binary_dir target program release)
    posneg_build_field(${build} ${field} ${field})
  endforeach()
  list(GET release 0 kind)
  list(GET release 1 platform)
  if(kind STREQUAL "zip")
    set(archive posneg-${PROJECT_VERSION}-${platform}.zip)
  else()
    set(archive posneg-${PROJECT_VERSION}-${platform}.tar.gz)
  endif()
  set(release_${build}_archive ${release_dir}/${archive})
  string(APPEND release_config "set(${build}_archive ${archive})\n"
    "set(${build}_binary_dir \"${binary_dir}\")\nset(${build}_program \"${program}\")\n")
  list(LENGTH release release_fields)
  if(release_fields GREATER 2)
    list(GET release 2 deb_arch)
    set(deb posneg_${PROJECT_VERSION}_${deb_arch}.deb)
    set(release_${build}_deb ${release_dir}/${deb})
    string(APPEND release_config "set(${build}_deb ${deb})\nset(${build}_deb_arch ${deb_arch})\n")
  endif()
  list(APPEND release_targets ${target})
endforeach()

foreach(variable TAR GZIP ZIP TOUCH FIND DPKG_DEB READELF)
  string(APPEND release_config "set(${variable} \"${${variable}}\")\n")
endforeach()
# The test build's archives are for its tests: a tree with uncommitted
# changes may make them, and outside a checkout they take the source's time.
if(POSNEG_RELEASE)
  set(release_for_tests OFF)
else()
  set(release_for_tests ON)
endif()
option(POSNEG_RELEASE_ALLOW_DIRTY "Let a release be made from a tree with uncommitted changes" OFF)
string(APPEND release_config
  "set(source_dir \"${PROJECT_SOURCE_DIR}\")\nset(release_dir \"${release_dir}\")\n"
  "set(for_tests ${release_for_tests})\nset(allow_dirty ${POSNEG_RELEASE_ALLOW_DIRTY})\n")
# One for each configuration of a multi-config build.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/release_config-$<CONFIG>.cmake CONTENT "${release_config}")

if(POSNEG_RELEASE)
  set(release_all ALL)
else()
  set(release_all "")
endif()
add_custom_target(release ${release_all}
  COMMAND ${CMAKE_COMMAND} -DCONFIG=${CMAKE_BINARY_DIR}/release_config-$<CONFIG>.cmake
          -P ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake
  DEPENDS ${release_targets}
  VERBATIM)
