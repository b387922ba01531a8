# The Debian package: dpkg-buildpackage -b on the source archive's
# debian/, cross-built for another architecture with -a ARCH
# -Pcross,nocheck as Debian cross-builds; debhelper does all of it, and
# Depends is what dpkg-shlibdeps reads off the architecture's own libraries.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_arch_deb(), posneg_foreign_packages_deb(), posneg_format_deb(), the
# step deb, and posneg_tests_deb().
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/jobs.cmake)

# As debhelper lays it out: documents over 4 KiB gzipped, the example in
# examples/, lintian's word on the one tag that is wrong here.
posneg_format(deb SCOPE target STEM posneg_{version}_{arch} ENDING .deb BUILD dpkg MADE_OF source
  UNPACK dpkg-deb -x {path} .
  LIST dpkg-deb --fsys-tarfile {path} COMMAND tar -t
  ENTRIES ./ ./usr/ ./usr/bin/ ./usr/bin/posneg ./usr/share/ ./usr/share/doc/ ./usr/share/doc/posneg/
          ./usr/share/doc/posneg/NOTICES.gz ./usr/share/doc/posneg/README.md.gz
          ./usr/share/doc/posneg/changelog.gz ./usr/share/doc/posneg/copyright
          ./usr/share/doc/posneg/examples/ ./usr/share/doc/posneg/examples/selvadra.txt
          ./usr/share/lintian/ ./usr/share/lintian/overrides/ ./usr/share/lintian/overrides/posneg
          ./usr/share/man/ ./usr/share/man/man1/ ./usr/share/man/man1/posneg.1.gz
  PROGRAM usr/bin/posneg NOTICES usr/share/doc/posneg/NOTICES.gz README usr/share/doc/posneg/README.md.gz
  CHANGELOG usr/share/doc/posneg/changelog.gz MAN usr/share/man/man1/posneg.1.gz
  EXAMPLE usr/share/doc/posneg/examples/selvadra.txt LICENSE usr/share/doc/posneg/copyright
  # posneg's own package, not one that Debian distributes.
  PURL pkg:deb/posneg/posneg@{purl_version}?arch={arch} HARDENING elf
  MAINTAINER "Maintainer=dpkg-deb -f {path} Maintainer"
  CONTENTS entries
  PACK posneg_pack_deb INPUTS FILE:ARCHIVE FOLDER BUILD_FOLDER ARCH CROSS OUT)

# The Debian architecture of a GNU triplet, as dpkg-architecture names it.
function(posneg_arch_deb triplet out_var)
  posneg_lines(arch COMMAND dpkg-architecture -t ${triplet} -qDEB_HOST_ARCH ERROR_QUIET RESULT failed)
  if(failed OR NOT arch)
    message(FATAL_ERROR "dpkg-architecture (dpkg-dev) names no Debian architecture of ${triplet}: ${failed}")
  endif()
  set(${out_var} ${arch} PARENT_SCOPE)
endfunction()

# A cross-built package's compiler, and the target's own libstdc++6, off
# whose libraries dpkg-shlibdeps reads its Depends.
function(posneg_foreign_packages_deb target out_var)
  posneg_record_fields(posneg_target ${target} "" toolchain triplet)
  set(packages "")
  if(toolchain)
    posneg_arch_deb(${triplet} deb)
    set(packages crossbuild-essential-${deb} libstdc++6:${deb})
  endif()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# A row with a toolchain file is cross-built.
function(posneg_format_deb target build)
  posneg_record_fields(posneg_build ${build} "" source folder toolchain)
  posneg_record_field(posneg_release_file ${ARGN} folder source_folder)
  # dpkg-deb -x, which the SBOM's step unpacks it with, cleans up with rm;
  # nproc counts the CPUs that the step may use (jobs.cmake).
  posneg_format_file(deb ${target} BUILD ${build} MADE_OF ${ARGN} FOR "The ${target} package"
    TOOLS rm nproc PACKAGES dpkg coreutils COMMENT "Building {file} with dpkg-buildpackage"
    STEP ARCHIVE ${source} FOLDER ${source_folder} BUILD_FOLDER ${folder} ARCH {arch} CROSS "${toolchain}"
    FIELDS DEPENDS dpkg-deb -f {path} Depends)
