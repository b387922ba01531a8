# posneg.exe of a Windows row, cross-built once with the row's toolchain
# file and signed where the release has an Authenticode pair: the program
# that the zip and the MSI pack.
# Gives posneg_build_windows().
include_guard(GLOBAL)

function(posneg_build_windows target build_name)
  posneg_record_fields(posneg_target ${target} "" triplet toolchain)
  posneg_need_tools(FOR "The ${target} zip" TOOLS ${triplet}-g++-win32 ${triplet}-windres dpkg-query
    PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 dpkg)
  # Built from the source archive, the one unpacked copy of it.
  posneg_release_files_of(source "" source)
  posneg_record_fields(posneg_release_file ${source} "" unpacked unpacked_stamp)
  # The environment's compilers and flags are a developer's: the
  # release's builds are its own.
  set(build ${release_work}/${target})
  # Each build is made anew from each new copy of the source.
  add_custom_command(OUTPUT ${build}/posneg.exe ${build}/NOTICES ${build}/README.md
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
            --unset=CPPFLAGS --unset=LDFLAGS
            ${CMAKE_COMMAND} -S ${unpacked} -B ${build} --toolchain ${unpacked}/cmake/toolchains/${toolchain}
            -DCMAKE_BUILD_TYPE=Release -DPOSNEG_VERSION=${release_version}
            -DCMAKE_COMPILE_WARNING_AS_ERROR=$<BOOL:${CMAKE_COMPILE_WARNING_AS_ERROR}>
    COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${release_jobs}
    DEPENDS ${unpacked_stamp}
    COMMENT "Building posneg.exe"
    VERBATIM)
  # Signed before anything packs it: the zip, and the MSI.
  set(signed ${release_work}/${target}-signed/posneg.exe)
  posneg_authenticode_command(IN ${build}/posneg.exe OUT ${signed} NAME posneg)
  posneg_build(${build_name} FOLDER ${build} SOURCE ${unpacked} TOOLCHAIN ${toolchain} PROGRAM ${signed}
    AFTER ${signed} ${unpacked_stamp} RUN wine BUILT_NOTICES ${build}/NOTICES NOTICES_BUILD windows
    MAP ${build}/posneg.exe.map BUILD_DIR ${build} GUIDE ${build}/README.md)
endfunction()
