# Every build of the program that the tests and the release use, each
# declared once at the end of this file. The tests, the release and the
# check of .ci/run read this table and nothing else.
#
#   posneg_build(NAME [PRESET preset | IN_DEBIAN11 SETTINGS setting...] PROGRAM file
#                [LABEL label] [SANITIZED] [DIFFERENTIAL count] [MAKE tool...] [RUN word...]
#                [RUN_TOOLS tool...] [PACKAGES package...] [SHIPS kind name ...])
#
# PRESET     the configure preset it is made with, as a sub-build in a folder
#            of that name; none for this build itself
# IN_DEBIAN11  made in the Debian 11 root instead (cmake/debian11.cmake), in
#            a folder of the build's name, configured with SETTINGS, -D
#            settings for its CMake 3.18, which reads no presets
# PROGRAM    the program's file name in the build's folder
# LABEL      the CTest label the table of cases runs under against it
# SANITIZED  built with the sanitizers, which no memory limit can be set for
# DIFFERENTIAL  how many generated files it must report on as this build does
# MAKE       the programs that making it needs; the release needs these only
# RUN        how the tests run it: nothing for directly, else a command that
#            takes the program after it; a word that names one of RUN_TOOLS
#            is that tool's path
# RUN_TOOLS  the programs that running it needs, for the tests only
# PACKAGES   the Debian packages that hold its MAKE and RUN_TOOLS
# SHIPS      what the release makes of it: pairs of a kind, zip, tarball or
#            deb, and the platform or Debian architecture in the file's name
#
# Inputs: BUILD_TESTING (the tests want every build, the release only those
# that ship) and POSNEG_REQUIRE_ALL_BUILDS (a build whose tools are missing
# is an error instead of being left out). Gives posneg_builds(),
# posneg_build_field() and the sub-builds' targets.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian11.cmake)

# Sets out_var to the declared builds, those left out for lack of tools
# not among them; shipping_var, if given, to every build that the release
# ships something of, left out or not.
function(posneg_builds out_var)
  get_property(builds GLOBAL PROPERTY posneg_builds)
  set(${out_var} "${builds}" PARENT_SCOPE)
  if(ARGC GREATER 1)
    get_property(shipping GLOBAL PROPERTY posneg_shipping_builds)
    set(${ARGV1} "${shipping}" PARENT_SCOPE)
  endif()
endfunction()

