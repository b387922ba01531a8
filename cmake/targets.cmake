# What the release ships: one row a target, each in the formats its row
# names. A new target is a row here; a new format is a function in
# formats.cmake.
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
# TOOLCHAIN  the CMake toolchain file in cmake/ that cross-builds it, given
#            POSNEG_TRIPLET
# RUNNER     what runs its programs in the tests (an emulator, or Wine);
#            none for this machine's own
# FORMATS    zip, msi, tarball, deb or rpm (formats.cmake), in any order; an
#            rpm holds the tarball's program, an msi the zip's files
#
# Gives posneg_targets() and posneg_target_field().

include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)

function(posneg_target name)
  posneg_record(posneg_target ${name} "PLATFORM;TRIPLET;DEB;RPM;TOOLCHAIN;RUNNER" "FORMATS" ${ARGN})
endfunction()

# Sets out_var to the targets, in the table's order.
function(posneg_targets out_var)
  posneg_record_names(posneg_target names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Sets out_var to a field of a target: platform, triplet, deb, rpm,
# toolchain, runner or formats.
function(posneg_target_field name field out_var)
  posneg_record_field(posneg_target ${name} ${field} value)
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
