# The zip for Windows: the folder posneg-VERSION-PLATFORM/ of posneg.exe,
# cross-built with the row's toolchain file and signed where the release
# has an Authenticode pair, and what a user reads first, as text that
# Notepad shows: .txt names and CR LF line ends.
# Loaded by cmake/modules/formats.cmake, whose functions it takes. Gives
# posneg_format_zip() and the step zip, posneg_pack_zip().
include_guard(GLOBAL)

posneg_format(zip SCOPE target STEM posneg-{version}-{platform} ENDING .zip MADE_OF source IN_FOLDER
  UNPACK ${CMAKE_COMMAND} -E tar xf {path}
  LIST zipinfo -1 {path}
  ENTRIES CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt posneg.exe selvadra.txt
  TEXTS CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt selvadra.txt
  PROGRAM posneg.exe NOTICES NOTICES.txt README README.txt CHANGELOG CHANGELOG.txt EXAMPLE selvadra.txt
  LICENSE LICENSE.txt
  PURL pkg:generic/posneg@{version} HARDENING pe
  CONTENTS entries texts zip_modes version_resource)

function(posneg_format_zip target)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${posneg_format_settings}" "MADE_OF")
  # The environment's compilers and flags are a developer's: the
  # release's builds are its own.
  set(build ${the_WORK}/${target})
  set(source ${the_SOURCE})
  # Each build is made anew from each new copy of the source.
  add_custom_command(OUTPUT ${build}/posneg.exe ${build}/NOTICES ${build}/README.md
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
            --unset=CPPFLAGS --unset=LDFLAGS
            ${CMAKE_COMMAND} -S ${source} -B ${build} --toolchain ${source}/cmake/toolchains/${the_TOOLCHAIN}
            -DCMAKE_BUILD_TYPE=Release -DPOSNEG_VERSION=${the_VERSION} -DCMAKE_COMPILE_WARNING_AS_ERROR=${the_WERROR}
    COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${the_CORES}
    DEPENDS ${the_WORK}/source.stamp
    COMMENT "Building posneg.exe"
    VERBATIM)
  # Signed before anything packs it: the zip, and the MSI.
  set(windows_program ${the_WORK}/${target}-signed/posneg.exe)
  posneg_authenticode_command(IN ${build}/posneg.exe OUT ${windows_program} SETTINGS ${the_AUTHENTICODE}
                              EPOCH ${the_EPOCH} NAME posneg URL "${the_HOMEPAGE}")
  # dpkg-query: its SBOM reads the toolchain's packages; unzip's zipinfo:
  # release.contents reads its entries' modes.
  posneg_format_file(zip ${target} FOR "The ${target} zip"
    TOOLS ${the_TRIPLET}-g++-win32 ${the_TRIPLET}-windres zip touch unzip dpkg-query
    PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 zip coreutils unzip dpkg
    STEP TEXTS ${source} PROGRAM ${windows_program} NOTICES ${build}/NOTICES GUIDE ${build}/README.md
         EPOCH ${the_EPOCH} FOLDER {stem} STAGE ${the_WORK}/{stem}-stage
    FIELDS RUN wine BUILT_NOTICES ${build}/NOTICES NOTICES_BUILD windows MAP ${build}/posneg.exe.map
           BUILD_DIR ${build} MANIFEST zip)
endfunction()

# Windows: one folder of the program and what a user reads first, as text
# that Notepad shows: .txt names and CR LF line ends. source_dir: the texts
# of the unpacked source archive, whose changelog has a snapshot's entry.
function(posneg_pack_zip source_dir program notices guide epoch folder stage out)
  posneg_check_notices(${notices})
  posneg_fresh_folder(${stage})
  set(inner ${stage}/${folder})
  file(MAKE_DIRECTORY ${inner})
  file(COPY_FILE ${program} ${inner}/posneg.exe)
  foreach(text ${guide}=README.txt debian/changelog=CHANGELOG.txt LICENSE=LICENSE.txt
               examples/selvadra.txt=selvadra.txt ${notices}=NOTICES.txt)
    string(REGEX MATCH "^(.*)=(.*)$" unused ${text})
    set(from ${CMAKE_MATCH_1})
    if(NOT IS_ABSOLUTE ${from})
      set(from ${source_dir}/${from})
    endif()
    file(READ ${from} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${inner}/${CMAKE_MATCH_2} "${content}")
  endforeach()
  posneg_folder_entries(${inner} entries)
  posneg_format_entries(zip "" expected)
  posneg_check_entries(${out} "${expected}" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  foreach(entry IN LISTS entries)
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(CHMOD ${stage}/${folder}/posneg.exe PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # zip has no option for the entries' time: it takes the files' own, as
  # local time, hence UTC; -X: no owner and no extra times.
  posneg_run(${stage} touch -d @${epoch} ${entries})
  file(REMOVE ${out})
  posneg_run(${stage} ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -D -9 -q ${out} ${entries})
  file(REMOVE_RECURSE ${stage})
endfunction()
posneg_step(zip FUNCTION posneg_pack_zip
            INPUTS TEXTS FILE:PROGRAM FILE:NOTICES FILE:GUIDE EPOCH FOLDER STAGE OUT)