# Sets out_var to one field of a declared build: binary_dir, target,
# program, run, label, sanitized, differential, ships, packages,
# in_debian11, installed (the folder of its install at prefix /, stripped,
# when it makes one), or tool:NAME for the path found for one of its
# tools; empty for a build left out.
function(posneg_build_field name field out_var)
  get_property(value GLOBAL PROPERTY posneg_build_${name}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# The Debian packages that every build in the table and every tool of the
# tests and the release need, left out or not: what .ci/run must install.
# posneg_packages(package...) adds to them.
function(posneg_packages)
  set_property(GLOBAL APPEND PROPERTY posneg_packages ${ARGN})
endfunction()
function(posneg_all_packages out_var)
  get_property(packages GLOBAL PROPERTY posneg_packages)
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# A tool of the tests or the release is missing: an error where every build
# is required, else a message, and the caller leaves its part out.
function(posneg_missing what packages)
  if(POSNEG_REQUIRE_ALL_BUILDS)
    message(FATAL_ERROR "${what} (Debian: ${packages})")
  endif()
  message(STATUS "${what} (Debian: ${packages}): left out")
endfunction()

function(posneg_build name)
  cmake_parse_arguments(PARSE_ARGV 1 build "SANITIZED;IN_DEBIAN11" "PRESET;PROGRAM;LABEL;DIFFERENTIAL"
                        "MAKE;RUN;RUN_TOOLS;PACKAGES;SHIPS;SETTINGS")
  posneg_packages(${build_PACKAGES})
  if(build_SHIPS)
    set_property(GLOBAL APPEND PROPERTY posneg_shipping_builds ${name})
  endif()
  set(tools ${build_MAKE})
  if(BUILD_TESTING)
    list(APPEND tools ${build_RUN_TOOLS})
  elseif(NOT build_SHIPS)
    return() # a release alone needs only the builds that it ships
  endif()
  foreach(tool IN LISTS tools)
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      posneg_missing("The ${name} build needs ${tool}" "${build_PACKAGES}")
      return()
    endif()
    set_property(GLOBAL PROPERTY posneg_build_${name}_tool:${tool} "${${variable}}")
  endforeach()
  if(build_IN_DEBIAN11)
    posneg_debian11_usable(usable why)
    if(NOT usable)
      posneg_missing("The ${name} build ${why}" "${build_PACKAGES}")
      return()
    endif()
  endif()
  set(run "")
  foreach(word IN LISTS build_RUN)
    if(word IN_LIST build_RUN_TOOLS)
      get_property(word GLOBAL PROPERTY posneg_build_${name}_tool:${word})
    endif()
    list(APPEND run "${word}")
  endforeach()

  set(installed "")
  if(build_IN_DEBIAN11)
    set(binary_dir ${CMAKE_BINARY_DIR}/${name})
    set(target posneg_${name})
    set(program ${binary_dir}/${build_PROGRAM})
    set(installed ${binary_dir}/install)
    posneg_debian11_build(${target} ${binary_dir} ${build_SETTINGS} -DPOSNEG_VERSION=${posneg_program_version})
  elseif(build_PRESET)
    set(binary_dir ${CMAKE_BINARY_DIR}/${build_PRESET})
    set(target posneg_${name})
    set(program ${binary_dir}/${build_PROGRAM})
    # The environment's compilers and flags are a developer's: they change
    # this build, never the sub-builds, whose presets say all.
    ExternalProject_Add(${target}
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      DOWNLOAD_COMMAND "" # the source is here: nothing to look for, even under a path with [ ]
      BINARY_DIR ${binary_dir}
      CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
                        --unset=CPPFLAGS --unset=LDFLAGS
                        ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${posneg_sub_build_generator}
                        --preset ${build_PRESET} -DBUILD_TESTING=OFF -DPOSNEG_RELEASE=OFF
                        -DPOSNEG_VERSION=${posneg_program_version}
                        -DCMAKE_COMPILE_WARNING_AS_ERROR=${posneg_sub_build_warnings_as_errors}
      BUILD_COMMAND ${posneg_sub_build_command}
      BUILD_BYPRODUCTS ${program} ${binary_dir}/NOTICES
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    # Configure again when the presets change.
    ExternalProject_Add_StepDependencies(${target} configure ${PROJECT_SOURCE_DIR}/CMakePresets.json)
  else()
    set(binary_dir ${CMAKE_BINARY_DIR})
    set(target posneg)
    set(program $<TARGET_FILE:posneg>)
  endif()

  set_property(GLOBAL APPEND PROPERTY posneg_builds ${name})
  foreach(field binary_dir target program run installed)
    set_property(GLOBAL PROPERTY posneg_build_${name}_${field} "${${field}}")
  endforeach()
  foreach(field LABEL SANITIZED DIFFERENTIAL SHIPS PACKAGES IN_DEBIAN11)
    string(TOLOWER ${field} property)
    set_property(GLOBAL PROPERTY posneg_build_${name}_${property} "${build_${field}}")
  endforeach()
endfunction()

# How the sub-builds are made: with this build's jobs under Makefiles, and
# with one configuration each, so that a program is where the table says
# ("Ninja Multi-Config" makes them with Ninja).
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(posneg_sub_build_command "$(MAKE)")
else()
  set(posneg_sub_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
string(REPLACE " Multi-Config" "" posneg_sub_build_generator "${CMAKE_GENERATOR}")
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  set(posneg_sub_build_warnings_as_errors ON)
else()
  set(posneg_sub_build_warnings_as_errors OFF)
endif()

# Declares the builds, whose programs tell the version given (a snapshot's
# is not the project's).
function(posneg_declare_builds posneg_program_version)
# This one is the developer's, for the tests: the release ships the
# hardened builds of its own presets and those made in Debian 11.
posneg_build(linux PROGRAM posneg LABEL linux PACKAGES cmake g++ libgtest-dev)
posneg_build(x86_64 PRESET linux-x86_64 PROGRAM posneg MAKE g++ PACKAGES g++
             SHIPS deb amd64)
posneg_build(asan PRESET asan PROGRAM posneg LABEL asan SANITIZED PACKAGES g++)
posneg_build(windows PRESET windows PROGRAM posneg.exe LABEL windows DIFFERENTIAL 300
             MAKE x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-windres
             RUN wine RUN_TOOLS wine wineserver
             PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine wine64
             SHIPS zip win64)
posneg_build(aarch64 PRESET linux-aarch64 PROGRAM posneg LABEL aarch64 DIFFERENTIAL 2000
             MAKE aarch64-linux-gnu-g++ aarch64-linux-gnu-strip
             RUN qemu-aarch64 -L /usr/aarch64-linux-gnu RUN_TOOLS qemu-aarch64
             PACKAGES g++-aarch64-linux-gnu qemu-user
             SHIPS deb arm64)
# The tarballs' programs, for any Linux with glibc 2.17 or newer: built
# against Debian 11's glibc, with GCC's runtime linked in, and run on that
# glibc, through its own loader or under qemu on its arm64 libraries.
set(debian11_settings -DPOSNEG_HARDEN=ON -DPOSNEG_STATIC_RUNTIME=ON)
posneg_build(debian11_x86_64 IN_DEBIAN11 SETTINGS ${debian11_settings} PROGRAM posneg
             LABEL debian11 DIFFERENTIAL 300
             RUN ${POSNEG_DEBIAN11_ROOT}/lib/x86_64-linux-gnu/ld-2.31.so
                 --library-path ${POSNEG_DEBIAN11_ROOT}/lib/x86_64-linux-gnu
             PACKAGES debootstrap util-linux coreutils
             SHIPS tarball linux-x86_64)
posneg_build(debian11_aarch64 IN_DEBIAN11 PROGRAM posneg LABEL debian11 DIFFERENTIAL 300
             SETTINGS -DCMAKE_TOOLCHAIN_FILE=${posneg_debian11_source}/cmake/aarch64-linux-gnu.cmake
                      ${debian11_settings}
             RUN qemu-aarch64 -L ${POSNEG_DEBIAN11_ROOT}/usr/aarch64-linux-gnu RUN_TOOLS qemu-aarch64
             PACKAGES debootstrap util-linux coreutils qemu-user
             SHIPS tarball linux-aarch64)
posneg_build(afl PRESET afl PROGRAM posneg SANITIZED RUN_TOOLS afl-clang-fast++ afl-fuzz
             PACKAGES afl++ libclang-rt-14-dev)
# libc++ needs more than clang++: a program that links against it.
set(libcxx_links OFF)
if(BUILD_TESTING)
  find_program(posneg_tool_clangxx clang++)
  set(libcxx_check ${CMAKE_BINARY_DIR}/libcxx_check.cpp)
  file(WRITE ${libcxx_check} "#include <sstream>\nint main() { std::stringstream s; return _LIBCPP_VERSION > 0 ? 0 : 1; }\n")
  if(posneg_tool_clangxx)
    execute_process(COMMAND ${posneg_tool_clangxx} -stdlib=libc++ ${libcxx_check} -o ${CMAKE_BINARY_DIR}/libcxx_check
                    RESULT_VARIABLE libcxx_failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT libcxx_failed)
      set(libcxx_links ON)
    endif()
  endif()
endif()
if(libcxx_links)
  posneg_build(libcxx PRESET libcxx PROGRAM posneg LABEL libcxx DIFFERENTIAL 3000
               PACKAGES clang libc++-dev libc++abi-dev)
else()
  posneg_packages(clang libc++-dev libc++abi-dev)
  if(BUILD_TESTING)
    posneg_missing("The libcxx build needs clang++ with libc++" "clang libc++-dev libc++abi-dev")
  endif()
endif()
endfunction()
