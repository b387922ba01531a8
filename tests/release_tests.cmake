# The release as a user meets it. The build makes it (target release); these
# tests only read its files: unpacked and run on the table, checked against
# the release's list of what each file holds, hardened, unpacked into a
# prefix and uninstalled, built from its source archive, made again under
# reprotest's variations to the same bytes, refused where it must be, and
# its Debian packages checked. Included by tests/CMakeLists.txt, whose
# posneg_program_tests() it uses.

# A format's own test: add_test() of name and COMMAND, with the test
# properties that stand ahead of COMMAND, its LABELS first.
function(posneg_release_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "COMMAND")
  add_test(NAME ${name} COMMAND ${test_COMMAND})
  set_tests_properties(${name} PROPERTIES ${test_UNPARSED_ARGUMENTS})
endfunction()

posneg_record_names(posneg_release_file release_files)
set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
# Every file's record, as the release wrote it for the tests.
set(records ${CMAKE_BINARY_DIR}/release-records.txt)
# This machine's row, whose programs run here as they are.
posneg_record_names(posneg_target targets)
foreach(target IN LISTS targets)
  posneg_record_field(posneg_target ${target} toolchain toolchain)
  if(NOT toolchain)
    set(this_machine ${target})
  endif()
endforeach()

# Every archive and package unpacked into a folder of its own name.
add_test(NAME release.unpack
  COMMAND ${CMAKE_COMMAND} -Dunpacked=${unpacked} -Drecords=${records}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/unpack.cmake)
# Runs under Wine need the unpacked files and the Wine server: both set up
# unpacked_wine.
set_tests_properties(release.unpack PROPERTIES LABELS release FIXTURES_SETUP "unpacked;unpacked_wine")
if(TEST windows.start_wine)
  set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP unpacked_wine)
  set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP unpacked_wine)
endif()

# Each format's own tests (posneg_tests_WORD in its file), and the table,
# and the differential run, against each shipped program, run as its
# target's programs are run, on the example that ships beside it, where
# its format's tests put it (an install) or unpacked; and on 32-bit
# targets a sequence file over 2 GiB.
find_program(posneg_dpkg_architecture dpkg-architecture)
set(linux_programs "")
set(tarball_programs "")
set(debian_architectures "")
set(exe "")
foreach(file IN LISTS release_files)
  posneg_record_fields(posneg_release_file ${file} "" kind folder target program example run built_notices notices_build same_program
                        glibc hardening)
  set(at ${unpacked}/${folder})
  set(fixture unpacked)
  if(COMMAND posneg_tests_${kind})
    cmake_language(CALL posneg_tests_${kind} ${file} PROGRAM_VAR at FIXTURE_VAR fixture)
  endif()
  # The table runs once on a program that two files ship alike.
  if(NOT program OR same_program)
    continue()
  endif()
  string(MAKE_C_IDENTIFIER ${kind}_${target} name)
  posneg_program_tests(${name} ${at}/${program} LABEL release FIXTURE ${fixture} DIFFERENTIAL 300 RUN ${run}
                       EXAMPLE ${at}/${example})
  set(program ${unpacked}/${folder}/${program})
  # Its Debian architecture and how many bits it has, as dpkg-architecture
  # names them for the target's triplet (none for Windows).
  posneg_record_fields(posneg_target ${target} "" triplet nofortify)
  set(dpkg "")
  if(posneg_dpkg_architecture)
    execute_process(COMMAND ${posneg_dpkg_architecture} -t ${triplet} OUTPUT_VARIABLE dpkg ERROR_QUIET)
  endif()
  string(REGEX MATCH "DEB_HOST_ARCH=([^\n]*)" unused "${dpkg}")
  set(deb "${CMAKE_MATCH_1}")
  if(dpkg MATCHES "DEB_HOST_ARCH_BITS=32\n")
    set(args "")
    foreach(word IN LISTS run)
      list(APPEND args --run-with=${word})
    endforeach()
    add_test(NAME large_file.${name}
      COMMAND posneg_test --gtest_filter=large_file.* --program=${program} ${args})
    set_tests_properties(large_file.${name} PROPERTIES LABELS "release;scale" FIXTURES_REQUIRED unpacked
                         TIMEOUT 900 COST 15)
  endif()
  if(hardening STREQUAL "pe")
    set(exe ${program})
  elseif(hardening STREQUAL "elf")
    list(APPEND debian_architectures ${deb})
    if(nofortify)
      list(APPEND linux_programs nofortify:${program})
    else()
      list(APPEND linux_programs ${program})
    endif()
  else()
    message(FATAL_ERROR "${file}: release.hardening knows no program of the kind '${hardening}' that its "
                        "format ${kind} names (HARDENING pe or elf)")
  endif()
  if(glibc)
    list(APPEND tarball_programs ${program})
  endif()
  add_test(NAME notices.${name}
    COMMAND ${CMAKE_COMMAND} -Dbuild=${notices_build} -Dnotices=${built_notices} -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_notices.cmake)
  set_tests_properties(notices.${name} PROPERTIES LABELS notices)
