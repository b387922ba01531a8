# The RPM: rpmbuild -bb with the source archive's rpm/posneg.spec on the
# tarball's program, which needs only glibc 2.17; its source is the source
# RPM (srpm.cmake). rpm's tools, run as an RPM-based builder would set them
# (posneg_rpmbuild()), are the source RPM's too.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_arch_rpm(), posneg_format_rpm(), the step rpm, posneg_pack_rpm(),
# posneg_tests_rpm(), posneg_rpm_recipe(), which writes the recipe that
# rpmbuild -ta reads into the source archive, and rpm's tool for the
# source RPM: posneg_rpmbuild(). The recipe's
# %changelog is ours, made of debian/changelog, since rpm has no reader of
# Debian's changelog.
include_guard(GLOBAL)

# As rpm lays it out: its own folders only, the man page gzipped; rpm -qpl
# names them.
posneg_format(rpm SCOPE target STEM posneg-{version}-1.{arch} ENDING .rpm BUILD linux MADE_OF tarball
  UNPACK rpm2cpio {path} COMMAND cpio --quiet -i -d -m
  # By its name: rpm takes a [ in a path for a pattern.
  LIST ${CMAKE_COMMAND} -E chdir {dir} rpm -qpl --nosignature {name}
  ENTRIES /usr/bin/posneg /usr/share/doc/posneg /usr/share/doc/posneg/NOTICES
          /usr/share/doc/posneg/README.md /usr/share/doc/posneg/changelog
          /usr/share/doc/posneg/selvadra.txt /usr/share/licenses/posneg
          /usr/share/licenses/posneg/LICENSE /usr/share/man/man1/posneg.1.gz
  PROGRAM usr/bin/posneg NOTICES usr/share/doc/posneg/NOTICES README usr/share/doc/posneg/README.md
  CHANGELOG usr/share/doc/posneg/changelog MAN usr/share/man/man1/posneg.1.gz
  EXAMPLE usr/share/doc/posneg/selvadra.txt LICENSE usr/share/licenses/posneg/LICENSE
  PURL pkg:rpm/posneg/posneg@{purl_version}-1?arch={arch} HARDENING elf
  MAINTAINER "Packager=${CMAKE_COMMAND} -E chdir {dir} rpm -qp --nosignature --qf %{PACKAGER} {name}"
             "%changelog=${CMAKE_COMMAND} -E chdir {dir} rpm -qp --nosignature --qf %{CHANGELOGNAME} {name}"
  CONTENTS entries
  PACK posneg_pack_rpm INPUTS INSTALLED RECIPE ARCH OUT)

# The RPM architecture of a GNU triplet: its processor, as rpm names it.
function(posneg_arch_rpm triplet out_var)
  string(REGEX REPLACE "-.*" "" cpu ${triplet})
  set(names x86_64=x86_64 aarch64=aarch64 i686=i686 arm=armv7hl powerpc64le=ppc64le s390x=s390x riscv64=riscv64)
  if(NOT ";${names};" MATCHES ";${cpu}=([^;]+);")
    message(FATAL_ERROR "No RPM architecture is known for ${triplet}: add its processor to cmake/formats/rpm.cmake")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(posneg_format_rpm target build)
  posneg_record_fields(posneg_build ${build} "" installed source)
  posneg_format_name(srpm ${release_version} "" "" source_rpm unused unused)
  # rpm2cpio and cpio: its SBOM reads the program out of it.
  posneg_format_file(rpm ${target} BUILD ${build} MADE_OF ${ARGN} FOR "The ${target} RPM"
    TOOLS rpmbuild rpm rpm2cpio cpio PACKAGES rpm rpm2cpio cpio COMMENT "Building {file} with rpmbuild"
    STEP INSTALLED ${installed} RECIPE ${source}/rpm/posneg.spec ARCH {arch} FIELDS SOURCE_RPM ${source_rpm})
endfunction()

# Sets out_var to the RPM's License, an SPDX expression: posneg's licence
# (LICENSE), then, sorted, those of the projects that the notices table
# finds in what GCC links into every program for glibc, the C library's
# start-up files and GCC's runtime. The RPMs' checks hold it to each RPM's
# NOTICES.
function(posneg_rpm_licence source_dir out_var)
  posneg_licence_id(${source_dir}/LICENSE own)
  set(licences "")
  foreach(part IN ITEMS crt1.o crti.o crtn.o crtbegin.o crtend.o libgcc.a)
    posneg_notices_owner(${part} owner)
    if("${owner}" STREQUAL "")
      message(FATAL_ERROR "cmake/notices/projects.txt: no project claims ${part}, which every program for glibc holds")
    endif()
    get_property(spdx GLOBAL PROPERTY notice_project_${owner}_spdx)
    list(APPEND licences "${spdx}")
  endforeach()
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  list(JOIN licences " AND " licences)
  set(${out_var} "${own} AND ${licences}" PARENT_SCOPE)
endfunction()

