# The release: each target of cmake/modules/targets.cmake in each of its formats,
# the source archive that every program is built from, the .buildinfo of
# the Debian 11 root that built the tarballs' programs, and SHA256SUMS, in
# the build folder's dist/, which holds nothing else. Each file is one
# step of pack_release.cmake, run with all it takes as arguments.
#
#   posneg_release(KIND release|snapshot|test VERSION version [COMMIT commit]
#                  DEBIAN11_CACHE folder [DEBIAN_MIRROR url] [HOMEPAGE url] DESCRIPTION text)
#
# release   the version of CMakeLists.txt, made only at a commit tagged
#           vVERSION of a clean checkout, or outside a checkout
# snapshot  any commit of a clean checkout; VERSION carries the commit
#           (posneg_snapshot_version()), which COMMIT names
# test      for the tests: any tree, changes and all; a file whose tools
#           are missing is left out, unless every build is required
#
# The formats, an entry each in posneg_release():
#   zip      the program cross-built with the target's toolchain file
#   tarball  the program built in the Debian 11 root, GCC's runtime linked
#            in, so that it needs only glibc 2.17
#   deb      dpkg-buildpackage -b on the source archive, cross-built with
#            -a ARCH -Pcross,nocheck as Debian cross-builds
#   rpm      rpmbuild -bb with the source archive's rpm/posneg.spec on the
#            tarball's program, which needs only glibc 2.17; and once, the
#            source RPM that they name, rpmbuild -ts of the source archive
#   msi      wixl and msibuild on the zip's files, with cmake/templates/posneg.wxs.in
#
# Gives the targets release and release_checks, and posneg_release_files()
# and posneg_release_field() for the tests.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian11.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)

