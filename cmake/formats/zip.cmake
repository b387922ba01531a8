# The zip for Windows: the folder posneg-VERSION-PLATFORM/ of posneg.exe
# (cmake/programs/windows.cmake) and what a user reads first, as text that
# Notepad shows: .txt names and CR LF line ends.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_zip() and the step zip.
include_guard(GLOBAL)

posneg_format(zip SCOPE target STEM posneg-{version}-{platform} ENDING .zip BUILD windows MADE_OF source IN_FOLDER
  UNPACK ${CMAKE_COMMAND} -E tar xf {path}
  LIST zipinfo -1 {path}
  ENTRIES CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt posneg.exe selvadra.txt
  TEXTS CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt selvadra.txt
  PROGRAM posneg.exe NOTICES NOTICES.txt README README.txt CHANGELOG CHANGELOG.txt EXAMPLE selvadra.txt
  LICENSE LICENSE.txt
  PURL pkg:generic/posneg@{version} HARDENING pe
  CONTENTS entries texts zip_modes version_resource
  PACK posneg_pack_zip INPUTS TEXTS FILE:PROGRAM FILE:NOTICES FILE:GUIDE FOLDER STAGE OUT)

function(posneg_format_zip target build)
  posneg_record_fields(posneg_build ${build} "" source program folder guide)
  posneg_format_file(zip ${target} BUILD ${build} MADE_OF ${ARGN} FOR "The ${target} zip"
    TOOLS zip chmod touch PACKAGES zip coreutils unzip
    STEP TEXTS ${source} PROGRAM ${program} NOTICES ${folder}/NOTICES GUIDE ${guide}
         FOLDER {stem} STAGE ${release_work}/{stem}-stage
    FIELDS MANIFEST zip)
endfunction()

# Windows: one folder of the program and what a user reads first, as text
# that Notepad shows: .txt names and CR LF line ends. TEXTS: the texts'
# folder, the unpacked source archive, whose changelog has a snapshot's entry.
function(posneg_pack_zip)
  posneg_check_notices(${notices})
  set(inner ${stage}/${folder})
  posneg_fresh_folder(${inner})
  file(COPY_FILE ${program} ${inner}/posneg.exe)
  foreach(text ${guide}=README.txt ${texts}/debian/changelog=CHANGELOG.txt ${texts}/LICENSE=LICENSE.txt
               ${texts}/examples/selvadra.txt=selvadra.txt ${notices}=NOTICES.txt)
    string(REGEX MATCH "^(.*)=(.*)$" unused ${text})
    file(READ ${CMAKE_MATCH_1} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${inner}/${CMAKE_MATCH_2} "${content}")
  endforeach()
  posneg_folder_entries(${inner} entries)
  posneg_check_entries(${out} zip "" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  # zip has no option for the entries' modes and time: it takes the files'
  # own, the time as local time, hence UTC; -X: no owner and no extra times.
  posneg_run(${stage} chmod 644 ${entries})
  posneg_run(${stage} chmod 755 ${folder}/posneg.exe)
  posneg_run(${stage} touch -d @${release_epoch} ${entries})
  file(REMOVE ${out})
  posneg_run(${stage} ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -D -9 -q ${out} ${entries})
  file(REMOVE_RECURSE ${stage})
endfunction()
