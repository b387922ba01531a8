# The Linux tarball: the folder posneg-VERSION-PLATFORM/ holding the
# install of the Linux program (cmake/programs/linux.cmake), stripped;
# unpacked into a prefix, it installs posneg there.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_tarball(), the step tarball and
# posneg_tests_tarball().
include_guard(GLOBAL)

posneg_format(tarball SCOPE target STEM posneg-{version}-{platform} ENDING .tar.gz BUILD linux MADE_OF source
  IN_FOLDER
  UNPACK ${CMAKE_COMMAND} -E tar xf {path}
  LIST ${CMAKE_COMMAND} -E tar tf {path}
  # Unpacked into a prefix, it has folders of its own only under share/doc.
  ENTRIES bin/posneg share/doc/posneg/ share/doc/posneg/LICENSE share/doc/posneg/NOTICES
          share/doc/posneg/README.md share/doc/posneg/changelog share/doc/posneg/selvadra.txt
          share/man/man1/posneg.1
  PROGRAM bin/posneg NOTICES share/doc/posneg/NOTICES README share/doc/posneg/README.md
  CHANGELOG share/doc/posneg/changelog MAN share/man/man1/posneg.1 EXAMPLE share/doc/posneg/selvadra.txt
  LICENSE share/doc/posneg/LICENSE
  PURL pkg:generic/posneg@{version} HARDENING elf CONTENTS entries
  PACK posneg_pack_tarball INPUTS INSTALLED FOLDER STAGE OUT)

function(posneg_format_tarball target build)
  posneg_record_field(posneg_build ${build} installed installed)
  posneg_format_file(tarball ${target} BUILD ${build} MADE_OF ${ARGN}
    STEP INSTALLED ${installed} FOLDER {stem} STAGE ${release_work}/{stem}-stage)
endfunction()

# Its own tests, for this machine's row: unpacked into a prefix, it leaves
# the prefix's folders as they were, and the guide's way to uninstall it
# leaves the prefix as it was; and the commands that the guide and its man
# page give a user, on the release's own files.
function(posneg_tests_tarball file)
  posneg_record_fields(posneg_release_file ${file} "" path target)
  posneg_record_field(posneg_target ${target} toolchain toolchain)
  if(toolchain)
    return()
  endif()
  posneg_release_test(release.unpack_into_prefix LABELS release
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/unpack_into_prefix.sh ${path}
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${CMAKE_BINARY_DIR}/unpack-into-prefix)
  set(wine_args "")
  set(properties FIXTURES_REQUIRED unpacked)
  if(TEST windows.start_wine)
    set(wine_args ${posneg_tool_wine} ${CMAKE_BINARY_DIR}/wine-prefix)
    set(properties FIXTURES_REQUIRED unpacked_wine RESOURCE_LOCK wine_drive_m)
  endif()
  posneg_release_test(release.user_commands LABELS release ${properties}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/user_commands.sh ${PROJECT_SOURCE_DIR}/doc/guide.md
            ${CMAKE_BINARY_DIR}/release-records.txt ${file} ${CMAKE_BINARY_DIR}/unpacked
            ${CMAKE_BINARY_DIR}/user-commands ${wine_args})
endfunction()

# Linux: a build's install at prefix /, stripped, laid out so that
# unpacking it into a prefix installs it. Entries only for the files and
# for posneg's own folder: tar would give its modes and times to the
# prefix's folders.
function(posneg_pack_tarball)
  posneg_fresh_folder(${stage})
  file(COPY ${installed}/ DESTINATION ${stage}/${folder})
  posneg_check_notices(${stage}/${folder}/share/doc/posneg/NOTICES)
  posneg_folder_entries(${stage}/${folder} entries)
  list(FILTER entries EXCLUDE REGEX "^(bin|share|share/doc|share/man|share/man/man1)/$")
  posneg_check_entries(${out} tarball "" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  posneg_tar_gz(${stage} ${release_epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()
