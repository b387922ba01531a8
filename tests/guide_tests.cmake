# The guide in each release file says what the release did: signed or not,
# with manifests or not, with the project's address or not. The test
# build's release is unsigned; release_refusals.sh holds the signed
# release's guide to the same check. Included by tests/CMakeLists.txt after
# release_tests.cmake, whose unpacked files it reads.

posneg_release_files(release_files)
set(readmes "")
set(program "")
set(msi "")
foreach(file IN LISTS release_files)
  foreach(field kind folder readme unpack program path)
    posneg_release_field(${file} ${field} ${field}_of_file)
  endforeach()
  if(kind_of_file STREQUAL "msi")
    set(msi ${path_of_file})
  endif()
  # As release.unpack unpacks them: the RPMs where rpm's tools are.
  if(NOT readme_of_file OR (unpack_of_file STREQUAL "rpm2cpio" AND NOT rpm_tools))
    continue()
  endif()
  list(APPEND readmes ${CMAKE_BINARY_DIR}/unpacked/${folder_of_file}/${readme_of_file})
  if(kind_of_file STREQUAL "zip")
    set(program ${CMAKE_BINARY_DIR}/unpacked/${folder_of_file}/${program_of_file})
  endif()
endforeach()
if(program)
  add_test(NAME release.guide
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDIST=${CMAKE_BINARY_DIR}/dist
            -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DHOMEPAGE=${PROJECT_HOMEPAGE_URL}" -DPROGRAM=${program} -DMSI=${msi}
            "-DREADMES=${readmes}" -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/guide_of_release.cmake)
  set_tests_properties(release.guide PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()
