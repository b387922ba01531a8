# Builds made inside a Debian 11 (bullseye) root, with its GCC 10, glibc
# 2.31 and CMake 3.18: programs built there against that glibc run on any
# newer one, and the root's CMake is the oldest that the plain build must
# work with. The root is made once, outside every build folder, by
# debian11_root.sh, and shared by every build folder and nested release;
# in_debian11.sh runs a command in it, with the source and a build folder
# at fixed paths.
#
# Gives POSNEG_DEBIAN11_ROOT, posneg_debian11_usable(), the target
# posneg_debian11_root, posneg_debian11_build(), and the variables
# posneg_debian11_source (where the source is inside the root),
# posneg_debian11_record (the root's packages, as a .buildinfo lists them)
# and posneg_debian11_run (the command that runs a command in the root,
# followed by the source and the build folder).

set(POSNEG_DEBIAN11_ROOT /var/cache/posneg-debian11 CACHE PATH
    "The Debian 11 root that the tarballs' programs are built in, made when missing")

# What the root holds beyond minbase: the compilers for both programs, and
# CMake and make for their builds.
set(posneg_debian11_packages g++ g++-aarch64-linux-gnu cmake make)
set(posneg_debian11_source /posneg/source)
set(posneg_debian11_record ${POSNEG_DEBIAN11_ROOT}/posneg/packages)
set(posneg_debian11_run bash ${CMAKE_CURRENT_LIST_DIR}/in_debian11.sh ${POSNEG_DEBIAN11_ROOT})

# Sets out_var to TRUE when builds can be run in the root, else to FALSE and
# why_var to what is missing: a complete root, or root and debootstrap to
# make one; and unshare, chroot and mount, and user namespaces unless root.
function(posneg_debian11_usable out_var why_var)
  set(why "")
  foreach(tool unshare chroot mount flock)
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    find_program(${variable} ${tool} PATHS /usr/sbin /sbin)
    if(NOT ${variable})
      list(APPEND why ${tool})
    endif()
  endforeach()
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(JOIN posneg_debian11_packages "," packages)
  set(stamp ${POSNEG_DEBIAN11_ROOT}/posneg/made-with)
  set(complete FALSE)
  if(EXISTS ${stamp})
    file(READ ${stamp} made_with)
    if(made_with STREQUAL "bullseye minbase ${packages}\n")
      set(complete TRUE)
    endif()
  endif()
  if(NOT complete)
    find_program(posneg_tool_debootstrap debootstrap PATHS /usr/sbin /sbin)
    if(NOT uid STREQUAL "0")
      list(APPEND why "root, to make the Debian 11 root ${POSNEG_DEBIAN11_ROOT}")
    elseif(NOT posneg_tool_debootstrap)
      list(APPEND why "debootstrap, to make the Debian 11 root ${POSNEG_DEBIAN11_ROOT}")
    endif()
  elseif(NOT uid STREQUAL "0" AND posneg_tool_unshare)
    execute_process(COMMAND ${posneg_tool_unshare} --user --map-root-user --mount true
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
      list(APPEND why "root or user namespaces, to run builds in the Debian 11 root")
    endif()
  endif()
  if(why)
    list(JOIN why ", " why)
    set(${why_var} "needs ${why}" PARENT_SCOPE)
    set(${out_var} FALSE PARENT_SCOPE)
  else()
    set(${out_var} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The build target of a program built in the root, with CMake 3.18's plain
# -D settings (it reads no presets), in binary_dir, which the root sees at
# /posneg/build; also installed there, stripped, at prefix / into
# binary_dir/install.
function(posneg_debian11_build target binary_dir)
  if(NOT TARGET posneg_debian11_root)
    add_custom_target(posneg_debian11_root
      COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian11_root.sh ${POSNEG_DEBIAN11_ROOT}
              ${posneg_debian11_packages}
      VERBATIM)
  endif()
  # GCC 10 may warn where this build's compiler does not: as errors where
  # the sub-builds take them so. CMake 3.18 has no setting for it.
  set(settings -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF ${ARGN})
  if(posneg_sub_build_warnings_as_errors)
    list(APPEND settings -DCMAKE_CXX_FLAGS=-Werror)
  endif()
  set(run ${posneg_debian11_run} ${PROJECT_SOURCE_DIR} ${binary_dir})
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    DOWNLOAD_COMMAND ""
    BINARY_DIR ${binary_dir}
    CONFIGURE_COMMAND ${run} cmake -S ${posneg_debian11_source} -B /posneg/build -G "Unix Makefiles" ${settings}
    BUILD_COMMAND ${run} cmake --build /posneg/build
    INSTALL_COMMAND ${run} env DESTDIR=/posneg/build/install cmake --install /posneg/build --prefix / --strip
    BUILD_BYPRODUCTS ${binary_dir}/posneg ${binary_dir}/NOTICES
    BUILD_ALWAYS ON
    DEPENDS posneg_debian11_root)
endfunction()
