# The program of a Linux row, built once in the Debian 11 root with GCC's
# runtime linked in, hardened, so that it needs glibc 2.17 alone: the
# program that the tarball and the RPM pack.
#
# The Debian 11 (bullseye) root has GCC 10, glibc 2.31 and CMake 3.18:
# programs built against that glibc run on any newer one, and the root's
# CMake is the oldest that the plain build must work with. mmdebstrap makes
# it as an ordinary user, when it is missing, in a cache folder of its own,
# named by what it is made of, so that every build folder shares it and no
# two checkouts take each other's; in_debian11.sh runs a build in it
# through bubblewrap. No tool makes such a root in a cache of its own: this
# file says where it is and when it is made. Nothing half-made stays
# behind. The root holds posneg/packages: its packages and their versions,
# as a .buildinfo lists them. The mirror is the one this machine's apt
# takes Debian from, or the release's setting.
# Gives posneg_build_linux().
include_guard(GLOBAL)

function(posneg_build_linux target build_name)
  # The one Debian 11 root that builds every Linux row's program, with each
  # row's compiler: the rows with a format that packs this build.
  posneg_record_names(posneg_target targets)
  set(packages cmake make)
  foreach(row IN LISTS targets)
    posneg_record_fields(posneg_target ${row} "" formats triplet toolchain)
    foreach(format IN LISTS formats)
      posneg_record_field(posneg_format ${format} build build)
      if(build STREQUAL "linux" AND toolchain)
        list(APPEND packages g++-${triplet})
      elseif(build STREQUAL "linux")
        list(APPEND packages g++)
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(root_tools mmdebstrap bubblewrap uidmap)
  posneg_packages(${root_tools} tar)
  # The root's record of its packages, and the SBOM's, are dpkg-query's;
  # the tests find the program's loader with readelf.
  posneg_need_tools(FOR "The tarballs" TOOLS dpkg-query readelf PACKAGES dpkg binutils)
  list(JOIN packages "," package_list)
  string(SHA256 key "bullseye minbase ${package_list}")
  string(SUBSTRING ${key} 0 16 key)
  set(debian11_root "${release_debian11_cache}/debian11-${key}")

  posneg_need_tools(FOR "The tarballs' Debian 11 root" TOOLS bwrap PACKAGES ${root_tools})
  # (faketime, preloaded, would make bwrap fail.)
  execute_process(COMMAND env -u LD_PRELOAD ${posneg_tool_bwrap} --unshare-all --ro-bind / / true
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    posneg_missing("The tarballs' Debian 11 root needs user namespaces for bwrap, which this machine does not allow"
                   "${root_tools}")
    return()
  endif()

  file(MAKE_DIRECTORY "${release_debian11_cache}")
  file(LOCK "${debian11_root}.lock" GUARD FUNCTION TIMEOUT 3600)
  if(NOT EXISTS "${debian11_root}/posneg/packages")
    posneg_need_tools(FOR "The tarballs' Debian 11 root" TOOLS mmdebstrap PACKAGES ${root_tools})
    set(mirror "${release_debian_mirror}")
    if(NOT mirror)
      # The plain suite's address among the sources that apt reads.
      execute_process(COMMAND apt-get indextargets --no-release-info --format "$(REPO_URI) $(RELEASE) $(TARGET_OF)"
                      OUTPUT_VARIABLE apt_targets ERROR_QUIET)
      string(REGEX MATCH "(^|\n)([^ \n]+) [a-z]+ deb(\n|$)" unused "${apt_targets}")
      set(mirror "${CMAKE_MATCH_2}")
    endif()
    if(NOT mirror)
      posneg_missing("The tarballs' Debian 11 root needs Debian's archive: apt has none, and POSNEG_DEBIAN_MIRROR is not set"
                     "${root_tools}")
      return()
    endif()
    message(STATUS "Making the Debian 11 root ${debian11_root} from ${mirror}")
    set(new "${debian11_root}.new")
    posneg_fresh_folder("${new}")
    # The root comes as a tarball without device files, unpacked by this
    # user: its files are this user's, and bubblewrap gives it a /dev.
    execute_process(
      COMMAND ${posneg_tool_mmdebstrap} --mode=unshare --variant=minbase --include=${package_list} --skip=output/dev
              --quiet bullseye - ${mirror}
      COMMAND tar -x -C "${new}"
      RESULTS_VARIABLE results ERROR_VARIABLE errors)
    if(NOT results STREQUAL "0;0")
      file(REMOVE_RECURSE "${new}")
      string(STRIP "${errors}" errors)
      posneg_missing("The tarballs' Debian 11 root can't be made: mmdebstrap said ${errors}" "${root_tools}")
      return()
    endif()
    # Where the build finds the source and its folder, and the mount points
    # that bubblewrap needs in a root it can't write.
    file(MAKE_DIRECTORY "${new}/dev" "${new}/posneg/source" "${new}/posneg/build")
    posneg_lines(installed COMMAND dpkg-query --admindir=${new}/var/lib/dpkg -W
                                   -f "$\{db:Status-Abbrev}$\{Package} (= $\{Version})\n")
    list(FILTER installed INCLUDE REGEX "^ii ")
    list(TRANSFORM installed REPLACE "^ii +" "")
    list(SORT installed)
    list(JOIN installed ",\n " installed)
    posneg_lines(architecture COMMAND dpkg --print-architecture)
    file(WRITE "${new}/posneg/packages"
         "Build-Architecture: ${architecture}\nInstalled-Build-Depends:\n ${installed}\n")
    file(RENAME "${new}" "${debian11_root}")
  endif()
  posneg_record_fields(posneg_target ${target} "" triplet toolchain runner)
  # Built from the source archive, the one unpacked copy of it.
  posneg_release_files_of(source "" source)
  posneg_record_fields(posneg_release_file ${source} "" unpacked unpacked_stamp)
  set(build ${release_work}/${target})
  set(toolchain_setting "")
  if(toolchain)
    set(toolchain_setting -DCMAKE_TOOLCHAIN_FILE=/posneg/source/cmake/toolchains/${toolchain} -DPOSNEG_TRIPLET=${triplet})
  endif()
  # The root's build takes nothing of this environment: the time too is given.
  set(in_root bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/in_debian11.sh ${debian11_root} ${unpacked} ${build}
              env SOURCE_DATE_EPOCH=${release_epoch})
  # GCC 10 may warn where this build's compiler does not: as errors
  # where the release takes them so. CMake 3.18 has no setting for it.
  set(werror_setting "")
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(werror_setting -DCMAKE_CXX_FLAGS=-Werror)
  endif()
  add_custom_command(OUTPUT ${build}/install/bin/posneg
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
    COMMAND ${in_root} cmake -S /posneg/source -B /posneg/build -DCMAKE_BUILD_TYPE=Release
            -DBUILD_TESTING=OFF -DPOSNEG_HARDEN=ON -DPOSNEG_STATIC_RUNTIME=ON -DPOSNEG_VERSION=${release_version}
            ${toolchain_setting} ${werror_setting}
    COMMAND ${in_root} cmake --build /posneg/build --parallel ${release_jobs}
    COMMAND ${in_root} env DESTDIR=/posneg/build/install cmake --install /posneg/build --prefix / --strip
    DEPENDS ${unpacked_stamp} ${debian11_root}/posneg/packages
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
  posneg_build(${build_name} FOLDER ${build} SOURCE ${unpacked} ROOT ${debian11_root} TOOLCHAIN "${toolchain}"
    PROGRAM ${build}/install/bin/posneg AFTER ${build}/install/bin/posneg ${unpacked_stamp}
    RUN ${run} BUILT_NOTICES ${build}/install/share/doc/posneg/NOTICES NOTICES_BUILD tarball
    MAP ${build}/posneg.map BUILD_DIR /posneg/build GLIBC 2.17 INSTALLED ${build}/install
    ROOT_PACKAGES ${packages})
endfunction()
