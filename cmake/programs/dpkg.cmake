# The program of a Debian package: dpkg-buildpackage builds it from the
# source archive's debian/, in the package's own step (cmake/formats/deb.cmake),
# cross-built for another architecture as Debian cross-builds; this
# records where that build lays out its program.
# Gives posneg_build_dpkg().
include_guard(GLOBAL)

# A cross-built package's compiler, and the target's own libstdc++6, off
# whose libraries dpkg-shlibdeps reads its Depends; found where the row has
# a toolchain file.
function(posneg_build_dpkg target build_name)
  posneg_record_fields(posneg_target ${target} "" triplet toolchain runner)
  posneg_need_tools(FOR "The ${target} package" TOOLS dpkg-architecture dpkg-query PACKAGES dpkg-dev dpkg)
  posneg_arch_deb(${triplet} deb)
  set(cross_tools "")
  posneg_foreign_packages_deb(${target} cross_packages)
  if(toolchain)
    set(cross_tools ${triplet}-g++)
    posneg_lines(status COMMAND dpkg-query -W -f "$\{db:Status-Abbrev}" libstdc++6:${deb} ERROR_QUIET RESULT failed)
    if(NOT status STREQUAL "ii ")
      posneg_missing("The ${deb} package needs libstdc++6:${deb} installed, with ${deb} a dpkg architecture"
                     "${cross_packages}")
      return()
    endif()
  endif()
  posneg_need_tools(FOR "The ${deb} package" TOOLS dpkg-buildpackage dh ${cross_tools}
    PACKAGES dpkg-dev debhelper ${cross_packages})
  # Built from the source archive itself.
  posneg_release_files_of(source "" source)
  posneg_record_fields(posneg_release_file ${source} "" path folder)
  # On the architecture's own libraries, which dpkg installs as the
  # package's Depends name them, each where its own loader finds it:
  # the cross-compilers' copies under /usr/TRIPLET are another build,
  # which the loader of the other may not take (ppc64el).
  set(build ${release_work}/deb-${deb})
  set(obj ${build}/${folder}/obj-${triplet})
  posneg_build(${build_name} FOLDER ${build} SOURCE ${path} TOOLCHAIN "${toolchain}" AFTER ${path}
    RUN ${runner} BUILT_NOTICES ${obj}/NOTICES NOTICES_BUILD linux MAP ${obj}/posneg.map BUILD_DIR ${obj})
endfunction()
