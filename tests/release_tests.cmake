# The release as a user meets it. The build makes it (target release); these
# tests only read its files: unpacked and run on the table, checked against
# the release's list of what each file holds, hardened, unpacked into a
# prefix and uninstalled, built from its source archive, made again under
# reprotest's variations to the same bytes, refused where it must be, and
# its Debian packages checked. Included by tests/CMakeLists.txt, whose
# posneg_program_tests() it uses.

posneg_release_files(release_files)
set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
# The RPMs are unpacked, checked and installed with rpm's own tools.
set(rpm_tools "")
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  if(kind STREQUAL "rpm")
    posneg_find_tools(rpm_tools FOR "The RPMs' checks" TOOLS rpm rpm2cpio cpio rpmlint man
                      PACKAGES rpm rpm2cpio cpio rpmlint man-db)
    break()
  endif()
endforeach()
# rpm keeps its database under HOME, and rpmlint's spell checker its
# settings under ~/.config: the RPMs' checks give them a home of their own.
set(rpm_home ${CMAKE_BINARY_DIR}/rpm-home)
file(MAKE_DIRECTORY ${rpm_home})
set(rpm_environment HOME=${rpm_home} XDG_CONFIG_HOME=${rpm_home}/.config XDG_CACHE_HOME=${rpm_home}/.cache
                    XDG_DATA_HOME=${rpm_home}/.local/share)

# Every archive and package unpacked into a folder of its own name.
set(unpacked_files "")
foreach(file IN LISTS release_files)
  foreach(field path folder unpack)
    posneg_release_field(${file} ${field} ${field})
  endforeach()
  if(unpack AND NOT (unpack STREQUAL "rpm2cpio" AND NOT rpm_tools))
    list(APPEND unpacked_files ${path}=${folder}=${unpack})
  endif()
endforeach()
add_test(NAME release.unpack
  COMMAND ${CMAKE_COMMAND} -Dunpacked=${unpacked} "-Dfiles=${unpacked_files}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/unpack.cmake)
# Runs under Wine need the unpacked files and the Wine server: both set up
# unpacked_wine.
set_tests_properties(release.unpack PROPERTIES LABELS release FIXTURES_SETUP "unpacked;unpacked_wine")
if(TEST windows.start_wine)
  set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP unpacked_wine)
  set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP unpacked_wine)
endif()