endforeach()

# A step refuses an input that it is not given, or one that it does not
# take, by its name: NAME=what its refusal must say=the step's -D settings.
set(settings -DRELEASE_SETTINGS=${CMAKE_BINARY_DIR}/release-work/settings.cmake)
foreach(case "missing=not given \\[FILES\\], unknown \\[\\]=${settings}"
             "unknown=not given \\[\\], unknown \\[OUT\\]=${settings};-DFILES=;-DOUT=o")
  string(REGEX MATCH "^([^=]+)=([^=]+)=(.*)$" unused "${case}")
  add_test(NAME release.step_refuses_${CMAKE_MATCH_1}
    COMMAND ${CMAKE_COMMAND} -DSTEP=sums -DSTEP_MODULE=${PROJECT_SOURCE_DIR}/cmake/steps/sums.cmake ${CMAKE_MATCH_3}
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/release_step.cmake)
  # Its status is not read: the refusal's words are.
  set_tests_properties(release.step_refuses_${CMAKE_MATCH_1} PROPERTIES LABELS release
                       PASS_REGULAR_EXPRESSION "The step sums takes FILES: ${CMAKE_MATCH_2}")
endforeach()

# Each file holds what its format's record says, and nothing else; each
# that holds a program holds what the release ships beside one.
posneg_record_field(posneg_release_file SHA256SUMS epoch epoch)
add_test(NAME release.contents
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DUNPACKED=${unpacked}
          -DDIST=${CMAKE_BINARY_DIR}/dist -DVERSION=${PROJECT_VERSION} -DEPOCH=${epoch} -DRECORDS=${records}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_contents.cmake)
set_tests_properties(release.contents PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)

# Every program in every file, found in the file itself: its record names
# it, everyone may run it, and it is built for the file's target, as the
# target's own binutils (TRIPLET-ld, TRIPLET-objdump) know its machine,
# for each target that a file with a program is made for: Debian names
# their package by the triplet.
posneg_find_tools(found FOR "The programs' check" TOOLS file unzip dpkg-deb rpm rpm2cpio cpio msiextract
                  PACKAGES file unzip dpkg rpm rpm2cpio cpio msitools)
posneg_record_names(posneg_target targets)
set(triplets "")
set(shipping "")
foreach(file IN LISTS release_files)
  posneg_record_fields(posneg_release_file ${file} "" target program)
  if(program)
    list(APPEND shipping ${target})
  endif()
endforeach()
foreach(target IN LISTS targets)
  posneg_record_field(posneg_target ${target} triplet triplet)
  list(APPEND triplets ${target}=${triplet})
  if(NOT target IN_LIST shipping)
    continue()
  endif()
  foreach(tool ld objdump)
    string(MAKE_C_IDENTIFIER "posneg_binutils_${triplet}_${tool}" variable)
    find_program(${variable} ${triplet}-${tool})
    if(NOT ${variable})
      string(REGEX REPLACE "^(.+)-w64-mingw32$" "mingw-w64-\\1" package ${triplet})
      string(REPLACE "_" "-" package binutils-${package})
      posneg_missing("The programs' check needs ${triplet}-${tool}, to read the ${target} programs' machine" ${package})
      set(found FALSE)
    endif()
  endforeach()
endforeach()
if(found)
  add_test(NAME release.programs
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_programs.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}/dist ${records}
            ${CMAKE_BINARY_DIR}/release-programs ${triplets})
  set_tests_properties(release.programs PROPERTIES LABELS release)
endif()

# Every date in every file is the release's time: its entries' times, as
# its record unpacks it, and what its kind keeps of its own.
posneg_find_tools(found FOR "The dates' check" TOOLS file unzip tar dpkg-deb ar rpm rpm2cpio cpio msiinfo msiextract
                  gzip PACKAGES file unzip tar dpkg binutils rpm rpm2cpio cpio msitools gzip)
if(found)
  add_test(NAME release.dates
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_dates.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}/dist ${epoch}
            ${records} ${CMAKE_BINARY_DIR}/release-dates)
  set_tests_properties(release.dates PROPERTIES LABELS release)
endif()

# Those three checks refuse a file, made as a new format's would be, that
# breaks a rule, though its record names no check of its own.
posneg_find_tools(found FOR "The rules' check" TOOLS xz sha256sum PACKAGES xz-utils coreutils)
if(found AND TEST release.programs AND TEST release.dates)
  add_test(NAME release.rules_refuse_faults
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_rules.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/dist ${records} ${CMAKE_BINARY_DIR}/release-rules ${triplets})
  set_tests_properties(release.rules_refuse_faults PROPERTIES LABELS release)
