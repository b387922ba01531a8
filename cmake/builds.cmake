# Every build of the program that the tests and the release use, each
# declared once here. The tests and the release read this list and nothing
# else: adding a build is one more posneg_build() below.
#
#   posneg_build(NAME [PRESET preset] PROGRAM file [RUN command...] [LABEL label] [SANITIZED]
#                [TOOLS program...] [DIFFERENTIAL count] [RELEASE kind platform [deb_arch]])
#
# PRESET   the configure preset the build is made with, as a sub-build in a
#          folder of that name; none for this build itself
# PROGRAM  the program's file name in the build's folder
# RUN      how it is run: nothing for directly, "wine" for Wine, else the
#          command of an emulator that takes the program after it
# LABEL    the CTest label the table of cases runs under against it
# SANITIZED  built with the sanitizers, which no memory limit can be set for
# TOOLS    programs the build or its runs need; without them it is left out
# DIFFERENTIAL  how many generated files it must report on as this build does
# RELEASE  zip or tarball, the platform in the archive's name, and the
#          architecture of its Debian package, if it has one
include(ExternalProject)

if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(sub_build_command "$(MAKE)") # shares this build's jobs
else()
  set(sub_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
# Each sub-build has one configuration, so that its program is where the
# list says: "Ninja Multi-Config" builds its sub-builds with Ninja.
string(REPLACE " Multi-Config" "" sub_build_generator "${CMAKE_GENERATOR}")

function(posneg_build name)
  cmake_parse_arguments(PARSE_ARGV 1 build "SANITIZED" "PRESET;PROGRAM;LABEL;DIFFERENTIAL" "RUN;TOOLS;RELEASE")
  # A release alone needs only the builds that it ships.
  if(NOT BUILD_TESTING AND NOT build_RELEASE)
    return()
  endif()
  set(found_tools "")
  foreach(tool IN LISTS build_TOOLS)
    string(MAKE_C_IDENTIFIER "tool_${tool}" tool_variable)
    find_program(${tool_variable} ${tool})
    if(NOT ${tool_variable})
      missing_tools("The ${name} build needs ${tool}")
      return()
    endif()
  endforeach()
  # An emulator or Wine is run by the path found for it.
  set(run "")
  foreach(word IN LISTS build_RUN)
    string(MAKE_C_IDENTIFIER "tool_${word}" tool_variable)
    if(${tool_variable})
      list(APPEND run ${${tool_variable}})
    else()
      list(APPEND run ${word})
    endif()
  endforeach()

  if(build_PRESET)
    set(binary_dir ${CMAKE_BINARY_DIR}/${build_PRESET})
    set(target posneg_${name})
    ExternalProject_Add(${target}
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      DOWNLOAD_COMMAND "" # the source is here: nothing to look for, even under a path with [ ]
      BINARY_DIR ${binary_dir}
      CONFIGURE_COMMAND ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${sub_build_generator}
                        --preset ${build_PRESET} -DBUILD_TESTING=OFF -DPOSNEG_RELEASE=OFF
                        -DCMAKE_COMPILE_WARNING_AS_ERROR=${warnings_as_errors}
      BUILD_COMMAND ${sub_build_command}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    # Configure again when the presets change.
    ExternalProject_Add_StepDependencies(${target} configure ${PROJECT_SOURCE_DIR}/CMakePresets.json)
    set(program ${binary_dir}/${build_PROGRAM})
  else()
    set(binary_dir ${CMAKE_BINARY_DIR})
    set(target posneg)
    set(program $<TARGET_FILE:posneg>)
  endif()

  set_property(GLOBAL APPEND PROPERTY posneg_builds ${name})
  foreach(field binary_dir target program run)
    set_property(GLOBAL PROPERTY posneg_build_${name}_${field} "${${field}}")
  endforeach()
  foreach(field LABEL SANITIZED DIFFERENTIAL RELEASE)
    string(TOLOWER ${field} property)
    set_property(GLOBAL PROPERTY posneg_build_${name}_${property} "${build_${field}}")
  endforeach()
endfunction()

# Sets out_var to one field of a declared build: binary_dir, target, program,
# run, label, sanitized, differential or release; empty for a build left out.
function(posneg_build_field name field out_var)
  get_property(value GLOBAL PROPERTY posneg_build_${name}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

set(warnings_as_errors OFF)
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  set(warnings_as_errors ON)
endif()

# The builds. This one, the Linux program of the release, is built on x86_64.
posneg_build(linux PROGRAM posneg LABEL linux RELEASE tarball linux-x86_64 amd64)
posneg_build(asan PRESET asan PROGRAM posneg LABEL asan SANITIZED)
posneg_build(windows PRESET windows PROGRAM posneg.exe RUN wine LABEL windows
             TOOLS x86_64-w64-mingw32-g++-win32 wine wineserver DIFFERENTIAL 300 RELEASE zip win64)
posneg_build(aarch64 PRESET linux-aarch64 PROGRAM posneg RUN qemu-aarch64 -L /usr/aarch64-linux-gnu
             LABEL aarch64 TOOLS aarch64-linux-gnu-g++ qemu-aarch64 DIFFERENTIAL 2000
             RELEASE tarball linux-aarch64 arm64)
posneg_build(afl PRESET afl PROGRAM posneg SANITIZED TOOLS afl-clang-fast++ afl-fuzz)

# libc++ needs more than clang++: a program that links against it. Only
# the tests use this build.
if(BUILD_TESTING)
  find_program(CLANGXX clang++)
  set(libcxx_check ${CMAKE_BINARY_DIR}/libcxx_check.cpp)
  file(WRITE ${libcxx_check} "#include <sstream>\nint main() { std::stringstream s; return _LIBCPP_VERSION > 0 ? 0 : 1; }\n")
  if(CLANGXX)
    execute_process(COMMAND ${CLANGXX} -stdlib=libc++ ${libcxx_check} -o ${CMAKE_BINARY_DIR}/libcxx_check
                    RESULT_VARIABLE libcxx_missing OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(CLANGXX AND NOT libcxx_missing)
    posneg_build(libcxx PRESET libcxx PROGRAM posneg LABEL libcxx DIFFERENTIAL 3000)
  else()
    missing_tools("The libcxx build needs clang++ with libc++ (Debian's clang, libc++-dev, libc++abi-dev)")
  endif()
endif()
