# The Linux tarball: the folder posneg-VERSION-PLATFORM/ holding the
# install, the program stripped, built in the Debian 11 root with GCC's
# runtime linked in, so that it needs glibc 2.17 alone; unpacked into a
# prefix, it installs posneg there.
# Loaded by cmake/modules/formats.cmake, whose functions it takes. Gives
# posneg_format_tarball(), the step tarball, posneg_pack_tarball(),
# posneg_tests_tarball() and posneg_tarball_root().
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/debian11.cmake)

posneg_format(tarball SCOPE target STEM posneg-{version}-{platform} ENDING .tar.gz MADE_OF source IN_FOLDER
  UNPACK ${CMAKE_COMMAND} -E tar xf {path}
  LIST ${CMAKE_COMMAND} -E tar tf {path}
  # Unpacked into a prefix, it has folders of its own only under share/doc.
  ENTRIES bin/posneg share/doc/posneg/ share/doc/posneg/LICENSE share/doc/posneg/NOTICES
          share/doc/posneg/README.md share/doc/posneg/changelog share/doc/posneg/selvadra.txt
          share/man/man1/posneg.1
  PROGRAM bin/posneg NOTICES share/doc/posneg/NOTICES README share/doc/posneg/README.md
  CHANGELOG share/doc/posneg/changelog MAN share/man/man1/posneg.1 EXAMPLE share/doc/posneg/selvadra.txt
  LICENSE share/doc/posneg/LICENSE
  PURL pkg:generic/posneg@{version} HARDENING elf CONTENTS entries)

# Sets root_var to the Debian 11 root that builds every row's tarball, with
# each row's compiler, made where it is missing, and packages_var to what it
# is made of; root_var to "" where it can't be had.
function(posneg_tarball_root cache mirror root_var packages_var)
  posneg_targets(targets)
  set(packages cmake make)
  foreach(target IN LISTS targets)
    posneg_record_fields(posneg_target ${target} "" formats triplet toolchain)
    if("tarball" IN_LIST formats AND toolchain)
      list(APPEND packages g++-${triplet})
    elseif("tarball" IN_LIST formats)
      list(APPEND packages g++)
    endif()
  endforeach()
  set(root "")
  posneg_packages(mmdebstrap bubblewrap uidmap tar)
  # The root's record of its packages, and the SBOM's, are dpkg-query's;
  # the tests find the program's loader with readelf.
  posneg_find_tools(found FOR "The tarballs" TOOLS dpkg-query readelf PACKAGES dpkg binutils)
  if(found)
    posneg_debian11_root(CACHE ${cache} PACKAGES ${packages} MIRROR "${mirror}" ROOT root WHY why)
    if(why)
      posneg_missing("The tarballs' Debian 11 root ${why}" "mmdebstrap bubblewrap uidmap")
    endif()
  endif()
  set(${root_var} "${root}" PARENT_SCOPE)
  set(${packages_var} "${packages}" PARENT_SCOPE)
endfunction()