endif()

# Hardened as Debian builds programs.
posneg_find_tools(found FOR "The hardening check"
                  TOOLS hardening-check x86_64-w64-mingw32-objdump aarch64-linux-gnu-objdump dpkg-buildflags
                  PACKAGES devscripts binutils-mingw-w64-x86-64 binutils-aarch64-linux-gnu dpkg-dev)
list(REMOVE_DUPLICATES debian_architectures)
list(JOIN debian_architectures " " debian_architectures)
if(found AND exe)
  add_test(NAME release.hardening
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/hardening.sh ${PROJECT_SOURCE_DIR}/cmake/plain/hardening.cmake
            ${posneg_tool_x86_64_w64_mingw32_objdump} ${exe} "${debian_architectures}" ${linux_programs})
  set_tests_properties(release.hardening PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()

# The tarballs' programs need libc alone, and of it no more than glibc 2.17 has.
if(tarball_programs)
  add_test(NAME release.tarballs_need_only_libc
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/needs_only_libc.sh ${tarball_programs})
  set_tests_properties(release.tarballs_need_only_libc PROPERTIES LABELS release FIXTURES_REQUIRED unpacked)
endif()

# Each file that holds a program has its SBOM, valid under the strict
# CycloneDX 1.6 schema, with SPDX licence expressions, the shipped
# program's SHA-256, the projects and parts of its NOTICES, the Debian
# packages of the root that linked it, what it needs at run time, and
# posneg's purl as the file itself names its package. The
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
    posneg_record_fields(posneg_release_file ${file} "" folder path program notices glibc)
    if(NOT program)
      continue()
    endif()
    posneg_record_field(posneg_release_file ${file}.cdx.json root root)
    list(APPEND sboms ${path}.cdx.json=${unpacked}/${folder}/${notices}=${unpacked}/${folder}/${program}=${root}=${glibc})
  endforeach()
  posneg_record_field(posneg_release_file SHA256SUMS epoch epoch)
  posneg_record_field(posneg_release_file SHA256SUMS version version)
  add_test(NAME release.sboms
    COMMAND ${posneg_tool_node} ${CMAKE_CURRENT_SOURCE_DIR}/sbom/check.mjs --modules=${POSNEG_SBOM_MODULES}
            --epoch=${epoch} --version=${version} --cmake-version=${CMAKE_VERSION} "--homepage=${PROJECT_HOMEPAGE_URL}"
            ${sboms})
  # rpm, which reads the RPMs' own fields, keeps a database under HOME.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sbom-home)
  set_tests_properties(release.sboms PROPERTIES LABELS release FIXTURES_REQUIRED unpacked
                       ENVIRONMENT HOME=${CMAKE_BINARY_DIR}/sbom-home)
endif()

# winget's and Scoop's manifests of the zip, and of an MSI beside it, hold
# what their schemas allow and the release's URLs, hashes and names.
set(windows_zip "")
foreach(file IN LISTS release_files)
  posneg_record_field(posneg_release_file ${file} manifest manifest)
  if(manifest STREQUAL "zip")
    set(windows_zip ${file})
  endif()
endforeach()
set(manifests_python "")
posneg_find_tools(found FOR "The manifests' check" TOOLS python3 wixl msiinfo unzip
                  PACKAGES python3 python3-jsonschema python3-yaml msitools unzip)
if(found)
  execute_process(COMMAND ${posneg_tool_python3} -c "import jsonschema, yaml" RESULT_VARIABLE found ERROR_QUIET)
  if(found)
    posneg_missing("The manifests' check needs Python's jsonschema and yaml" "python3-jsonschema python3-yaml")
  elseif(windows_zip)
    set(manifests_python ${posneg_tool_python3})
    add_test(NAME release.manifests
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/manifests.sh ${CMAKE_COMMAND} ${posneg_tool_python3}
              ${PROJECT_SOURCE_DIR} ${records} ${CMAKE_BINARY_DIR}/manifests)
    set_tests_properties(release.manifests PROPERTIES LABELS release)
  endif()
endif()

# The release's signatures, made with throwaway keys, verify as the guide
# says, and refuse a change; a snapshot is never signed. So does posneg.exe's
# Authenticode signature, with osslsigncode.
posneg_find_tools(have_signers FOR "The signatures' check" TOOLS gpg gpgv gpgconf minisign osslsigncode openssl unzip git
                  PACKAGES gnupg gpgv minisign osslsigncode openssl unzip git)
if(have_signers)
  add_test(NAME release.signatures
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/signatures.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR} ${records}
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${CMAKE_BINARY_DIR}/signatures)
  set_tests_properties(release.signatures PROPERTIES LABELS release)