# Writes the recipe that rpmbuild -ta reads into the source tree at folder,
# as the source archive ships it: its version, its License and, after its
# %changelog line, debian/changelog's entries, so that rpmbuild -ta on the
# archive needs nothing else. Written anew each time, so packing an
# archive's own source gives the same recipe.
function(posneg_rpm_recipe folder version)
  set(recipe ${folder}/rpm/posneg.spec)
  file(READ ${recipe} text)
  if(NOT text MATCHES "^(.*\n%changelog\n)")
    message(FATAL_ERROR "${recipe} has no %changelog line")
  endif()
  set(text "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\nVersion:( +)[^\n]*\n" "\nVersion:\\1${version}\n" text "${text}")
  posneg_rpm_licence(${folder} licence)
  string(REGEX REPLACE "\nLicense:( +)[^\n]*\n" "\nLicense:\\1${licence}\n" text "${text}")
  # debian/changelog's entries as an RPM %changelog: each entry's date,
  # author and version-release, then its items.
  file(STRINGS ${folder}/debian/changelog lines)
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^posneg \\(([^)]+)\\)")
      set(entry_version ${CMAKE_MATCH_1})
      set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND items "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND items "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+ <[^>]+>)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_3})
      if(day LESS 10)
        set(day "0${day}")
      endif()
      string(APPEND entries "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${day} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1}"
                            " - ${entry_version}-1\n${items}\n")
    endif()
  endforeach()
  file(WRITE ${recipe} "${text}${entries}")
endfunction()

# Its own tests: the table runs on the program that rpm installed into a
# scratch root, which rpm -e must leave as it was; its Requires, its
# changelog, rpmlint, its source RPM and its License. And, for this
# machine's row, the guide's rpmbuild -ta on the source archive.
# Sets PROGRAM_VAR to where the table finds the installed program, and
# FIXTURE_VAR to the fixture that installs it.
function(posneg_tests_rpm file)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM_VAR;FIXTURE_VAR" "")
  posneg_need_tools(FOR "The RPMs' checks" TOOLS rpm rpm2cpio cpio rpmlint man
                    PACKAGES rpm rpm2cpio cpio rpmlint man-db)
  # rpm keeps its database under HOME, and rpmlint's spell checker its
  # settings under ~/.config: the RPMs' checks give them a home of their own.
  set(rpm_home ${CMAKE_BINARY_DIR}/rpm-home)
  file(MAKE_DIRECTORY ${rpm_home})
  set(rpm_environment HOME=${rpm_home} XDG_CONFIG_HOME=${rpm_home}/.config XDG_CACHE_HOME=${rpm_home}/.cache
                      XDG_DATA_HOME=${rpm_home}/.local/share)
  posneg_record_fields(posneg_release_file ${file} "" path target folder notices source_rpm)
  set(scripts ${PROJECT_SOURCE_DIR}/tests/scripts)
  string(MAKE_C_IDENTIFIER rpm_${target} name)
  set(root ${CMAKE_BINARY_DIR}/rpm-${target}/root)
  add_test(NAME rpm.install_${target} COMMAND bash ${scripts}/rpm_package.sh install ${path} ${root})
  posneg_release_test(rpm.erase_${target} FIXTURES_CLEANUP ${name} COMMAND bash ${scripts}/rpm_package.sh erase ${root})
  add_test(NAME rpm.requires_${target} COMMAND bash ${scripts}/rpm_package.sh requires ${path})
  add_test(NAME rpm.changelog_${target}
    COMMAND bash ${scripts}/rpm_package.sh changelog ${path} ${PROJECT_SOURCE_DIR}/debian/changelog)
  # With the source RPM, whose recipe it checks too: each filter is used by one of them. Any
  # warning or error fails, whatever rpmlint's own status.
  posneg_release_test(rpm.lint_${target} FAIL_REGULAR_EXPRESSION ": [WE]: "
    COMMAND ${posneg_tool_rpmlint} -r ${PROJECT_SOURCE_DIR}/rpm/posneg.rpmlintrc ${path}
            ${CMAKE_BINARY_DIR}/dist/${source_rpm})
  add_test(NAME rpm.source_rpm_${target}
    COMMAND bash ${scripts}/rpm_package.sh source_rpm ${CMAKE_BINARY_DIR}/release-records.txt ${file})
  posneg_release_test(rpm.license_${target} FIXTURES_REQUIRED unpacked
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRPM=${path}
            -DNOTICES=${CMAKE_BINARY_DIR}/unpacked/${folder}/${notices} -P ${scripts}/rpm_license.cmake)
  set_tests_properties(rpm.install_${target} rpm.erase_${target} rpm.requires_${target} rpm.changelog_${target}
                       rpm.lint_${target} rpm.source_rpm_${target} rpm.license_${target}
                       PROPERTIES LABELS rpm ENVIRONMENT "${rpm_environment}")
  set_tests_properties(rpm.install_${target} PROPERTIES FIXTURES_SETUP ${name})
  set(${arg_PROGRAM_VAR} ${root} PARENT_SCOPE)
  set(${arg_FIXTURE_VAR} ${name} PARENT_SCOPE)

  # The guide's rpmbuild -ta builds an RPM of the source archive as a Fedora
  # packager does; its program passes the table, and its License names its
  # licences.
  posneg_record_field(posneg_target ${target} toolchain toolchain)
  if(toolchain)
    return()
  endif()
  posneg_format_name(rpm ${PROJECT_VERSION} "" ${CMAKE_LIBRARY_ARCHITECTURE} rpm_of_source unused unused)
  set(from_source ${CMAKE_BINARY_DIR}/rpm-from-source)
  posneg_release_test(rpm.from_source LABELS rpm FIXTURES_SETUP rpm_from_source TIMEOUT 600
                      ENVIRONMENT "${rpm_environment}"
    COMMAND bash ${scripts}/rpm_package.sh from_source ${CMAKE_BINARY_DIR}/release-records.txt
            ${PROJECT_SOURCE_DIR}/doc/guide.md ${from_source})
  posneg_release_test(rpm.license_from_source LABELS rpm FIXTURES_REQUIRED rpm_from_source
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRPM=${from_source}/${rpm_of_source}
            -DNOTICES=${from_source}/unpacked/usr/share/doc/posneg/NOTICES -P ${scripts}/rpm_license.cmake)
  posneg_program_tests(rpm_from_source ${from_source}/unpacked/usr/bin/posneg LABEL rpm FIXTURE rpm_from_source
                       EXAMPLE ${from_source}/unpacked/usr/share/doc/posneg/selvadra.txt)
