# The Debian 11 (bullseye) root that the tarballs' programs are built in,
# with its GCC 10, glibc 2.31 and CMake 3.18: programs built against that
# glibc run on any newer one, and the root's CMake is the oldest that the
# plain build must work with. mmdebstrap makes it as an ordinary user, in
# a cache folder of its own, named by what it is made of, so that every
# build folder shares it and no two checkouts take each other's;
# in_debian11.sh runs a build in it through bubblewrap. No tool makes such
# a root in a cache of its own: this file says where it is and when it is
# made.
#
#   posneg_debian11_root(CACHE folder PACKAGES package... ROOT root_var WHY why_var
#                        [MIRROR url])
#
# Sets root_var to the root, made now when it is missing, or to "" and
# why_var to why it can't be had (no mmdebstrap or bubblewrap, no user
# namespaces, no network). Nothing half-made stays behind. The root holds
# posneg/packages: its packages and their versions, as a .buildinfo lists
# them. The mirror is the one this machine's apt takes Debian from, or
# MIRROR.

function(posneg_debian11_root)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "CACHE;ROOT;WHY;MIRROR" "PACKAGES")
  set(${arg_ROOT} "" PARENT_SCOPE)
  list(JOIN arg_PACKAGES "," packages)
  string(SHA256 key "bullseye minbase ${packages}")
  string(SUBSTRING ${key} 0 16 key)
  set(root "${arg_CACHE}/debian11-${key}")

  find_program(posneg_bwrap bwrap)
  if(NOT posneg_bwrap)
    set(${arg_WHY} "needs bubblewrap (bwrap)" PARENT_SCOPE)
    return()
  endif()
  # (faketime, preloaded, would make bwrap fail.)
  execute_process(COMMAND env -u LD_PRELOAD ${posneg_bwrap} --unshare-all --ro-bind / / true
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    set(${arg_WHY} "needs user namespaces for bwrap, which this machine does not allow" PARENT_SCOPE)
    return()
  endif()

  file(MAKE_DIRECTORY "${arg_CACHE}")
  file(LOCK "${root}.lock" GUARD FUNCTION TIMEOUT 3600)
  if(NOT EXISTS "${root}/posneg/packages")
    find_program(posneg_mmdebstrap mmdebstrap)
    set(mirror "${arg_MIRROR}")
    if(NOT mirror)
      # The plain suite's address among the sources that apt reads.
      execute_process(COMMAND apt-get indextargets --no-release-info --format "$(REPO_URI) $(RELEASE) $(TARGET_OF)"
                      OUTPUT_VARIABLE targets ERROR_QUIET)
      string(REGEX MATCH "(^|\n)([^ \n]+) [a-z]+ deb(\n|$)" unused "${targets}")
      set(mirror "${CMAKE_MATCH_2}")
    endif()
    if(NOT posneg_mmdebstrap)
      set(${arg_WHY} "needs mmdebstrap" PARENT_SCOPE)
      return()
    elseif(NOT mirror)
      set(${arg_WHY} "needs Debian's archive: apt has none, and POSNEG_DEBIAN_MIRROR is not set" PARENT_SCOPE)
      return()
    endif()
    message(STATUS "Making the Debian 11 root ${root} from ${mirror}")
    set(new "${root}.new")
    file(REMOVE_RECURSE "${new}")
    file(MAKE_DIRECTORY "${new}")
    # The root comes as a tarball without device files, unpacked by this
    # user: its files are this user's, and bubblewrap gives it a /dev.
    execute_process(
      COMMAND ${posneg_mmdebstrap} --mode=unshare --variant=minbase --include=${packages} --skip=output/dev
              --quiet bullseye - ${mirror}
      COMMAND tar -x -C "${new}"
      RESULTS_VARIABLE results ERROR_VARIABLE errors)
    if(NOT results STREQUAL "0;0")
      file(REMOVE_RECURSE "${new}")
      string(STRIP "${errors}" errors)
      set(${arg_WHY} "can't be made: mmdebstrap said ${errors}" PARENT_SCOPE)
      return()
    endif()
    # Where the build finds the source and its folder, and the mount points
    # that bubblewrap needs in a root it can't write.
    file(MAKE_DIRECTORY "${new}/dev" "${new}/posneg/source" "${new}/posneg/build")
    execute_process(COMMAND dpkg-query --admindir=${new}/var/lib/dpkg -W
                            -f "$\{db:Status-Abbrev}$\{Package} (= $\{Version})\n"
                    OUTPUT_VARIABLE installed)
    string(REPLACE "\n" ";" installed "${installed}")
    list(FILTER installed INCLUDE REGEX "^ii ")
    list(TRANSFORM installed REPLACE "^ii +" "")
    list(SORT installed)
    list(JOIN installed ",\n " installed)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(WRITE "${new}/posneg/packages"
         "Build-Architecture: ${architecture}\nInstalled-Build-Depends:\n ${installed}\n")
    file(RENAME "${new}" "${root}")
  endif()
  set(${arg_ROOT} "${root}" PARENT_SCOPE)
endfunction()
