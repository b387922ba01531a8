# The guide in each release file says what the release did: signed or not,
# with manifests or not, with the project's address or not. The test
# build's release is unsigned; release_signed.sh holds the signed
# release's guide to the same check. Included by tests/CMakeLists.txt after
# release_tests.cmake, whose unpacked files it reads.

posneg_record_names(posneg_release_file release_files)
set(readmes "")
set(program "")
set(msi "")
foreach(file IN LISTS release_files)
  posneg_record_fields(posneg_release_file ${file} "of_file_" folder readme program path manifest)
  set(at ${CMAKE_BINARY_DIR}/unpacked/${of_file_folder})
  if(of_file_readme)
    list(APPEND readmes ${at}/${of_file_readme})
  endif()
  # The Windows files that the manifests name: the zip's posneg.exe, and
  # the MSI, whose signatures the guide tells of.
  if(of_file_manifest STREQUAL "zip")
    set(program ${at}/${of_file_program})
  elseif(of_file_manifest STREQUAL "msi")
    set(msi ${of_file_path})
  elseif(of_file_manifest)
    message(FATAL_ERROR "${file}: release.guide knows no file that the manifests name as '${of_file_manifest}' "
                        "(MANIFEST zip or msi)")
  endif()
endforeach()
if(program)
  add_test(NAME release.guide
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDIST=${CMAKE_BINARY_DIR}/dist
            -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DHOMEPAGE=${PROJECT_HOMEPAGE_URL}" -DPROGRAM=${program} -DMSI=${msi}
            "-DREADMES=${readmes}" -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/guide_of_release.cmake)
  set_tests_properties(release.guide PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()