function(posneg_format_tarball target)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${posneg_format_settings}" "MADE_OF")
  posneg_tarball_root(${the_DEBIAN11_CACHE} "${the_DEBIAN_MIRROR}" debian11_root debian11_packages)
  if(NOT debian11_root)
    return()
  endif()
  set(triplet ${the_TRIPLET})
  set(runner ${the_RUNNER})
  set(build ${the_WORK}/${target})
  set(toolchain_setting "")
  if(the_TOOLCHAIN)
    set(toolchain_setting -DCMAKE_TOOLCHAIN_FILE=/posneg/source/cmake/toolchains/${the_TOOLCHAIN} -DPOSNEG_TRIPLET=${triplet})
  endif()
  # The root's build takes nothing of this environment: the time too is given.
  set(in_root bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/in_debian11.sh ${debian11_root} ${the_SOURCE} ${build}
              env SOURCE_DATE_EPOCH=${the_EPOCH})
  # GCC 10 may warn where this build's compiler does not: as errors
  # where the release takes them so. CMake 3.18 has no setting for it.
  set(werror_setting "")
  if(the_WERROR)
    set(werror_setting -DCMAKE_CXX_FLAGS=-Werror)
  endif()
  add_custom_command(OUTPUT ${build}/install/bin/posneg
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
    COMMAND ${in_root} cmake -S /posneg/source -B /posneg/build -DCMAKE_BUILD_TYPE=Release
            -DBUILD_TESTING=OFF -DPOSNEG_HARDEN=ON -DPOSNEG_STATIC_RUNTIME=ON -DPOSNEG_VERSION=${the_VERSION}
            ${toolchain_setting} ${werror_setting}
    COMMAND ${in_root} cmake --build /posneg/build --parallel ${the_CORES}
    COMMAND ${in_root} env DESTDIR=/posneg/build/install cmake --install /posneg/build --prefix / --strip
    DEPENDS ${the_WORK}/source.stamp ${debian11_root}/posneg/packages
    COMMENT "Building the ${target} program in the Debian 11 root"
    VERBATIM)
  # Run on the root's glibc: through its loader, or under the
  # emulator on its libraries for that target, which the loader must
  # find ahead of this machine's own for it.
  if(runner)
    set(run ${runner} -L ${debian11_root}/usr/${triplet} -E LD_LIBRARY_PATH=/lib)
  else()
    set(run ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/through_loader.sh ${debian11_root} ${triplet})
  endif()
  # The map names the files as the root has them. None of the program's
  # symbols is newer than glibc 2.17 (release.tarballs_need_only_libc).
  posneg_format_file(tarball ${target} AFTER ${build}/install/bin/posneg
    STEP INSTALLED ${build}/install EPOCH ${the_EPOCH} FOLDER {stem} STAGE ${the_WORK}/{stem}-stage
    FIELDS RUN ${run} BUILT_NOTICES ${build}/install/share/doc/posneg/NOTICES NOTICES_BUILD tarball
           MAP ${build}/posneg.map BUILD_DIR /posneg/build ROOT ${debian11_root} GLIBC 2.17
           INSTALLED ${build}/install MADE_IN ${debian11_root} ROOT_PACKAGES ${debian11_packages})
endfunction()

# Its own tests, for this machine's row: unpacked into a prefix, it leaves
# the prefix's folders as they were, and the guide's way to uninstall it
# leaves the prefix as it was; and the commands that the guide and its man
# page give a user, on the release's own files.
function(posneg_tests_tarball file)
  posneg_release_fields(${file} "" path target folder man)
  posneg_target_field(${target} toolchain toolchain)
  if(toolchain)
    return()
  endif()
  add_test(NAME release.unpack_into_prefix
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/unpack_into_prefix.sh ${path}
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${CMAKE_BINARY_DIR}/unpack-into-prefix)
  set_tests_properties(release.unpack_into_prefix PROPERTIES LABELS release)
  set(wine_args "")
  set(properties FIXTURES_REQUIRED unpacked)
  if(TEST windows.start_wine)
    set(wine_args ${posneg_tool_wine} ${CMAKE_BINARY_DIR}/wine-prefix)
    set(properties FIXTURES_REQUIRED unpacked_wine RESOURCE_LOCK wine_drive_m)
  endif()
  set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
  add_test(NAME release.user_commands
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/user_commands.sh ${PROJECT_SOURCE_DIR}/doc/guide.md
            ${unpacked}/${folder}/${man} ${CMAKE_BINARY_DIR}/dist
            ${unpacked} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/user-commands ${wine_args})
  set_tests_properties(release.user_commands PROPERTIES LABELS release ${properties})
endfunction()

# Linux: a build's install at prefix /, stripped, laid out so that
# unpacking it into a prefix installs it. Entries only for the files and
# for posneg's own folder: tar would give its modes and times to the
# prefix's folders.
function(posneg_pack_tarball installed epoch folder stage out)
  posneg_fresh_folder(${stage})
  file(COPY ${installed}/ DESTINATION ${stage}/${folder})
  posneg_check_notices(${stage}/${folder}/share/doc/posneg/NOTICES)
  posneg_folder_entries(${stage}/${folder} entries)
  list(FILTER entries EXCLUDE REGEX "^(bin|share|share/doc|share/man|share/man/man1)/$")
  posneg_format_entries(tarball "" expected)
  posneg_check_entries(${out} "${expected}" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  posneg_tar_gz(${stage} ${epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()
posneg_step(tarball FUNCTION posneg_pack_tarball INPUTS INSTALLED EPOCH FOLDER STAGE OUT)
