# What the release ships: one row a target, each in the formats its row
# names. A new target is a row here; a new format is a file in
# cmake/formats/ (cmake/release/formats.cmake).
#
#   posneg_target(NAME PLATFORM platform TRIPLET triplet
#                 [TOOLCHAIN file] [RUNNER program] [NOFORTIFY] FORMATS format...)
#
# PLATFORM   the target's word in the archives' names
# TRIPLET    the GNU triplet: its compiler is TRIPLET-g++, or g++ for this
#            machine's own, in Debian 11 and 12 alike, and an emulator
#            finds its C library under /usr/TRIPLET
# TOOLCHAIN  the CMake toolchain file in cmake/toolchains/ that cross-builds it, given
#            POSNEG_TRIPLET
# RUNNER     what runs its programs in the tests (an emulator, or Wine);
#            none for this machine's own
# NOFORTIFY  its compiler, given _FORTIFY_SOURCE=2 as every Linux build is,
#            leaves no checked call (__memcpy_chk) in the program for
#            hardening-check to find (GCC's 32-bit arm back end at -O3,
#            10 and 12 alike)
# FORMATS    the words of files in cmake/formats/, in any order; each
#            format names its architecture from TRIPLET
#
# What the program itself tells, its dynamic loader and whether it is 64-bit,
# is read off it (readelf), not written here.
#
# The table is posneg_target's records (cmake/plain/records.cmake): its
# fields in lower case, nofortify TRUE or FALSE; and posneg_targets_of().

include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)

function(posneg_target name)
  # A flag is recorded as a field of TRUE or FALSE.
  cmake_parse_arguments(PARSE_ARGV 1 target "NOFORTIFY" "" "")
  posneg_record(posneg_target ${name} "PLATFORM;TRIPLET;TOOLCHAIN;RUNNER;NOFORTIFY" "FORMATS"
                ${target_UNPARSED_ARGUMENTS} NOFORTIFY ${target_NOFORTIFY})
endfunction()

# Sets out_var to the targets whose rows name format, in the table's order.
function(posneg_targets_of format out_var)
  posneg_record_names(posneg_target targets)
  set(rows "")
  foreach(target IN LISTS targets)
    posneg_record_field(posneg_target ${target} formats formats)
    if(format IN_LIST formats)
      list(APPEND rows ${target})
    endif()
  endforeach()
  set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()

posneg_target(x86_64 PLATFORM linux-x86_64 TRIPLET x86_64-linux-gnu FORMATS tarball deb rpm)
posneg_target(aarch64 PLATFORM linux-aarch64 TRIPLET aarch64-linux-gnu
              TOOLCHAIN linux-cross.cmake RUNNER qemu-aarch64 FORMATS tarball deb rpm)
posneg_target(armhf PLATFORM linux-armhf TRIPLET arm-linux-gnueabihf
              TOOLCHAIN linux-cross.cmake RUNNER qemu-arm NOFORTIFY FORMATS tarball deb)
posneg_target(win64 PLATFORM win64 TRIPLET x86_64-w64-mingw32
              TOOLCHAIN mingw-w64-x86_64.cmake RUNNER wine FORMATS zip msi)