# Sets out_var to the release's files, in the order they are made.
function(posneg_release_files out_var)
  get_property(files GLOBAL PROPERTY posneg_release_files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets out_var to a field of a release file: path, kind (zip, msi, tarball,
# deb, rpm, srpm, source, buildinfo, sums), target, folder (what it unpacks into,
# named as the file), program and example (their places in that folder),
# run (how the tests run its program: nothing for directly, else a command
# that takes the program after it), notices (those its build made),
# version, epoch (the release's time), or for the buildinfo root and
# packages (the Debian 11 root, and what it was made with), for an SBOM
# root (the root whose packages linked its program, "" for this machine).
function(posneg_release_field file field out_var)
  get_property(value GLOBAL PROPERTY posneg_release_${file}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets version_var to the snapshot version of the commit that the checkout
# at source_dir is at, and commit_var to that commit. It orders after the
# release it follows: VERSION+gitN.gHASH when the tag vVERSION is N commits
# back, else VERSION~gitN.gHASH, before VERSION and after every release
# tagged so far.
function(posneg_snapshot_version source_dir version version_var commit_var)
  # A new commit names another snapshot.
  if(EXISTS ${source_dir}/.git/logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_dir}/.git/logs/HEAD)
  endif()
  find_program(GIT git)
  if(NOT GIT)
    message(FATAL_ERROR "A snapshot is named by its commit, and git is not found")
  endif()
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-parse HEAD
                  OUTPUT_VARIABLE commit ERROR_VARIABLE git_says RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "A snapshot is named by its commit, and git can't tell it:\n${git_says}")
  endif()
  string(SUBSTRING ${commit} 0 12 short)
  execute_process(COMMAND ${GIT} -C ${source_dir} describe --tags --match "v[0-9]*" --abbrev=0
                  OUTPUT_VARIABLE tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(range HEAD)
  if(tag)
    set(range ${tag}..HEAD)
  endif()
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-list --count ${range}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(after "~")
  if(tag STREQUAL "v${version}")
    set(after "+")
  endif()
  set(${version_var} "${version}${after}git${count}.g${short}" PARENT_SCOPE)
  set(${commit_var} ${commit} PARENT_SCOPE)
endfunction()

# Sets out_var to the Debian release of a root ("" for this machine) by its
# code name (bookworm), as purls name it.
function(debian_of root out_var)
  file(STRINGS ${root}/etc/os-release name REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" name "${name}")
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# Records a release file and its fields.
function(release_file file)
  set(fields KIND TARGET FOLDER NOTICES PROGRAM EXAMPLE ROOT)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "${fields}" "RUN;PACKAGES")
  set_property(GLOBAL APPEND PROPERTY posneg_release_files ${file})
  foreach(field IN LISTS fields ITEMS RUN PACKAGES)
    string(TOLOWER ${field} property)
    set_property(GLOBAL PROPERTY posneg_release_${file}_${property} "${arg_${field}}")
  endforeach()
endfunction()

# The SBOM of the release file out, out.cdx.json, made of its program (entry
# in it) and the program's link map, as its NOTICES are, with the packages
# of the Debian root that linked it ("" for this machine); GLIBC, where
# given, is the oldest glibc that the program runs on. PACK and SCRIPT are
# the packing command and its script, DEPENDS what the packing reads.
function(add_sbom out target kind entry map build_dir root)
  cmake_parse_arguments(PARSE_ARGV 7 sbom "" "GLIBC" "PACK;SCRIPT;DEPENDS")
  get_filename_component(file ${out} NAME)
  debian_of("${root}" distro)
  posneg_notices_inputs(texts)
  add_custom_command(OUTPUT ${out}.cdx.json
    COMMAND ${sbom_PACK} -DSTEP=sbom -DFILE=${out} -DKIND=${kind} -DENTRY=${entry} -DMAP=${map}
            -DBUILD_DIR=${build_dir} -DADMINDIR=${root}/var/lib/dpkg -DDISTRO=${distro} -DGLIBC=${sbom_GLIBC}
            -DOUT=${out}.cdx.json ${sbom_SCRIPT}
    DEPENDS ${out} ${sbom_DEPENDS} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sbom.cmake ${texts}
    COMMENT "Writing ${file}.cdx.json"
    VERBATIM)
  release_file(${file}.cdx.json KIND sbom TARGET ${target} ROOT "${root}")
endfunction()

function(posneg_release)
  cmake_parse_arguments(PARSE_ARGV 0 release "" "KIND;VERSION;COMMIT;DEBIAN11_CACHE;DEBIAN_MIRROR;HOMEPAGE;DESCRIPTION" "")
  set(source_dir ${PROJECT_SOURCE_DIR})
  set(version ${release_VERSION})
  set(dist ${CMAKE_BINARY_DIR}/dist)
  set(work ${CMAKE_BINARY_DIR}/release-work)
  file(MAKE_DIRECTORY ${dist})
  if(NOT release_KIND STREQUAL "test")
    set(POSNEG_REQUIRE_ALL_BUILDS ON) # a release ships every file or none
  endif()
  # git tells a checkout's files and commit.
  set(git "")
  if(EXISTS ${source_dir}/.git)
    set(git git)
  endif()
  posneg_find_tools(found FOR "The release" TOOLS tar gzip find ${git} PACKAGES tar gzip findutils coreutils git)
  if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
    posneg_missing("The release is made on x86_64" "")
    set(found FALSE)
  endif()
  if(NOT found)
    return()
  endif()

  set(changelog ${source_dir}/debian/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  posneg_release_epoch(${changelog} epoch)
  set(pack ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -DEPOCH=${epoch} -DVERSION=${version}
           -DHOMEPAGE=${release_HOMEPAGE})
  set(pack_script -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pack_release.cmake)
  set(pack_inputs ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pack_release.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_files.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/notices.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/authenticode.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/manifests.cmake)
  # The sub-builds run on every core; the files' bytes are the same for any
  # number of jobs.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  # The sub-builds take warnings as errors where this build does.
  set(werror OFF)
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(werror ON)
  endif()

  # The source archive, and the one copy of it that the zip's and the
  # tarballs' programs are built from.
  set(source_name posneg-${version})
  set(source_archive ${dist}/${source_name}.tar.gz)
  # Every file of the tree is an input. Which of them the archive holds,
  # what git tracks, is asked at every build, after the release's checks,
  # and written only when it changes: a file added, however old, makes
  # the archive anew, and git rewriting its index (git status, git diff)
  # does not.
  posneg_source_files(${source_dir} FALSE sources)
  list(TRANSFORM sources PREPEND ${source_dir}/)
  set(source_list ${work}/source-files.txt)
  add_custom_target(release_source_list
    COMMAND ${pack} -DSTEP=source_list -DOUT=${source_list} ${pack_script}
    BYPRODUCTS ${source_list}
    VERBATIM)
  add_dependencies(release_source_list release_checks)
  add_custom_command(OUTPUT ${source_archive}
    COMMAND ${pack} -DSTEP=source -DCOMMIT=${release_COMMIT} -DOUT=${source_archive}
            -DSTAGE=${work}/source-stage -DFOLDER=${source_name} ${pack_script}
    DEPENDS ${sources} ${source_list} ${pack_inputs}
    COMMENT "Packing ${source_name}.tar.gz"
    VERBATIM)
  set(source ${work}/source/${source_name})
  add_custom_command(OUTPUT ${work}/source.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}/source
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/source
    # The files' times are those of the unpacking, newer than any build of
    # an earlier copy.
    COMMAND ${CMAKE_COMMAND} -E chdir ${work}/source tar -xzmf ${source_archive}
    COMMAND ${CMAKE_COMMAND} -E touch ${work}/source.stamp
    DEPENDS ${source_archive}
    VERBATIM)
  set(files "")

  # Each file that holds a program gets its SBOM (add_sbom()).
  set(sbom_packing PACK ${pack} SCRIPT ${pack_script} DEPENDS ${pack_inputs})
  # The oldest glibc that the tarballs' programs run on: none of their
  # symbols is newer (release.tarballs_need_only_libc).
  set(tarball_glibc 2.17)
  # Which Authenticode pair signs the Windows programs, written at every
  # build from its environment (target release_authenticode); they are
  # signed anew when it changes.
  set(authenticode_settings ${work}/authenticode.settings)
  if(NOT EXISTS ${authenticode_settings})
    file(WRITE ${authenticode_settings} "unsigned\n")
  endif()
  # The manifests list the zip, and the MSI where its entry sets these: its
  # file and its ProductCode.
  set(windows_zip "")
  set(msi "")
  set(msi_product_code "")
  set(rpm_files "")

  # The tarballs' root holds every target's compiler.
  posneg_targets(targets)
  set(debian11_packages cmake make)
  foreach(target IN LISTS targets)
    posneg_target_field(${target} formats formats)
    posneg_target_field(${target} triplet triplet)
    posneg_target_field(${target} toolchain toolchain)
    if("tarball" IN_LIST formats AND toolchain)
      list(APPEND debian11_packages g++-${triplet})
    elseif("tarball" IN_LIST formats)
      list(APPEND debian11_packages g++)
    endif()
  endforeach()
  set(debian11_root "")
  set(debian11_why "")
  set(debian11_files "")

  foreach(target IN LISTS targets)
    foreach(field platform triplet deb rpm toolchain runner formats)
      posneg_target_field(${target} ${field} ${field})
    endforeach()
    foreach(format IN LISTS formats)
      set(arch "${deb}")
      if(format STREQUAL "rpm")
        set(arch "${rpm}")
      endif()
      posneg_release_file_name(${format} ${version} "${platform}" "${arch}" file)
      string(REGEX REPLACE "\\.(zip|tar\\.gz|deb|rpm)$" "" folder ${file})
      set(out ${dist}/${file})
      set(runner_packages "")
      if(runner STREQUAL "wine")
        set(runner_packages wine wine64)
      elseif(runner)
        set(runner_packages qemu-user)
      endif()
      posneg_packages(${runner_packages})

      if(format STREQUAL "zip")
        # unzip and dpkg-query: its SBOM reads the program out of it and the toolchain's packages.
        posneg_find_tools(found FOR "The ${target} zip" TOOLS ${triplet}-g++-win32 ${triplet}-windres zip touch
                          unzip dpkg-query
                          PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 zip coreutils unzip dpkg)
        if(NOT found)
          continue()
        endif()
        # The environment's compilers and flags are a developer's: the
        # release's builds are its own.
        set(build ${work}/${target})
        # Each build is made anew from each new copy of the source.
        add_custom_command(OUTPUT ${build}/posneg.exe ${build}/NOTICES ${build}/README.md
          COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
          COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
                  --unset=CPPFLAGS --unset=LDFLAGS
                  ${CMAKE_COMMAND} -S ${source} -B ${build} --toolchain ${source}/cmake/toolchains/${toolchain}
                  -DCMAKE_BUILD_TYPE=Release -DPOSNEG_VERSION=${version} -DCMAKE_COMPILE_WARNING_AS_ERROR=${werror}
          COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${cores}
          DEPENDS ${work}/source.stamp
          COMMENT "Building posneg.exe"
          VERBATIM)
        # Signed before anything packs it: the zip, and the MSI.
        set(windows_program ${work}/${target}-signed/posneg.exe)
        posneg_authenticode_command(IN ${build}/posneg.exe OUT ${windows_program} SETTINGS ${authenticode_settings}
                                    NAME posneg URL "${release_HOMEPAGE}" PACK ${pack} SCRIPT ${pack_script}
                                    DEPENDS ${pack_inputs})
        add_custom_command(OUTPUT ${out}
          COMMAND ${pack} -DSTEP=zip -DOUT=${out} -DSTAGE=${work}/${folder}-stage -DFOLDER=${folder}
                  -DTEXTS=${source} -DPROGRAM=${windows_program} -DNOTICES=${build}/NOTICES
                  -DGUIDE=${build}/README.md ${pack_script}
          DEPENDS ${windows_program} ${build}/NOTICES ${build}/README.md ${pack_inputs}
          COMMENT "Packing ${file}"
          VERBATIM)
        release_file(${file} KIND zip TARGET ${target} FOLDER ${folder} NOTICES ${build}/NOTICES
                     PROGRAM ${folder}/posneg.exe EXAMPLE ${folder}/selvadra.txt RUN wine)
        add_sbom(${out} ${target} zip ${folder}/posneg.exe ${build}/posneg.exe.map ${build} "" ${sbom_packing})
        set(windows_zip ${out})
        set(windows_zip_folder ${folder})

      elseif(format STREQUAL "msi")
        posneg_find_tools(found FOR "The ${target} MSI" TOOLS wixl msibuild msiextract faketime touch
                          PACKAGES wixl msitools faketime coreutils)
        # The zip's files, as its entry packed them.
        if(NOT found OR NOT "zip" IN_LIST formats)
          continue()
        endif()
        posneg_release_file_name(zip ${version} "${platform}" "" zip)
        set(build ${work}/${target})
        # Made unsigned beside the release, then signed into it.
        set(unsigned ${work}/${file})
        add_custom_command(OUTPUT ${unsigned}
          COMMAND ${pack} -DSTEP=msi -DOUT=${unsigned} -DSTAGE=${work}/${folder}-stage -DZIP=${dist}/${zip}
                  -DTEMPLATE=${source}/cmake/templates/posneg.wxs.in ${pack_script}
          DEPENDS ${dist}/${zip} ${work}/source.stamp ${pack_inputs}
          COMMENT "Building ${file} with wixl and msibuild"
          VERBATIM)
        posneg_authenticode_command(IN ${unsigned} OUT ${out} SETTINGS ${authenticode_settings}
                                    NAME posneg URL "${release_HOMEPAGE}" PACK ${pack} SCRIPT ${pack_script}
                                    DEPENDS ${pack_inputs})
        set(msi ${out})
        posneg_msi_product_code(${source_dir}/cmake/templates/posneg.wxs.in ${version} msi_code)
        set(msi_product_code "{${msi_code}}")
        # As msiextract unpacks it: the installed folder, posneg/, in a
        # folder named as the whole file (without its ending, it is the zip's).
        release_file(${file} KIND msi TARGET ${target} FOLDER ${file} NOTICES ${build}/NOTICES
                     PROGRAM posneg/posneg.exe EXAMPLE posneg/selvadra.txt RUN wine)
        add_sbom(${out} ${target} msi posneg/posneg.exe ${build}/posneg.exe.map ${build} "" ${sbom_packing})

      elseif(format STREQUAL "tarball")
        posneg_packages(mmdebstrap bubblewrap uidmap tar)
        # The root's record of its packages, and the SBOM's, are dpkg-query's;
        # the tests find the program's loader with readelf.
        posneg_find_tools(found FOR "The ${target} tarball" TOOLS dpkg-query readelf PACKAGES dpkg binutils)
        if(NOT found)
          continue()
        endif()
        if(NOT debian11_root AND NOT debian11_why)
          posneg_debian11_root(CACHE ${release_DEBIAN11_CACHE} PACKAGES ${debian11_packages}
                               MIRROR "${release_DEBIAN_MIRROR}" ROOT debian11_root WHY debian11_why)
          if(debian11_why)
            posneg_missing("The tarballs' Debian 11 root ${debian11_why}" "mmdebstrap bubblewrap uidmap")
          endif()
        endif()
        if(NOT debian11_root)
          continue()
        endif()
        set(build ${work}/${target})
        set(toolchain_setting "")
        if(toolchain)
          set(toolchain_setting -DCMAKE_TOOLCHAIN_FILE=/posneg/source/cmake/toolchains/${toolchain} -DPOSNEG_TRIPLET=${triplet})
        endif()
        # The root's build takes nothing of this environment: the time too is given.
        set(in_root bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/in_debian11.sh ${debian11_root} ${source} ${build}
                    env SOURCE_DATE_EPOCH=${epoch})
        # GCC 10 may warn where this build's compiler does not: as errors
        # where the release takes them so. CMake 3.18 has no setting for it.
        set(werror_setting "")
        if(werror)
          set(werror_setting -DCMAKE_CXX_FLAGS=-Werror)
        endif()
        add_custom_command(OUTPUT ${build}/install/bin/posneg
          COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
          COMMAND ${in_root} cmake -S /posneg/source -B /posneg/build -DCMAKE_BUILD_TYPE=Release
                  -DBUILD_TESTING=OFF -DPOSNEG_HARDEN=ON -DPOSNEG_STATIC_RUNTIME=ON -DPOSNEG_VERSION=${version}
                  ${toolchain_setting} ${werror_setting}
          COMMAND ${in_root} cmake --build /posneg/build --parallel ${cores}
          COMMAND ${in_root} env DESTDIR=/posneg/build/install cmake --install /posneg/build --prefix / --strip
          DEPENDS ${work}/source.stamp ${debian11_root}/posneg/packages
          COMMENT "Building the ${target} program in the Debian 11 root"
          VERBATIM)
        add_custom_command(OUTPUT ${out}
          COMMAND ${pack} -DSTEP=tarball -DOUT=${out} -DSTAGE=${work}/${folder}-stage -DFOLDER=${folder}
                  -DINSTALLED=${build}/install ${pack_script}
          DEPENDS ${build}/install/bin/posneg ${pack_inputs}
          COMMENT "Packing ${file}"
          VERBATIM)
        # Run on the root's glibc: through its loader, or under the
        # emulator on its libraries for that target, which the loader must
        # find ahead of this machine's own for it.
        if(runner)
          set(run ${runner} -L ${debian11_root}/usr/${triplet} -E LD_LIBRARY_PATH=/lib)
        else()
          set(run ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/through_loader.sh ${debian11_root} ${triplet})
        endif()
        set(tarball_run ${run})
        release_file(${file} KIND tarball TARGET ${target} FOLDER ${folder}
                     NOTICES ${build}/install/share/doc/posneg/NOTICES PROGRAM ${folder}/bin/posneg
                     EXAMPLE ${folder}/share/doc/posneg/selvadra.txt RUN ${run})
        # The map names the files as the root has them.
        add_sbom(${out} ${target} tarball ${folder}/bin/posneg ${build}/posneg.map /posneg/build ${debian11_root}
                 GLIBC ${tarball_glibc} ${sbom_packing})
        list(APPEND debian11_files ${file})

      elseif(format STREQUAL "deb")
        set(cross "")
        set(cross_packages "")
        execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_deb
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(cross_tools "")
        if(NOT deb STREQUAL host_deb)
          # dpkg-shlibdeps reads Depends off the target's own libraries.
          set(cross -DCROSS=ON)
          set(cross_tools ${triplet}-g++)
          posneg_target_foreign_packages(${target} cross_packages)
        endif()
        posneg_find_tools(found FOR "The ${deb} package" TOOLS dpkg-buildpackage dh dpkg-deb dpkg-query ${cross_tools}
                          PACKAGES dpkg-dev debhelper dpkg ${cross_packages})
        if(NOT found)
          continue()
        elseif(cross)
          execute_process(COMMAND dpkg-query -W -f "$\{db:Status-Abbrev}" libstdc++6:${deb}
                          OUTPUT_VARIABLE status ERROR_QUIET)
          if(NOT status STREQUAL "ii ")
            posneg_missing("The ${deb} package needs libstdc++6:${deb} installed, with ${deb} a dpkg architecture"
                           "${cross_packages}")
            continue()
          endif()
        endif()
        set(build ${work}/deb-${deb})
        add_custom_command(OUTPUT ${out}
          COMMAND ${pack} -DSTEP=deb -DOUT=${out} -DARCHIVE=${source_archive} -DFOLDER=${source_name}
                  -DWORK=${build} -DARCH=${deb} ${cross} ${pack_script}
          DEPENDS ${source_archive} ${pack_inputs}
          COMMENT "Building ${file} with dpkg-buildpackage"
          VERBATIM)
        # On the architecture's own libraries, which dpkg installs as the
        # package's Depends name them, each where its own loader finds it:
        # the cross-compilers' copies under /usr/TRIPLET are another build,
        # which the loader of the other may not take (ppc64el).
        set(run ${runner})
        release_file(${file} KIND deb TARGET ${target} FOLDER ${folder}
                     NOTICES ${build}/${source_name}/obj-${triplet}/NOTICES PROGRAM usr/bin/posneg
                     EXAMPLE usr/share/doc/posneg/examples/selvadra.txt RUN ${run})
        add_sbom(${out} ${target} deb usr/bin/posneg ${build}/${source_name}/obj-${triplet}/posneg.map
                 ${build}/${source_name}/obj-${triplet} "" ${sbom_packing})
      elseif(format STREQUAL "rpm")
        # rpm2cpio and cpio: its SBOM reads the program out of it.
        posneg_find_tools(found FOR "The ${rpm} RPM" TOOLS rpmbuild rpm rpm2cpio cpio PACKAGES rpm rpm2cpio cpio)
        # The tarball's program, as its entry built it.
        if(NOT found OR NOT debian11_root OR NOT "tarball" IN_LIST formats)
          continue()
        endif()
        set(build ${work}/${target})
        add_custom_command(OUTPUT ${out}
          COMMAND ${pack} -DSTEP=rpm -DOUT=${out} -DINSTALLED=${build}/install -DARCH=${rpm}
                  -DSPEC=${source}/rpm/posneg.spec ${pack_script}
          DEPENDS ${build}/install/bin/posneg ${work}/source.stamp ${pack_inputs}
          COMMENT "Building ${file} with rpmbuild"
          VERBATIM)
        release_file(${file} KIND rpm TARGET ${target} FOLDER ${folder}
                     NOTICES ${build}/install/share/doc/posneg/NOTICES PROGRAM usr/bin/posneg
                     EXAMPLE usr/share/doc/posneg/selvadra.txt RUN ${tarball_run})
        add_sbom(${out} ${target} rpm usr/bin/posneg ${build}/posneg.map /posneg/build ${debian11_root}
                 GLIBC ${tarball_glibc} ${sbom_packing})
        list(APPEND rpm_files ${file})
      else()
        message(FATAL_ERROR "The ${target} target names the format ${format}, which cmake/modules/release.cmake has no entry for")
      endif()
      list(APPEND files ${file})
    endforeach()
  endforeach()
  release_file(${source_name}.tar.gz KIND source FOLDER ${source_name})
  list(APPEND files ${source_name}.tar.gz)
  posneg_release_files(recorded)
  foreach(recorded_file IN LISTS recorded)
    posneg_release_field(${recorded_file} kind recorded_kind)
    if(recorded_kind STREQUAL "sbom")
      list(APPEND files ${recorded_file})
    endif()
  endforeach()

  # The source RPM, which the RPMs name as theirs.
  if(rpm_files)
    posneg_find_tools(found FOR "The source RPM" TOOLS rpmbuild bwrap PACKAGES rpm bubblewrap)
  endif()
  if(rpm_files AND found)
    posneg_release_file_name(srpm ${version} "" "" file)
    add_custom_command(OUTPUT ${dist}/${file}
      COMMAND ${pack} -DSTEP=srpm -DOUT=${dist}/${file} -DARCHIVE=${source_archive} ${pack_script}
      DEPENDS ${source_archive} ${pack_inputs}
      COMMENT "Building ${file} with rpmbuild -ts"
      VERBATIM)
    release_file(${file} KIND srpm)
    list(APPEND files ${file})
  endif()

  # Which Debian 11 packages built the files made in its root.
  if(debian11_files)
    posneg_release_file_name(buildinfo ${version} "" "" file)
    set(made_there ${debian11_files})
    list(TRANSFORM made_there PREPEND ${dist}/)
    add_custom_command(OUTPUT ${dist}/${file}
      COMMAND ${pack} -DSTEP=buildinfo -DOUT=${dist}/${file} -DDIST=${dist} "-DFILES=${debian11_files}"
              -DRECORD=${debian11_root}/posneg/packages ${pack_script}
      DEPENDS ${made_there} ${pack_inputs}
      COMMENT "Packing ${file}"
      VERBATIM)
    release_file(${file} KIND buildinfo ROOT ${debian11_root} PACKAGES ${debian11_packages})
    list(APPEND files ${file})
  endif()

  set(outputs ${files})
  list(TRANSFORM outputs PREPEND ${dist}/)
  add_custom_command(OUTPUT ${dist}/SHA256SUMS
    COMMAND ${pack} -DSTEP=sums -DDIST=${dist} "-DFILES=${files}" ${pack_script}
    DEPENDS ${outputs} ${pack_inputs}
    COMMENT "Listing the release's files in SHA256SUMS"
    VERBATIM)
  release_file(SHA256SUMS KIND sums)
  list(APPEND files SHA256SUMS)
  foreach(file IN LISTS files)
    set_property(GLOBAL PROPERTY posneg_release_${file}_path ${dist}/${file})
    set_property(GLOBAL PROPERTY posneg_release_${file}_version ${version})
    set_property(GLOBAL PROPERTY posneg_release_${file}_epoch ${epoch})
  endforeach()

  # Run first by every build of the release: the commit, the tree and the
  # changelog must be what the release says it is. It rewrites no file; it
  # takes out of the release's folder what is not the release's.
  add_custom_target(release_checks
    COMMAND ${pack} -DSTEP=checks -DKIND=${release_KIND} -DCOMMIT=${release_COMMIT} -DDIST=${dist}
            -DPROJECT_VERSION=${PROJECT_VERSION}
            "-DFILES=${files}" ${pack_script}
    VERBATIM)
  # The manifests of winget and Scoop, in the build folder, where the
  # environment tells where the release is published.
  set(manifests "")
  if(windows_zip)
    set(manifests COMMAND ${pack} -DSTEP=manifests -DKIND=${release_KIND} -DDESCRIPTION=${release_DESCRIPTION} -DZIP=${windows_zip} -DZIP_FOLDER=${windows_zip_folder}
                  -DMSI=${msi} -DMSI_PRODUCT_CODE=${msi_product_code} -DOUT_DIR=${CMAKE_BINARY_DIR} ${pack_script})
  endif()
  # Signed at every build, with the keys of that build's environment.
  add_custom_target(release ALL
    COMMAND ${pack} -DSTEP=sign -DKIND=${release_KIND} -DDIST=${dist} ${pack_script}
    ${manifests}
    DEPENDS ${dist}/SHA256SUMS
    VERBATIM)
  add_dependencies(release release_checks release_source_list)
  # The Authenticode pair of this build's environment, after the checks.
  add_custom_target(release_authenticode
    COMMAND ${pack} -DSTEP=authenticode_settings -DKIND=${release_KIND} -DOUT=${authenticode_settings}
            ${pack_script}
    VERBATIM)
  add_dependencies(release_authenticode release_checks)
  add_dependencies(release release_authenticode)
endfunction()