endfunction()

# Runs rpmbuild with ARGN in work, a folder under /tmp, since rpm's scripts
# take a path whole that holds no blank, which rpmbuild sees at the path
# seen: work itself, or a fixed path that bubblewrap binds work to. The
# time is the release's, the files' times are clamped to it, the build
# host is fixed and the payloads' compressor too, none of which Debian's
# rpm does by itself; its HOME, with its database, is work's own. The
# packager is the release's maintainer, as a distribution's build system
# sets its own, and the recipe's URL the project's address, where it has
# one. Stops unless the RPM made, made under work's top/, holds the entries
# that the list of format names, then copies it to out and removes work.
function(posneg_rpmbuild work seen made format out)
  set(wrap "")
  if(NOT seen STREQUAL work)
    set(wrap bwrap --dev-bind / / --tmpfs /tmp --bind ${work} ${seen} --chdir ${seen} --)
  endif()
  set(address "")
  if(release_homepage)
    set(address --define "posneg_homepage ${release_homepage}")
  endif()
  file(MAKE_DIRECTORY ${work}/home)
  # env by its path: bubblewrap's /tmp hides a PATH's folders there.
  execute_process(COMMAND ${wrap} /usr/bin/env -i PATH=/usr/bin:/bin HOME=${seen}/home LC_ALL=C.UTF-8 TZ=UTC0
          SOURCE_DATE_EPOCH=${release_epoch}
      rpmbuild --quiet --define "_topdir ${seen}/top" --define "_dbpath ${seen}/home/rpmdb"
      --define "use_source_date_epoch_as_buildtime 1" --define "clamp_mtime_to_source_date_epoch 1"
      --define "_buildhost posneg.build" --define "_binary_payload w9.xzdio"
      --define "_source_payload w9.xzdio" --define "packager ${release_maintainer}" ${address} ${ARGN}
    WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
  if(failed)
    # A failed build leaves nothing in the /tmp that all share.
    file(REMOVE_RECURSE ${work})
    list(JOIN ARGN " " arguments)
    message(FATAL_ERROR "rpmbuild ${arguments}: ${failed}")
  endif()
  # A file rpm can't read lists nothing, which the check refuses.
  posneg_lines(listed COMMAND rpm -qpl --nosignature --dbpath ${work}/home/rpmdb ${work}/top/${made}
               ERROR_QUIET RESULT failed)
  list(SORT listed)
  posneg_check_entries(${out} ${format} ${release_version} "${listed}")
  file(COPY_FILE ${work}/top/${made} ${out})
  file(REMOVE_RECURSE ${work})
endfunction()

# Makes an RPM of installed, a Linux program's install, with rpmbuild -bb
# and the source archive's recipe, for an RPM architecture.
function(posneg_pack_rpm)
  posneg_lines(work COMMAND mktemp -d /tmp/posneg-rpm-XXXXXX)
  file(COPY ${installed}/ DESTINATION ${work}/install)
  file(COPY_FILE ${recipe} ${work}/posneg.spec)
  posneg_rpmbuild(${work} ${work} RPMS/${arch}/posneg-${release_version}-1.${arch}.rpm rpm ${out}
                  -bb --target ${arch} --define "posneg_install ${work}/install" ${work}/posneg.spec)
endfunction()
