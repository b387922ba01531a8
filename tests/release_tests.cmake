# The release as a user meets it. The build makes it (target release); these
# tests only read its files: unpacked and run on the table, checked against
# the release's list of what each file holds, hardened, unpacked into a
# prefix and uninstalled, built from its source archive, made twice to the
# same bytes, refused where it must be, and its Debian packages checked.
# Included by tests/CMakeLists.txt, whose run_settings() and posneg_cases()
# it uses.

posneg_release_files(release_files)
posneg_packages(devscripts binutils-mingw-w64-x86-64 util-linux)

# Every archive and package unpacked into a folder of its own name.
set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
set(unpacked_files "")
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} path path)
  if(kind MATCHES "^(zip|tarball|deb)$")
    list(APPEND unpacked_files ${path})
  endif()
endforeach()
add_test(NAME release.unpack
  COMMAND ${CMAKE_COMMAND} -Dunpacked=${unpacked} "-Dfiles=${unpacked_files}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/unpack.cmake)
# Runs under Wine need the unpacked files and the Wine server: both set up
# unpacked_wine.
set_tests_properties(release.unpack PROPERTIES LABELS release FIXTURES_SETUP "unpacked;unpacked_wine")
if(TEST windows.start_wine)
  set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP unpacked_wine)
  set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP unpacked_wine)
endif()

# The table against each shipped program, run as its build's program is
# run, on the example that ships beside it too.
set(linux_programs "")
set(tarball_programs "")
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} folder folder)
  posneg_release_field(${file} build build)
  if(NOT kind MATCHES "^(zip|tarball|deb)$")
    continue()
  endif()
  run_settings(${build} args fixtures lock)
  set(properties LABELS release TIMEOUT 120 FIXTURES_REQUIRED unpacked)
  if(fixtures)
    set(properties LABELS release TIMEOUT 120 FIXTURES_REQUIRED unpacked_${fixtures} RESOURCE_LOCK ${lock})
  endif()
  if(kind STREQUAL "zip")
    set(program ${unpacked}/${folder}/${folder}/posneg.exe)
    set(example ${unpacked}/${folder}/${folder}/selvadra.txt)
  elseif(kind STREQUAL "tarball")
    set(program ${unpacked}/${folder}/${folder}/bin/posneg)
    set(example ${unpacked}/${folder}/${folder}/share/doc/posneg/selvadra.txt)
    list(APPEND linux_programs ${program})
    list(APPEND tarball_programs ${program})
  else()
    set(program ${unpacked}/${folder}/usr/bin/posneg)
    set(example ${unpacked}/${folder}/usr/share/doc/posneg/examples/selvadra.txt)
    list(APPEND linux_programs ${program})
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" label ${kind}_${build})
  posneg_cases(${label} "posneg/table.*" ${program} ${args} --example=${example} PROPERTIES ${properties})
endforeach()

# Each file holds what the release's list says, and nothing else; the
# tarballs' notices are those that their builds install.
set(notices "")
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} folder folder)
  posneg_release_field(${file} build build)
  if(kind STREQUAL "tarball" OR kind STREQUAL "deb")
    posneg_build_field(${build} binary_dir binary_dir)
    list(APPEND notices ${folder}=${binary_dir}/NOTICES)
  endif()
endforeach()
posneg_release_field(SHA256SUMS epoch epoch)
add_test(NAME release.contents
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DUNPACKED=${unpacked}
          -DDIST=${CMAKE_BINARY_DIR}/dist -DVERSION=${PROJECT_VERSION} -DEPOCH=${epoch}
          "-DFILES=${release_files}" "-DNOTICES=${notices}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/release_contents.cmake)
set_tests_properties(release.contents PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)

# Hardened as Debian builds programs.
find_program(HARDENING_CHECK hardening-check)
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(HARDENING_CHECK AND MINGW_OBJDUMP AND DPKG_BUILDFLAGS)
  posneg_build_field(windows program exe)
  add_test(NAME release.hardening
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/hardening.sh ${PROJECT_SOURCE_DIR}/cmake/hardening.cmake
            ${MINGW_OBJDUMP} ${unpacked}/posneg-${PROJECT_VERSION}-win64/posneg-${PROJECT_VERSION}-win64/posneg.exe
            ${linux_programs})
  set_tests_properties(release.hardening PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
else()
  posneg_missing("The hardening check needs hardening-check, x86_64-w64-mingw32-objdump and dpkg-buildflags"
                 "devscripts binutils-mingw-w64-x86-64 dpkg-dev")
endif()

# The tarballs' programs need libc alone, and of it no more than glibc 2.17 has.
add_test(NAME release.tarballs_need_only_libc
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/needs_only_libc.sh ${tarball_programs})
set_tests_properties(release.tarballs_need_only_libc PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)

# The .buildinfo names the files made in the Debian 11 root and the packages
# that the root has.
set(made_in_debian11 "")
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} build build)
  posneg_release_field(${file} path path)
  if(kind STREQUAL "buildinfo")
    set(buildinfo ${path})
  elseif(build)
    posneg_build_field(${build} in_debian11 in_debian11)
    if(in_debian11)
      list(APPEND made_in_debian11 ${path})
    endif()
  endif()