endfunction()

# Its own tests: lintian shows no tag at all, and this machine's package's
# copyright file holds LICENSE, it installs, installs again, removes and
# purges in a scratch dpkg root, and its step on one CPU takes one job.
function(posneg_tests_deb file)
  posneg_need_tools(FOR "The Debian packages' checks" TOOLS lintian man dpkg-deb
                    PACKAGES lintian man-db dpkg)
  posneg_record_fields(posneg_release_file ${file} "" path target arch made_of)
  # lintian leaves its cache of the ELF files in TMPDIR: a folder of the
  # test's own, removed after it.
  # Any tag fails, whatever its level.
  posneg_release_test(deb.lintian_${target} LABELS deb TIMEOUT 300 FAIL_REGULAR_EXPRESSION "(^|\n)[A-Z]: "
    COMMAND sh -c [[tmp=$1; shift; rm -rf "$tmp"; mkdir -p "$tmp"; TMPDIR=$tmp "$@"; status=$?; rm -rf "$tmp"; exit $status]]
            sh ${CMAKE_BINARY_DIR}/lintian-tmp-${target}
            ${posneg_tool_lintian} --pedantic --display-info --fail-on error,warning,info,pedantic ${path})
  posneg_record_field(posneg_target ${target} toolchain toolchain)
  if(toolchain)
    return()
  endif()
  posneg_release_test(deb.copyright LABELS deb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/deb_copyright.sh ${path} ${PROJECT_SOURCE_DIR}/LICENSE)
  posneg_release_test(deb.scratch_root LABELS deb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/deb_scratch_root.sh ${path} ${CMAKE_BINARY_DIR}/deb-scratch-root)
  # The package's own step, made again on one CPU, builds and tests it with one job.
  posneg_need_tools(FOR "The Debian package's job count" TOOLS taskset PACKAGES util-linux)
  posneg_record_fields(posneg_release_file ${made_of} source_ path folder)
  set(jobs_work ${CMAKE_BINARY_DIR}/deb-one-cpu)
  posneg_step_line(deb COMMAND_VAR step ARCHIVE ${source_path} FOLDER ${source_folder}
                   BUILD_FOLDER ${jobs_work}/build ARCH ${arch} CROSS "" OUT ${jobs_work}/${file})
  posneg_release_test(deb.jobs LABELS deb TIMEOUT 900
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/step_jobs.sh ${posneg_tool_taskset} ${jobs_work} ${step})
endfunction()

# A Debian package: dpkg-buildpackage -b on the source archive, unpacked
# in a folder of its own, in an environment of its own, so that nothing of
# the shell that runs the release changes its bytes (DEB_*FLAGS*,
# DEB_BUILD_OPTIONS, CC, a user's buildflags.conf). A foreign architecture
# is cross-built as Debian does. The .changes, the .buildinfo (it carries
# the build's date) and the -dbgsym package stay in BUILD_FOLDER.
function(posneg_pack_deb)
  posneg_fresh_folder(${build_folder})
  posneg_run(${build_folder} tar -xzf ${archive})
  file(MAKE_DIRECTORY ${build_folder}/home)
  # dpkg-buildpackage would take every core of the machine, whatever this
  # process may use.
  posneg_build_jobs(jobs)
  set(dpkg dpkg-buildpackage -b -us -uc -J${jobs})
  set(options "")
  set(compiler "")
  if(cross)
    list(APPEND dpkg -a ${arch} -Pcross,nocheck)
    set(options nocheck)
    # dpkg-architecture warns where CC, gcc when unset, builds for another
    # system than the package's.
    posneg_lines(gnu_type COMMAND dpkg-architecture -a ${arch} -qDEB_HOST_GNU_TYPE ERROR_QUIET)
    set(compiler CC=${gnu_type}-gcc)
  endif()
  posneg_run(${build_folder}/${folder} env -i PATH=/usr/bin:/bin HOME=${build_folder}/home LC_ALL=C.UTF-8 TZ=UTC0
      SOURCE_DATE_EPOCH=${release_epoch} DEB_BUILD_OPTIONS=${options} ${compiler} ${dpkg})
  file(COPY_FILE ${build_folder}/posneg_${release_version}_${arch}.deb ${out})
endfunction()