endif()

# The source archive builds as a user's source would, without git, and
# makes the very same release, also unpacked inside another git
# repository; dpkg-buildpackage makes the very same packages from it.
posneg_release_files_of(source "" source_archive)
posneg_record_field(posneg_release_file ${source_archive} path source_archive)
add_test(NAME release.source_archive
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/source_archive.sh ${CMAKE_COMMAND} ${records} ${this_machine}
          ${POSNEG_DEBIAN11_CACHE})
set_tests_properties(release.source_archive PROPERTIES LABELS release TIMEOUT 1800 COST 35)

# reprotest makes the release from the source archive with every variation
# that it applies as an ordinary user, and wants the bytes of the release
# that the archive came from; diffoscope shows what differs.
posneg_find_tools(found FOR "The reproducibility check" TOOLS reprotest diffoscope faketime disorderfs
                  PACKAGES reprotest diffoscope-minimal faketime disorderfs)
if(found)
  add_test(NAME release.reprotest
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/reprotest.sh ${source_archive}
            ${POSNEG_DEBIAN11_CACHE} ${CMAKE_BINARY_DIR}/reprotest)
  set_tests_properties(release.reprotest PROPERTIES LABELS release TIMEOUT 3600 COST 25)
endif()

# Made under a path with brackets, the release holds every file; built
# again, it rewrites nothing; after a change to the program's source,
# every file that holds a program is made anew.
add_test(NAME release.rebuild
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/rebuild.sh ${CMAKE_COMMAND} ${source_archive}
          ${POSNEG_DEBIAN11_CACHE} ${CMAKE_BINARY_DIR}/rebuild ${CMAKE_BINARY_DIR}/release-records.txt)
set_tests_properties(release.rebuild PROPERTIES LABELS release TIMEOUT 1800 COST 30)

# A checkout makes a release only at its tag, clean and with its changelog,
# and signs it with the keys it is given; a snapshot of any commit is named
# by it. Each concern makes its releases in a clone of its own, so that they
# run side by side (release_refusals.sh, release_signed.sh,
# release_snapshot.sh). The signed release's tests read the release that
# release.signed made; its zip's posneg.exe runs the table under Wine.
if(have_signers)
  set(signed ${CMAKE_BINARY_DIR}/signed-release)
  set(clones ${CMAKE_BINARY_DIR}/release-clones)
  set(clone_args ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${POSNEG_DEBIAN11_CACHE})
  foreach(concern tag placeholder changed_tree epoch changelog checkouts signers tools uncommitted_keys)
    add_test(NAME release.refusals.${concern}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_refusals.sh ${concern} ${clone_args}
              ${clones}/${concern})
    set_tests_properties(release.refusals.${concern} PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
  # A configure for each tool the release checks for.
  set_tests_properties(release.refusals.tools PROPERTIES TIMEOUT 600 COST 20)
  add_test(NAME release.signed
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_signed.sh make ${clone_args} ${clones}/signed ${signed}
            ${manifests_python})
  set_tests_properties(release.signed PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 900 COST 30
                       FIXTURES_SETUP signed_release)
  # epoch configures the signed release anew, which maintainer reads.
  foreach(concern maintainer epoch)
    add_test(NAME release.signed.${concern}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_signed.sh ${concern} ${clone_args} ${clones}/signed)
    set_tests_properties(release.signed.${concern} PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 300
                         FIXTURES_REQUIRED signed_release RESOURCE_LOCK signed_release_build)
  endforeach()
  add_test(NAME release.snapshot
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/release_snapshot.sh ${clone_args} ${clones}/snapshot ${records}
            ${this_machine})
  set_tests_properties(release.snapshot PROPERTIES LABELS release SKIP_RETURN_CODE 77 TIMEOUT 900 COST 30)
  # Only a checkout makes the signed release.
  if(EXISTS ${PROJECT_SOURCE_DIR}/.git AND TEST windows.start_wine AND windows_zip)
    set_property(TEST release.signed APPEND PROPERTY FIXTURES_SETUP signed_release_wine)
    set_property(TEST windows.start_wine APPEND PROPERTY FIXTURES_SETUP signed_release_wine)
    set_property(TEST windows.stop_wine APPEND PROPERTY FIXTURES_CLEANUP signed_release_wine)
    posneg_record_fields(posneg_release_file ${windows_zip} "" program example run)
    posneg_program_tests(signed_zip_win64 ${signed}/${program} LABEL release FIXTURE signed_release
                         RUN ${run} EXAMPLE ${signed}/${example})
  endif()
endif()