endforeach()
add_test(NAME release.buildinfo
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/buildinfo.sh ${buildinfo} ${POSNEG_DEBIAN11_ROOT} ${made_in_debian11})
set_tests_properties(release.buildinfo PROPERTIES LABELS release)

# The Linux tarball unpacked into a prefix leaves the prefix's folders as
# they were, and the README's way to uninstall it leaves the prefix as it was.
posneg_release_file_name(tarball ${PROJECT_VERSION} linux-x86_64 tarball)
add_test(NAME release.unpack_into_prefix
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/unpack_into_prefix.sh ${CMAKE_BINARY_DIR}/dist/${tarball}
          ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/unpack-into-prefix)
set_tests_properties(release.unpack_into_prefix PROPERTIES LABELS release)

# The source archive builds as a user's source would, without git, and makes
# the very same release, also unpacked inside another git repository.
posneg_release_file_name(source ${PROJECT_VERSION} "" source_archive)
add_test(NAME release.source_archive
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/source_archive.sh ${CMAKE_COMMAND}
          ${CMAKE_BINARY_DIR}/dist/${source_archive})
set_tests_properties(release.source_archive PROPERTIES LABELS release TIMEOUT 1800)

# The release twice from copies of the source: the same bytes; built again,
# nothing rewritten; after a change to the program, made anew.
add_test(NAME release.reproducible
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reproducible.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(release.reproducible PROPERTIES LABELS release TIMEOUT 1800)

# A checkout makes a release only at its tag, clean and with its changelog;
# a snapshot of any commit is named by it.
add_test(NAME release.refusals
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_refusals.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
          ${PROJECT_VERSION})
set_tests_properties(release.refusals PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 1800)

posneg_release_file_name(deb ${PROJECT_VERSION} amd64 amd64_deb)

# The Debian packages: lintian shows no tag at all, debhelper makes the same
# bytes of each, the copyright file holds LICENSE, and the amd64 package
# installs, installs again, removes and purges in a scratch dpkg root.
set(deb_tools lintian lintian dh_builddeb debhelper dpkg-shlibdeps dpkg-dev man man-db)
set(deb_missing "")
while(deb_tools)
  list(POP_FRONT deb_tools tool package)
  posneg_packages(${package})
  string(MAKE_C_IDENTIFIER "deb_${tool}" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    list(APPEND deb_missing "${tool} (${package})")
  endif()
endwhile()
if(deb_missing)
  list(JOIN deb_missing ", " deb_missing)
  posneg_missing("The Debian packages' checks need ${deb_missing}" "lintian debhelper dpkg-dev man-db")
  return()
endif()
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} path path)
  posneg_release_field(${file} build build)
  if(NOT kind STREQUAL "deb")
    continue()
  endif()
  add_test(NAME deb.lintian_${build}
    COMMAND ${deb_lintian} --pedantic --display-info --fail-on error,warning,info,pedantic ${path})
  add_test(NAME deb.debhelper_${build}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_debhelper.sh ${path} ${CMAKE_BINARY_DIR}/deb-debhelper-${build})
  # Any tag fails, whatever its level.
  set_tests_properties(deb.lintian_${build} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[A-Z]: ")
  set_tests_properties(deb.lintian_${build} deb.debhelper_${build} PROPERTIES LABELS deb TIMEOUT 300)
endforeach()
add_test(NAME deb.copyright
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_copyright.sh ${CMAKE_BINARY_DIR}/dist/${amd64_deb}
          ${PROJECT_SOURCE_DIR}/LICENSE)
add_test(NAME deb.scratch_root
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_scratch_root.sh ${CMAKE_BINARY_DIR}/dist/${amd64_deb}
          ${CMAKE_BINARY_DIR}/deb-scratch-root)
set_tests_properties(deb.copyright deb.scratch_root PROPERTIES LABELS deb)
