# What the release ships: one row a target, each in the formats its row
# names. A new target is a row here; a new format is a function in
# formats.cmake.
#
#   posneg_target(NAME PLATFORM platform TRIPLET triplet [DEB arch] [RPM arch]
#                 [TOOLCHAIN file] [RUNNER program] [NOFORTIFY] FORMATS format...)
#
# PLATFORM   the target's word in the archives' names
# TRIPLET    the GNU triplet: its compiler is TRIPLET-g++, or g++ for this
#            machine's own, in Debian 11 and 12 alike, and an emulator
#            finds its C library under /usr/TRIPLET
# DEB        its Debian architecture
# RPM        its RPM architecture
# TOOLCHAIN  the CMake toolchain file in cmake/toolchains/ that cross-builds it, given
#            POSNEG_TRIPLET
# RUNNER     what runs its programs in the tests (an emulator, or Wine);
#            none for this machine's own
# NOFORTIFY  its compiler, given _FORTIFY_SOURCE=2 as every Linux build is,
#            leaves no checked call (__memcpy_chk) in the program for
#            hardening-check to find (GCC's 32-bit arm back end at -O3,
#            10 and 12 alike)
# FORMATS    zip, msi, tarball, deb or rpm (formats.cmake), in any order;
#            an rpm holds the tarball's program, an msi the zip's files
#
# What the program itself tells, its dynamic loader and whether it is 64-bit,
# is read off it (readelf), not written here.
#
# Gives posneg_targets(), posneg_target_field() and
# posneg_target_foreign_packages(); cmake -P cmake/scripts/foreign_packages.cmake
# prints the last for every row.

include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)

function(posneg_target name)
  # A flag is recorded as a field of TRUE or FALSE.
  cmake_parse_arguments(PARSE_ARGV 1 target "NOFORTIFY" "" "")
  posneg_record(posneg_target ${name} "PLATFORM;TRIPLET;DEB;RPM;TOOLCHAIN;RUNNER;NOFORTIFY" "FORMATS"
                ${target_UNPARSED_ARGUMENTS} NOFORTIFY ${target_NOFORTIFY})
endfunction()

# Sets out_var to the targets, in the table's order.
function(posneg_targets out_var)
  posneg_record_names(posneg_target names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Sets out_var to a field of a target: platform, triplet, deb, rpm,
# toolchain, runner, nofortify (TRUE or FALSE) or formats.
function(posneg_target_field name field out_var)
  posneg_record_field(posneg_target ${name} ${field} value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets out_var to the Debian packages of another architecture that this
# machine needs for a target: a cross-built Debian package's compiler, and
# the target's own libstdc++6, off whose libraries dpkg-shlibdeps reads its
# Depends. dpkg must have taken on each ARCH that they name as PACKAGE:ARCH.
function(posneg_target_foreign_packages name out_var)
  posneg_target_field(${name} deb deb)
  posneg_target_field(${name} toolchain toolchain)
  posneg_target_field(${name} formats formats)
  set(packages "")
  if(deb AND toolchain AND "deb" IN_LIST formats)
    set(packages crossbuild-essential-${deb} libstdc++6:${deb})
  endif()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

posneg_target(x86_64 PLATFORM linux-x86_64 TRIPLET x86_64-linux-gnu DEB amd64 RPM x86_64
              FORMATS tarball deb rpm)
posneg_target(aarch64 PLATFORM linux-aarch64 TRIPLET aarch64-linux-gnu DEB arm64 RPM aarch64
              TOOLCHAIN linux-cross.cmake RUNNER qemu-aarch64 FORMATS tarball deb rpm)
posneg_target(armhf PLATFORM linux-armhf TRIPLET arm-linux-gnueabihf DEB armhf
              TOOLCHAIN linux-cross.cmake RUNNER qemu-arm NOFORTIFY FORMATS tarball deb)
posneg_target(win64 PLATFORM win64 TRIPLET x86_64-w64-mingw32
              TOOLCHAIN mingw-w64-x86_64.cmake RUNNER wine FORMATS zip msi)