# The table, and the differential run, against each shipped program, run
# as its target's programs are run, on the example that ships beside it;
# and on 32-bit targets a sequence file over 2 GiB.
set(linux_programs "")
set(tarball_programs "")
set(debian_architectures "")
set(notices "")
foreach(file IN LISTS release_files)
  foreach(field kind folder target program example run built_notices notices_build same_program glibc unpack)
    posneg_release_field(${file} ${field} ${field})
  endforeach()
  # The table runs once on a program that two files ship alike.
  if(NOT program OR same_program)
    continue()
  endif()
  string(MAKE_C_IDENTIFIER ${kind}_${target} name)
  if(unpack STREQUAL "rpm2cpio" AND NOT rpm_tools)
    continue()
  elseif(kind STREQUAL "rpm")
    # The table runs on the program that rpm installed into a scratch root,
    # which rpm -e must leave as it was.
    posneg_release_field(${file} path path)
    set(root ${CMAKE_BINARY_DIR}/rpm-${target}/root)
    add_test(NAME rpm.install_${target} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh install ${path} ${root})
    add_test(NAME rpm.erase_${target} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh erase ${root})
    add_test(NAME rpm.requires_${target} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh requires ${path})
    add_test(NAME rpm.changelog_${target}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh changelog ${path} ${PROJECT_SOURCE_DIR}/debian/changelog)
    # With the source RPM, whose recipe it checks too: each filter is used by one of them.
    posneg_release_file_name(srpm ${PROJECT_VERSION} "" "" srpm)
    add_test(NAME rpm.lint_${target}
      COMMAND ${posneg_tool_rpmlint} -r ${PROJECT_SOURCE_DIR}/rpm/posneg.rpmlintrc ${path} ${CMAKE_BINARY_DIR}/dist/${srpm})
    add_test(NAME rpm.source_rpm_${target}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh source_rpm ${path} ${CMAKE_BINARY_DIR}/dist)
    add_test(NAME rpm.license_${target}
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRPM=${path}
              -DNOTICES=${unpacked}/${folder}/usr/share/doc/posneg/NOTICES -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_license.cmake)
    set_tests_properties(rpm.install_${target} PROPERTIES LABELS rpm FIXTURES_SETUP ${name})
    set_tests_properties(rpm.erase_${target} PROPERTIES LABELS rpm FIXTURES_CLEANUP ${name})
    set_tests_properties(rpm.requires_${target} rpm.changelog_${target} rpm.source_rpm_${target} PROPERTIES LABELS rpm)
    set_tests_properties(rpm.license_${target} PROPERTIES LABELS rpm FIXTURES_REQUIRED unpacked)
    # Any warning or error fails, whatever rpmlint's own status.
    set_tests_properties(rpm.lint_${target} PROPERTIES LABELS rpm FAIL_REGULAR_EXPRESSION ": [WE]: ")
    set_tests_properties(rpm.install_${target} rpm.erase_${target} rpm.requires_${target} rpm.changelog_${target}
                         rpm.lint_${target} rpm.source_rpm_${target} PROPERTIES ENVIRONMENT "${rpm_environment}")
    posneg_program_tests(${name} ${root}/usr/bin/posneg LABEL release FIXTURE ${name} DIFFERENTIAL 300 RUN ${run}
                         EXAMPLE ${root}/${example})
  else()
    posneg_program_tests(${name} ${unpacked}/${folder}/${program} LABEL release FIXTURE unpacked DIFFERENTIAL 300
                         RUN ${run} EXAMPLE ${unpacked}/${folder}/${example})
  endif()
  set(program ${unpacked}/${folder}/${program})
  posneg_target_field(${target} deb deb)
  list(APPEND debian_architectures ${deb})
  if(deb)
    execute_process(COMMAND dpkg-architecture -a ${deb} -q DEB_HOST_ARCH_BITS
                    OUTPUT_VARIABLE bits OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(bits STREQUAL "32")
      set(args "")
      foreach(word IN LISTS run)
        list(APPEND args --run-with=${word})
      endforeach()
      add_test(NAME large_file.${name}
        COMMAND posneg_test --gtest_filter=large_file.* --program=${program} ${args})
      set_tests_properties(large_file.${name} PROPERTIES LABELS "release;scale" FIXTURES_REQUIRED unpacked
                           TIMEOUT 900 COST 15)
    endif()
  endif()
  posneg_target_field(${target} nofortify nofortify)
  if(kind STREQUAL "zip")
    set(exe ${program})
  elseif(nofortify)
    list(APPEND linux_programs nofortify:${program})
  else()
    list(APPEND linux_programs ${program})
  endif()
  if(glibc)
    list(APPEND tarball_programs ${program})
  endif()
  # The notices that ship are the ones the file's own build made.
  list(APPEND notices ${file}=${built_notices})
  add_test(NAME notices.${name}
    COMMAND ${CMAKE_COMMAND} -Dbuild=${notices_build} -Dnotices=${built_notices} -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_notices.cmake)
  set_tests_properties(notices.${name} PROPERTIES LABELS notices)
endforeach()

# Each file holds what the release's list says, and nothing else; the
# fields it is checked by are its record's, written out for the test.
posneg_release_field(SHA256SUMS epoch epoch)
set(contents_fields KIND FOLDER UNPACK README CHANGELOG MAN NOTICES)
set(records "")
foreach(file IN LISTS release_files)
  string(APPEND records "posneg_record(posneg_release_file [=[${file}]=] \"${contents_fields}\" \"\"")
  foreach(field IN LISTS contents_fields)
    string(TOLOWER ${field} property)
    posneg_release_field(${file} ${property} value)
    string(APPEND records " ${field} [=[${value}]=]")
  endforeach()
  string(APPEND records ")\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/release-records.cmake CONTENT "${records}" @ONLY)
add_test(NAME release.contents
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DUNPACKED=${unpacked}
          -DDIST=${CMAKE_BINARY_DIR}/dist -DVERSION=${PROJECT_VERSION} -DEPOCH=${epoch}
          "-DFILES=${release_files}" "-DNOTICES=${notices}" -DRECORDS=${CMAKE_BINARY_DIR}/release-records.cmake
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_contents.cmake)
set_tests_properties(release.contents PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)

# The MSI under Wine's msiexec, in a prefix of its own: installed and on
# PATH, replaced by a later version's, which the earlier one can't
# replace, and uninstalled; its tables read with msiinfo.
posneg_find_tools(found FOR "The MSI's check" TOOLS msiinfo wine wineserver PACKAGES msitools wine wine64)
foreach(file IN LISTS release_files)
  foreach(field kind path target version epoch same_program)
    posneg_release_field(${file} ${field} ${field})
  endforeach()
  if(NOT found OR NOT kind STREQUAL "msi")
    continue()
  endif()
  # The zip it is made of.
  posneg_release_field(${same_program} path zip)
  posneg_release_entries(msi "" entries)
  add_test(NAME msi.install_${target}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/msi_install.sh ${posneg_tool_wine} ${posneg_tool_wineserver}
            ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/doc/guide.md ${path}
            ${zip} ${epoch} ${version}
            $<TARGET_FILE:posneg> ${CMAKE_BINARY_DIR}/msi-${target} ${entries})
  set_tests_properties(msi.install_${target} PROPERTIES LABELS msi TIMEOUT 600)
endforeach()

# Hardened as Debian builds programs.
posneg_find_tools(found FOR "The hardening check"
                  TOOLS hardening-check x86_64-w64-mingw32-objdump aarch64-linux-gnu-objdump dpkg-buildflags
                  PACKAGES devscripts binutils-mingw-w64-x86-64 binutils-aarch64-linux-gnu dpkg-dev)
list(REMOVE_DUPLICATES debian_architectures)
list(JOIN debian_architectures " " debian_architectures)
if(found AND exe)
  add_test(NAME release.hardening
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/hardening.sh ${PROJECT_SOURCE_DIR}/cmake/modules/hardening.cmake
            ${posneg_tool_x86_64_w64_mingw32_objdump} ${exe} "${debian_architectures}" ${linux_programs})
  set_tests_properties(release.hardening PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()

# The tarballs' programs need libc alone, and of it no more than glibc 2.17 has.
if(tarball_programs)
  add_test(NAME release.tarballs_need_only_libc
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/needs_only_libc.sh ${tarball_programs})
  set_tests_properties(release.tarballs_need_only_libc PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()

# The .buildinfo names the files made in the Debian 11 root and the packages
# that the root has; the source builds there with its CMake 3.18 as a
# user's would.
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  if(NOT kind STREQUAL "buildinfo")
    continue()
  endif()
  posneg_release_field(${file} path buildinfo)
  posneg_release_field(${file} root root)
  posneg_release_field(${file} packages made_with)
  list(JOIN made_with " " made_with)
  set(made_there "")
  foreach(made IN LISTS release_files)
    posneg_release_field(${made} made_in made_in)
    posneg_release_field(${made} path path)
    if(made_in)
      list(APPEND made_there ${path})
    endif()
  endforeach()
  add_test(NAME release.buildinfo
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/buildinfo.sh ${buildinfo} ${root} "${made_with}" ${made_there})
  add_test(NAME debian11.plain_build
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/debian11_plain_build.sh ${PROJECT_SOURCE_DIR}/cmake/scripts/in_debian11.sh
            ${root} ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/debian11-plain-build)
  set_tests_properties(release.buildinfo PROPERTIES LABELS release)
  set_tests_properties(debian11.plain_build PROPERTIES LABELS debian11 TIMEOUT 600)
endforeach()

# The Linux tarball unpacked into a prefix leaves the prefix's folders as
# they were, and the README's way to uninstall it leaves the prefix as it was.
posneg_release_file_name(tarball ${PROJECT_VERSION} linux-x86_64 "" tarball)
if(tarball IN_LIST release_files)
  add_test(NAME release.unpack_into_prefix
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/unpack_into_prefix.sh ${CMAKE_BINARY_DIR}/dist/${tarball}
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${CMAKE_BINARY_DIR}/unpack-into-prefix)
  set_tests_properties(release.unpack_into_prefix PROPERTIES LABELS release)
endif()

# What the README and the man page give a user to run does what they say,
# on the release's own files; so does the Windows try of the example, in
# Wine's cmd.
posneg_release_file_name(tarball ${PROJECT_VERSION} linux-x86_64 "" tarball)
string(REGEX REPLACE "\\.tar\\.gz$" "" tarball_folder ${tarball})
set(wine_args "")
set(properties FIXTURES_REQUIRED unpacked)
if(TEST windows.start_wine)
  set(wine_args ${posneg_tool_wine} ${CMAKE_BINARY_DIR}/wine-prefix)
  set(properties FIXTURES_REQUIRED unpacked_wine RESOURCE_LOCK wine_drive_m)
endif()
add_test(NAME release.user_commands
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/user_commands.sh ${PROJECT_SOURCE_DIR}/doc/guide.md
          ${unpacked}/${tarball_folder}/${tarball_folder}/share/man/man1/posneg.1 ${CMAKE_BINARY_DIR}/dist
          ${unpacked} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/user-commands ${wine_args})
set_tests_properties(release.user_commands PROPERTIES LABELS release ${properties})

# Each file that holds a program has its SBOM, valid under the strict
# CycloneDX 1.6 schema, with SPDX licence expressions, the shipped
# program's SHA-256, the projects and parts of its NOTICES, the Debian
# packages of the root that linked it and what it needs at run time. The
# validator and the SPDX lists are the npm packages of tests/sbom, pinned
# by its lockfile, from the folder that .ci/run installs them into for
# every clone of the machine, or from the clone's own.
posneg_find_tools(found FOR "The SBOMs' check" TOOLS node readelf dpkg-query dpkg-deb PACKAGES nodejs binutils dpkg)
find_path(POSNEG_SBOM_MODULES @cyclonedx/cyclonedx-library/package.json
          PATHS ${CMAKE_CURRENT_SOURCE_DIR}/sbom/node_modules /usr/local/lib/posneg-sbom/node_modules
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "The node_modules folder of tests/sbom's npm packages, for the SBOMs' check")
if(found AND NOT POSNEG_SBOM_MODULES)
  set(how "as root, bash .ci/run installs them for every clone, npm ci --prefix tests/sbom for this one")
  posneg_missing("The SBOMs' check needs the npm packages of tests/sbom's lockfile (${how})" "nodejs")
elseif(found)
  set(sboms "")
  foreach(file IN LISTS release_files)
    foreach(field folder path program notices unpack purl_type glibc)
      posneg_release_field(${file} ${field} ${field})
    endforeach()
    if(NOT program OR (unpack STREQUAL "rpm2cpio" AND NOT rpm_tools))
      continue()
    endif()
    posneg_release_field(${file}.cdx.json root root)
    list(APPEND sboms ${path}.cdx.json=${unpacked}/${folder}/${notices}=${unpacked}/${folder}/${program}=${root}=${purl_type}=${glibc})
  endforeach()
  posneg_release_field(SHA256SUMS epoch epoch)
  posneg_release_field(SHA256SUMS version version)
  add_test(NAME release.sboms
    COMMAND ${posneg_tool_node} ${CMAKE_CURRENT_SOURCE_DIR}/sbom/check.mjs --modules=${POSNEG_SBOM_MODULES}
            --epoch=${epoch} --version=${version} --cmake-version=${CMAKE_VERSION} "--homepage=${PROJECT_HOMEPAGE_URL}"
            ${sboms})
  set_tests_properties(release.sboms PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()

# winget's and Scoop's manifests of the zip, and of an MSI beside it, hold
# what their schemas allow and the release's URLs, hashes and names.
posneg_release_file_name(zip ${PROJECT_VERSION} win64 "" windows_zip)
set(manifests_python "")
posneg_find_tools(found FOR "The manifests' check" TOOLS python3 wixl msiinfo unzip
                  PACKAGES python3 python3-jsonschema python3-yaml msitools unzip)
if(found)
  execute_process(COMMAND ${posneg_tool_python3} -c "import jsonschema, yaml" RESULT_VARIABLE found ERROR_QUIET)
  if(found)
    posneg_missing("The manifests' check needs Python's jsonschema and yaml" "python3-jsonschema python3-yaml")
  elseif(windows_zip IN_LIST release_files)
    set(manifests_python ${posneg_tool_python3})
    add_test(NAME release.manifests
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/manifests.sh ${CMAKE_COMMAND} ${posneg_tool_python3}
              ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/dist ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/manifests)
    set_tests_properties(release.manifests PROPERTIES LABELS release)
  endif()
endif()

# The release's signatures, made with throwaway keys, verify as the guide
# says, and refuse a change; a snapshot is never signed. So does posneg.exe's
# Authenticode signature, with osslsigncode.
posneg_find_tools(have_signers FOR "The signatures' checks" TOOLS gpg gpgv gpgconf minisign osslsigncode openssl unzip
                  PACKAGES gnupg gpgv minisign osslsigncode openssl unzip)
if(have_signers)
  add_test(NAME release.signatures
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/signatures.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/dist ${PROJECT_SOURCE_DIR}/doc/guide.md ${PROJECT_VERSION}
            ${CMAKE_BINARY_DIR}/signatures)
  set_tests_properties(release.signatures PROPERTIES LABELS release)
endif()

# The source archive builds as a user's source would, without git, and
# makes the very same release, also unpacked inside another git
# repository; dpkg-buildpackage makes the very same packages from it.
posneg_release_file_name(source ${PROJECT_VERSION} "" "" source_archive)
add_test(NAME release.source_archive
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/source_archive.sh ${CMAKE_COMMAND}
          ${CMAKE_BINARY_DIR}/dist/${source_archive} ${POSNEG_DEBIAN11_CACHE})
set_tests_properties(release.source_archive PROPERTIES LABELS release TIMEOUT 1800 COST 70)

# The guide's rpmbuild -ta builds an RPM of the source archive as a Fedora
# packager does; its program passes the table, and its License names its
# licences.
if(rpm_tools)
  set(from_source ${CMAKE_BINARY_DIR}/rpm-from-source)
  posneg_release_file_name(rpm ${PROJECT_VERSION} "" ${CMAKE_HOST_SYSTEM_PROCESSOR} rpm_of_source)
  add_test(NAME rpm.from_source
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_package.sh from_source ${CMAKE_BINARY_DIR}/dist/${source_archive}
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${from_source})
  add_test(NAME rpm.license_from_source
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRPM=${from_source}/${rpm_of_source}
            -DNOTICES=${from_source}/unpacked/usr/share/doc/posneg/NOTICES
            -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rpm_license.cmake)
  set_tests_properties(rpm.from_source PROPERTIES LABELS rpm FIXTURES_SETUP rpm_from_source TIMEOUT 600
                       ENVIRONMENT "${rpm_environment}")
  set_tests_properties(rpm.license_from_source PROPERTIES LABELS rpm FIXTURES_REQUIRED rpm_from_source)
  posneg_program_tests(rpm_from_source ${from_source}/unpacked/usr/bin/posneg LABEL rpm FIXTURE rpm_from_source
                       EXAMPLE ${from_source}/unpacked/usr/share/doc/posneg/selvadra.txt)
endif()

# reprotest makes the release from the source archive with every variation
# that it applies as an ordinary user, and wants the bytes of the release
# that the archive came from; diffoscope shows what differs.
posneg_find_tools(found FOR "The reproducibility check" TOOLS reprotest diffoscope faketime disorderfs
                  PACKAGES reprotest diffoscope-minimal faketime disorderfs)
if(found)
  add_test(NAME release.reprotest
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/reprotest.sh ${CMAKE_BINARY_DIR}/dist/${source_archive}
            ${POSNEG_DEBIAN11_CACHE} ${CMAKE_BINARY_DIR}/reprotest)
  set_tests_properties(release.reprotest PROPERTIES LABELS release TIMEOUT 3600 COST 50)
endif()

# Built again, the release rewrites nothing; after a change to the
# program's source, every file that holds a program is made anew.
add_test(NAME release.rebuild
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rebuild.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}/dist/${source_archive}
          ${POSNEG_DEBIAN11_CACHE} ${CMAKE_BINARY_DIR}/rebuild)
set_tests_properties(release.rebuild PROPERTIES LABELS release TIMEOUT 1800 COST 30)

# A checkout makes a release only at its tag, clean and with its changelog,
# and signs it with the keys it is given; a snapshot of any commit is named
# by it.
# The signed zip's posneg.exe runs the table under Wine.
if(have_signers)
  set(signed ${CMAKE_BINARY_DIR}/signed-release)
  add_test(NAME release.refusals
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_refusals.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
            ${PROJECT_VERSION} ${POSNEG_DEBIAN11_CACHE} ${signed} ${manifests_python})
  set_tests_properties(release.refusals PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 1800 COST 30)
  # Only a checkout makes the signed release.
  if(EXISTS ${PROJECT_SOURCE_DIR}/.git AND TEST windows.start_wine AND windows_zip IN_LIST release_files)
    set_property(TEST release.refusals APPEND PROPERTY FIXTURES_SETUP signed_release_wine)
    set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP signed_release_wine)
    set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP signed_release_wine)
    string(REGEX REPLACE "\\.zip$" "" folder ${windows_zip})
    posneg_program_tests(signed_zip_win64 ${signed}/${folder}/posneg.exe LABEL release FIXTURE signed_release
                         RUN wine EXAMPLE ${signed}/${folder}/selvadra.txt)
  endif()
endif()

# The Debian packages: lintian shows no tag at all, the copyright file
# holds LICENSE, and the amd64 package installs, installs again, removes
# and purges in a scratch dpkg root.
posneg_find_tools(found FOR "The Debian packages' checks" TOOLS lintian man dpkg-deb
                  PACKAGES lintian man-db dpkg)
if(NOT found)
  return()
endif()
foreach(file IN LISTS release_files)
  posneg_release_field(${file} kind kind)
  posneg_release_field(${file} path path)
  posneg_release_field(${file} target target)
  if(NOT kind STREQUAL "deb")
    continue()
  endif()
  add_test(NAME deb.lintian_${target}
    COMMAND ${posneg_tool_lintian} --pedantic --display-info --fail-on error,warning,info,pedantic ${path})
  # Any tag fails, whatever its level.
  set_tests_properties(deb.lintian_${target} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[A-Z]: "
                       LABELS deb TIMEOUT 300)
  if(target STREQUAL "x86_64")
    add_test(NAME deb.copyright COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deb_copyright.sh ${path}
             ${PROJECT_SOURCE_DIR}/LICENSE)
    add_test(NAME deb.scratch_root COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deb_scratch_root.sh ${path}
             ${CMAKE_BINARY_DIR}/deb-scratch-root)
    set_tests_properties(deb.copyright deb.scratch_root PROPERTIES LABELS deb)
  endif()
endforeach()
