# The release as a user meets it: packed, unpacked and run on the table,
# unpacked into a prefix, built from its source archive, and its Debian
# packages checked, installed and removed.

add_test(NAME release.pack COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target release)
# Making a Debian package asks dpkg's database, which installing one changes.
set_tests_properties(release.pack PROPERTIES LABELS release FIXTURES_SETUP release_files TIMEOUT 900
                     RESOURCE_LOCK dpkg)

# Every archive and package unpacked into a folder of its own name.
set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
set(unpacked_files "")
foreach(build IN LISTS release_builds)
  list(APPEND unpacked_files ${release_${build}_archive} ${release_${build}_deb})
endforeach()
add_test(NAME release.unpack
  COMMAND ${CMAKE_COMMAND} -Dunpacked=${unpacked} "-Dfiles=${unpacked_files}" -DDPKG_DEB=${DPKG_DEB}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/unpack.cmake)
# Runs under Wine need the unpacked files and the Wine server: both set up
# unpacked_wine.
set_tests_properties(release.unpack PROPERTIES LABELS release FIXTURES_REQUIRED release_files
                     FIXTURES_SETUP "unpacked;unpacked_wine")
if(TEST windows.start_wine)
  set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP unpacked_wine)
  set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP unpacked_wine)
endif()

# The table against each shipped program, run as its build's program is
# run, on the example that ships beside it too.
foreach(build IN LISTS release_builds)
  run_settings(${build} args fixtures lock)
  set(properties LABELS release TIMEOUT 120 FIXTURES_REQUIRED unpacked)
  if(fixtures)
    set(properties LABELS release TIMEOUT 120 FIXTURES_REQUIRED unpacked_${fixtures} RESOURCE_LOCK ${lock})
  endif()
  get_filename_component(archive ${release_${build}_archive} NAME)
  string(REGEX REPLACE "\\.(zip|tar\\.gz)$" "" folder ${archive})
  if(archive MATCHES "\\.zip$")
    set(program ${unpacked}/${folder}/posneg.exe)
    set(example ${unpacked}/${folder}/selvadra.txt)
  else()
    set(program ${unpacked}/${folder}/bin/posneg)
    set(example ${unpacked}/${folder}/share/doc/posneg/selvadra.txt)
  endif()
  posneg_cases(release_${build} "posneg/table.*" ${program} ${args} --example=${example}
               PROPERTIES ${properties})
  if(release_${build}_deb)
    get_filename_component(package ${release_${build}_deb} NAME_WLE)
    posneg_cases(deb_${build} "posneg/table.*" ${unpacked}/${package}/usr/bin/posneg ${args}
                 --example=${unpacked}/${package}/usr/share/doc/posneg/examples/selvadra.txt
                 PROPERTIES ${properties})
  endif()
endforeach()

# The release twice from copies of the source: the same bytes.
add_test(NAME release.reproducible
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reproducible.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(release.reproducible PROPERTIES LABELS release TIMEOUT 1800 RESOURCE_LOCK dpkg)

# The Linux tarball unpacked into a prefix leaves the prefix's folders as they were.
add_test(NAME release.unpack_into_prefix
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/unpack_into_prefix.sh ${release_linux_archive}
          ${CMAKE_BINARY_DIR}/unpack-into-prefix)
set_tests_properties(release.unpack_into_prefix PROPERTIES LABELS release FIXTURES_REQUIRED release_files)

# The source archive builds, and makes the release, with no git around it.
add_test(NAME release.source_archive
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/source_archive.sh ${CMAKE_COMMAND} ${release_source_archive})
set_tests_properties(release.source_archive PROPERTIES LABELS release FIXTURES_REQUIRED release_files
                     TIMEOUT 1800 RESOURCE_LOCK dpkg)

# The Debian packages: lintian shows no tag at all, debhelper makes the same
# bytes of each, the copyright file holds LICENSE, and the amd64 package
# installs, installs again, removes and purges in a scratch dpkg root.
set(deb_tools lintian "lintian" dh_builddeb "debhelper" dpkg-shlibdeps "dpkg-dev" man "man-db")
set(deb_missing "")
while(deb_tools)
  list(POP_FRONT deb_tools tool package)
  string(MAKE_C_IDENTIFIER "deb_${tool}" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    list(APPEND deb_missing "${tool} (${package})")
  endif()
endwhile()
if(deb_missing)
  list(JOIN deb_missing ", " deb_missing)
  missing_tools("The Debian packages' checks need ${deb_missing}")
else()
  foreach(build IN LISTS release_builds)
    if(NOT release_${build}_deb)
      continue()
    endif()
    add_test(NAME deb.lintian_${build}
      COMMAND ${deb_lintian} --pedantic --display-info --fail-on error,warning,info,pedantic
              ${release_${build}_deb})
    add_test(NAME deb.debhelper_${build}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_debhelper.sh ${release_${build}_deb}
              ${CMAKE_BINARY_DIR}/deb-debhelper-${build})
    # Any tag fails, whatever its level.
    set_tests_properties(deb.lintian_${build} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[A-Z]: ")
    set_tests_properties(deb.lintian_${build} deb.debhelper_${build} PROPERTIES
                         LABELS deb FIXTURES_REQUIRED release_files TIMEOUT 300)
  endforeach()
  add_test(NAME deb.copyright
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_copyright.sh ${release_linux_deb} ${PROJECT_SOURCE_DIR}/LICENSE)
  add_test(NAME deb.scratch_root
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_scratch_root.sh ${release_linux_deb}
            ${CMAKE_BINARY_DIR}/deb-scratch-root)
  set_tests_properties(deb.copyright deb.scratch_root PROPERTIES LABELS deb FIXTURES_REQUIRED release_files)
endif()

# A checkout with uncommitted changes, or one that git refuses, makes no release.
add_test(NAME release.refusals
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_refusals.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR})
set_tests_properties(release.refusals PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 300)
