# The program of a Linux row, built once in the Debian 11 root with GCC's
# runtime linked in, hardened, so that it needs glibc 2.17 alone: the
# program that the tarball and the RPM pack.
# Gives posneg_build_linux().
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/debian11_root.cmake)

function(posneg_build_linux target build_name)
  # The one Debian 11 root that builds every Linux row's program, with each
  # row's compiler: the rows with a format that packs this build.
  posneg_targets(targets)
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
  posneg_packages(mmdebstrap bubblewrap uidmap tar)
  # The root's record of its packages, and the SBOM's, are dpkg-query's;
  # the tests find the program's loader with readelf.
  posneg_find_tools(found FOR "The tarballs" TOOLS dpkg-query readelf PACKAGES dpkg binutils)
  if(NOT found)
    return()
  endif()
  posneg_debian11_root(CACHE ${release_debian11_cache} PACKAGES ${packages} MIRROR "${release_debian_mirror}"
                       ROOT debian11_root WHY why)
  if(NOT debian11_root)
    posneg_missing("The tarballs' Debian 11 root ${why}" "mmdebstrap bubblewrap uidmap")
    return()
  endif()
  posneg_record_fields(posneg_target ${target} "" triplet toolchain runner)
  # Built from the source archive, the one unpacked copy of it.
  posneg_release_files_of(source "" source)
  posneg_release_fields(${source} "" unpacked unpacked_stamp)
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
