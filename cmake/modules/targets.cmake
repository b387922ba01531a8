# What the release ships: one row a target, each in the formats its row
# names. A new target is a row here; a new format is an entry in
# release.cmake.
#
#   posneg_target(NAME PLATFORM platform TRIPLET triplet [DEB arch] [RPM arch]
#                 [TOOLCHAIN file] [RUNNER program] FORMATS format...)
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
# FORMATS    zip, msi, tarball, deb or rpm (release.cmake); an rpm holds the
#            tarball's program, an msi the zip's files
#
# Gives posneg_targets() and posneg_target_field().

function(posneg_target name)
  cmake_parse_arguments(PARSE_ARGV 1 target "" "PLATFORM;TRIPLET;DEB;RPM;TOOLCHAIN;RUNNER" "FORMATS")
  set_property(GLOBAL APPEND PROPERTY posneg_targets ${name})
  foreach(field PLATFORM TRIPLET DEB RPM TOOLCHAIN RUNNER FORMATS)
    string(TOLOWER ${field} property)
    set_property(GLOBAL PROPERTY posneg_target_${name}_${property} "${target_${field}}")
  endforeach()
endfunction()

# Sets out_var to the targets, in the table's order.
function(posneg_targets out_var)
  get_property(targets GLOBAL PROPERTY posneg_targets)
  set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

# Sets out_var to a field of a target: platform, triplet, deb, rpm,
# toolchain, runner or formats.
function(posneg_target_field name field out_var)
  get_property(value GLOBAL PROPERTY posneg_target_${name}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

posneg_target(x86_64 PLATFORM linux-x86_64 TRIPLET x86_64-linux-gnu DEB amd64 RPM x86_64
              FORMATS tarball deb rpm)
posneg_target(aarch64 PLATFORM linux-aarch64 TRIPLET aarch64-linux-gnu DEB arm64 RPM aarch64
              TOOLCHAIN linux-cross.cmake RUNNER qemu-aarch64 FORMATS tarball deb rpm)
posneg_target(armhf PLATFORM linux-armhf TRIPLET arm-linux-gnueabihf DEB armhf
              TOOLCHAIN linux-cross.cmake RUNNER qemu-arm FORMATS tarball deb)
posneg_target(win64 PLATFORM win64 TRIPLET x86_64-w64-mingw32
              TOOLCHAIN mingw-w64-x86_64.cmake RUNNER wine FORMATS zip msi)
