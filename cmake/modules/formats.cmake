# The release's formats: a function posneg_format_WORD each, which
# posneg_release() calls for each target whose row names WORD, with every
# input as an argument:
#
#   posneg_format_WORD(target OUT made_var PLATFORM .. TRIPLET .. DEB .. RPM ..
#                      TOOLCHAIN .. RUNNER .. VERSION .. EPOCH .. DIST .. WORK ..
#                      SOURCE .. SOURCE_DIR .. SOURCE_ARCHIVE .. SOURCE_NAME ..
#                      HOMEPAGE ..
#                      CORES .. WERROR .. AUTHENTICODE .. DEBIAN11_ROOT ..
#                      ZIP .. TARBALL .. PACK .. SCRIPT .. INPUTS ..)
#
# It adds the commands that make its file and the file's SBOM, records the
# file with release_file() and sets made_var to it, or to nothing where its
# tools are missing. ZIP and TARBALL name the target's zip and tarball,
# which the MSI and the RPM are made of; the formats are called in the
# order of posneg_formats(), so that those are recorded first.
#
#   zip      the program cross-built with the target's toolchain file
#   tarball  the program built in the Debian 11 root, GCC's runtime linked
#            in, so that it needs only glibc 2.17
#   deb      dpkg-buildpackage -b on the source archive, cross-built with
#            -a ARCH -Pcross,nocheck as Debian cross-builds
#   msi      wixl and msibuild on the zip's files, with cmake/templates/posneg.wxs.in
#   rpm      rpmbuild -bb with the source archive's rpm/posneg.spec on the
#            tarball's program, which needs only glibc 2.17
#
# Each only declares its steps; the packing is each format's own tool, run
# by pack_release.cmake (whose header says why no packer of the field does
# it), and what the tests need of a file is its record, which no tool keeps.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)

# Sets out_var to the formats, each after the one it is made of.
function(posneg_formats out_var)
  set(${out_var} zip tarball deb msi rpm PARENT_SCOPE)
endfunction()

# Sets one_var and list_var to the keywords that every format's function
# takes, with one value and with a list.
function(posneg_format_keywords one_var list_var)
  set(${one_var} OUT PLATFORM TRIPLET DEB RPM TOOLCHAIN RUNNER VERSION EPOCH DIST WORK SOURCE SOURCE_ARCHIVE
      SOURCE_DIR SOURCE_NAME HOMEPAGE CORES WERROR AUTHENTICODE DEBIAN11_ROOT ZIP TARBALL PARENT_SCOPE)
  set(${list_var} PACK SCRIPT INPUTS PARENT_SCOPE)
endfunction()

# Records a release file and its fields:
#   KIND        its format's word, or source, srpm, buildinfo, sbom, sums
#   TARGET      the row it is made for
#   PATH        where it is made
#   FOLDER      the folder it is unpacked into, named as the file
#   UNPACK      how: tar, dpkg-deb, rpm2cpio or msiextract (posneg_unpack_command())
#   PROGRAM, NOTICES, README, CHANGELOG, MAN, EXAMPLE
#               where these stand in that folder; a .gz one is gzipped
#   PURL_TYPE   the purl type of posneg's component in its SBOM
#   RUN         how the tests run its program: nothing for directly, else a
#               command that takes the program after it
#   BUILT_NOTICES, NOTICES_BUILD
#               the NOTICES its build made, and that build's kind as
#               tests/scripts/check_notices.cmake names it
#   MAP, BUILD_DIR, ROOT, GLIBC
#               the program's link map, the folder it was built in as the
#               map names it, the Debian root that linked it ("" for this
#               machine), the oldest glibc it runs on where it needs one
#   INSTALLED   a Linux program's install, for the files made of it
#   MADE_IN     the Debian 11 root, for a file whose program was built there
#   SOURCE_RPM  set for a file that names the source RPM as its source
#   SAME_PROGRAM the file whose program this one ships byte for byte
#   MANIFEST    zip or msi, for a file that winget's and Scoop's manifests name
#   PRODUCT_CODE the MSI's ProductCode
#   PACKAGES    what the Debian 11 root was made with (the buildinfo)
# VERSION and EPOCH, the release's, are set for every file by posneg_release().
function(release_file file)
  posneg_record(posneg_release_file ${file}
    "KIND;TARGET;PATH;FOLDER;UNPACK;PROGRAM;NOTICES;README;CHANGELOG;MAN;EXAMPLE;PURL_TYPE;BUILT_NOTICES;NOTICES_BUILD;MAP;BUILD_DIR;ROOT;GLIBC;INSTALLED;MADE_IN;SOURCE_RPM;SAME_PROGRAM;MANIFEST;PRODUCT_CODE"
    "RUN;PACKAGES" ${ARGN})
endfunction()

# Sets out_var to a field of a release file (in lower case; see release_file()).
function(posneg_release_field file field out_var)
  posneg_record_field(posneg_release_file ${file} ${field} value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets out_var to the Debian release of a root ("" for this machine) by its
# code name (bookworm), as purls name it.
function(debian_of root out_var)
  file(STRINGS ${root}/etc/os-release name REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" name "${name}")
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# The SBOM of the release file, FILE.cdx.json, made of its program and the
# program's link map, as its NOTICES are, with the packages of the Debian
# root that linked it; its fields are read off the file's record. PACK and
# SCRIPT are the packing command and its script, DEPENDS what the packing
# reads.
function(add_sbom file)
  cmake_parse_arguments(PARSE_ARGV 1 sbom "" "" "PACK;SCRIPT;DEPENDS")
  foreach(field path target unpack program map build_dir root glibc purl_type)
    posneg_release_field(${file} ${field} ${field})
  endforeach()
  debian_of("${root}" distro)
  posneg_notices_inputs(texts)
  add_custom_command(OUTPUT ${path}.cdx.json
    COMMAND ${sbom_PACK} -DSTEP=sbom -DFILE=${path} -DUNPACK=${unpack} -DPURL_TYPE=${purl_type}
            -DENTRY=${program} -DMAP=${map} -DBUILD_DIR=${build_dir} -DADMINDIR=${root}/var/lib/dpkg
            -DDISTRO=${distro} -DGLIBC=${glibc} -DOUT=${path}.cdx.json ${sbom_SCRIPT}
    DEPENDS ${path} ${sbom_DEPENDS} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sbom.cmake ${texts}
    COMMENT "Writing ${file}.cdx.json"
    VERBATIM)
  release_file(${file}.cdx.json KIND sbom TARGET ${target} PATH ${path}.cdx.json ROOT "${root}")
endfunction()

function(posneg_format_zip target)
  posneg_format_keywords(one list)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${one}" "${list}")
  set(${the_OUT} "" PARENT_SCOPE)
  # dpkg-query: its SBOM reads the toolchain's packages; unzip's zipinfo:
  # release.contents reads its entries' modes.
  posneg_find_tools(found FOR "The ${target} zip" TOOLS ${the_TRIPLET}-g++-win32 ${the_TRIPLET}-windres zip touch
                    unzip dpkg-query
                    PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 zip coreutils unzip dpkg)
  if(NOT found)
    return()
  endif()
  posneg_release_file_name(zip ${the_VERSION} "${the_PLATFORM}" "" file)
  string(REGEX REPLACE "\\.zip$" "" folder ${file})
  set(out ${the_DIST}/${file})
  set(source ${the_SOURCE})
  # The environment's compilers and flags are a developer's: the
  # release's builds are its own.
  set(build ${the_WORK}/${target})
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
                              NAME posneg URL "${the_HOMEPAGE}" PACK ${the_PACK} SCRIPT ${the_SCRIPT}
                              DEPENDS ${the_INPUTS})
  add_custom_command(OUTPUT ${out}
    COMMAND ${the_PACK} -DSTEP=zip -DOUT=${out} -DSTAGE=${the_WORK}/${folder}-stage -DFOLDER=${folder}
            -DTEXTS=${source} -DPROGRAM=${windows_program} -DNOTICES=${build}/NOTICES
            -DGUIDE=${build}/README.md ${the_SCRIPT}
    DEPENDS ${windows_program} ${build}/NOTICES ${build}/README.md ${the_INPUTS}
    COMMENT "Packing ${file}"
    VERBATIM)
  release_file(${file} KIND zip TARGET ${target} PATH ${out} FOLDER ${folder} UNPACK tar
               PROGRAM ${folder}/posneg.exe NOTICES ${folder}/NOTICES.txt README ${folder}/README.txt
               CHANGELOG ${folder}/CHANGELOG.txt EXAMPLE ${folder}/selvadra.txt PURL_TYPE generic RUN wine
               BUILT_NOTICES ${build}/NOTICES NOTICES_BUILD windows MAP ${build}/posneg.exe.map BUILD_DIR ${build}
               MANIFEST zip)
  add_sbom(${file} PACK ${the_PACK} SCRIPT ${the_SCRIPT} DEPENDS ${the_INPUTS})
  set(${the_OUT} ${file} PARENT_SCOPE)
endfunction()

function(posneg_format_msi target)
  posneg_format_keywords(one list)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${one}" "${list}")
  set(${the_OUT} "" PARENT_SCOPE)
  posneg_find_tools(found FOR "The ${target} MSI" TOOLS wixl msibuild msiextract faketime touch
                    PACKAGES wixl msitools faketime coreutils)
  # The zip's files, as its entry packed them.
  posneg_release_files(recorded)
  if(NOT found OR NOT the_ZIP OR NOT the_ZIP IN_LIST recorded)
    return()
  endif()
  foreach(field path built_notices map build_dir)
    posneg_release_field(${the_ZIP} ${field} zip_${field})
  endforeach()
  posneg_release_file_name(msi ${the_VERSION} "${the_PLATFORM}" "" file)
  set(out ${the_DIST}/${file})
  # Made unsigned beside the release, then signed into it.
  string(REGEX REPLACE "\\.msi$" "" folder ${file})
  set(unsigned ${the_WORK}/${file})
  add_custom_command(OUTPUT ${unsigned}
    COMMAND ${the_PACK} -DSTEP=msi -DOUT=${unsigned} -DSTAGE=${the_WORK}/${folder}-stage -DZIP=${zip_path}
            -DTEMPLATE=${the_SOURCE}/cmake/templates/posneg.wxs.in -DICON=${the_SOURCE}/cmake/icon/posneg.ico
            ${the_SCRIPT}
    DEPENDS ${zip_path} ${the_WORK}/source.stamp ${the_INPUTS}
    COMMENT "Building ${file} with wixl and msibuild"
    VERBATIM)
  posneg_authenticode_command(IN ${unsigned} OUT ${out} SETTINGS ${the_AUTHENTICODE}
                              NAME posneg URL "${the_HOMEPAGE}" PACK ${the_PACK} SCRIPT ${the_SCRIPT}
                              DEPENDS ${the_INPUTS})
  posneg_msi_product_code(${the_SOURCE_DIR}/cmake/templates/posneg.wxs.in ${the_VERSION} code)
  # As msiextract unpacks it: the installed folder, posneg/, in a folder
  # named as the whole file (without its ending, it is the zip's).
  release_file(${file} KIND msi TARGET ${target} PATH ${out} FOLDER ${file} UNPACK msiextract
               PROGRAM posneg/posneg.exe NOTICES posneg/NOTICES.txt README posneg/README.txt
               CHANGELOG posneg/CHANGELOG.txt EXAMPLE posneg/selvadra.txt PURL_TYPE generic RUN wine
               BUILT_NOTICES ${zip_built_notices} NOTICES_BUILD windows MAP ${zip_map} BUILD_DIR ${zip_build_dir}
               SAME_PROGRAM ${the_ZIP} MANIFEST msi PRODUCT_CODE "{${code}}")
  add_sbom(${file} PACK ${the_PACK} SCRIPT ${the_SCRIPT} DEPENDS ${the_INPUTS})
  set(${the_OUT} ${file} PARENT_SCOPE)
endfunction()

function(posneg_format_tarball target)
  posneg_format_keywords(one list)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${one}" "${list}")
  set(${the_OUT} "" PARENT_SCOPE)
  if(NOT the_DEBIAN11_ROOT)
    return()
  endif()
  set(debian11_root ${the_DEBIAN11_ROOT})
  set(triplet ${the_TRIPLET})
  set(runner ${the_RUNNER})
  posneg_release_file_name(tarball ${the_VERSION} "${the_PLATFORM}" "" file)
  string(REGEX REPLACE "\\.tar\\.gz$" "" folder ${file})
  set(out ${the_DIST}/${file})
  set(build ${the_WORK}/${target})
  set(toolchain_setting "")
  if(the_TOOLCHAIN)
    set(toolchain_setting -DCMAKE_TOOLCHAIN_FILE=/posneg/source/cmake/toolchains/${the_TOOLCHAIN} -DPOSNEG_TRIPLET=${triplet})
  endif()
  # The root's build takes nothing of this environment: the time too is given.
  set(in_root bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/in_debian11.sh ${debian11_root} ${the_SOURCE} ${build}
              env SOURCE_DATE_EPOCH=${the_EPOCH})
  # GCC 10 may warn where this build's compiler does not: as errors
  # where the release takes them so. CMake 3.18 has no setting for it.
  set(werror_setting "")
  if(the_WERROR)
    set(werror_setting -DCMAKE_CXX_FLAGS=-Werror)
  endif()
  add_custom_command(OUTPUT ${build}/install/bin/posneg
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${build}
    COMMAND ${in_root} cmake -S /posneg/source -B /posneg/build -DCMAKE_BUILD_TYPE=Release
            -DBUILD_TESTING=OFF -DPOSNEG_HARDEN=ON -DPOSNEG_STATIC_RUNTIME=ON -DPOSNEG_VERSION=${the_VERSION}
            ${toolchain_setting} ${werror_setting}
    COMMAND ${in_root} cmake --build /posneg/build --parallel ${the_CORES}
    COMMAND ${in_root} env DESTDIR=/posneg/build/install cmake --install /posneg/build --prefix / --strip
    DEPENDS ${the_WORK}/source.stamp ${debian11_root}/posneg/packages
    COMMENT "Building the ${target} program in the Debian 11 root"
    VERBATIM)
  add_custom_command(OUTPUT ${out}
    COMMAND ${the_PACK} -DSTEP=tarball -DOUT=${out} -DSTAGE=${the_WORK}/${folder}-stage -DFOLDER=${folder}
            -DINSTALLED=${build}/install ${the_SCRIPT}
    DEPENDS ${build}/install/bin/posneg ${the_INPUTS}
    COMMENT "Packing ${file}"
    VERBATIM)
  # Run on the root's glibc: through its loader, or under the
  # emulator on its libraries for that target, which the loader must
  # find ahead of this machine's own for it.
  if(runner)
    set(run ${runner} -L ${debian11_root}/usr/${triplet} -E LD_LIBRARY_PATH=/lib)
  else()
    set(run ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/through_loader.sh ${debian11_root} ${triplet})
  endif()
  # The map names the files as the root has them. None of the program's
  # symbols is newer than glibc 2.17 (release.tarballs_need_only_libc).
  set(doc ${folder}/share/doc/posneg)
  release_file(${file} KIND tarball TARGET ${target} PATH ${out} FOLDER ${folder} UNPACK tar
               PROGRAM ${folder}/bin/posneg NOTICES ${doc}/NOTICES README ${doc}/README.md
               CHANGELOG ${doc}/changelog MAN ${folder}/share/man/man1/posneg.1 EXAMPLE ${doc}/selvadra.txt
               PURL_TYPE generic RUN ${run}
               BUILT_NOTICES ${build}/install/share/doc/posneg/NOTICES NOTICES_BUILD tarball
               MAP ${build}/posneg.map BUILD_DIR /posneg/build ROOT ${debian11_root} GLIBC 2.17
               INSTALLED ${build}/install MADE_IN ${debian11_root})
  add_sbom(${file} PACK ${the_PACK} SCRIPT ${the_SCRIPT} DEPENDS ${the_INPUTS})
  set(${the_OUT} ${file} PARENT_SCOPE)
endfunction()

function(posneg_format_deb target)
  posneg_format_keywords(one list)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${one}" "${list}")
  set(${the_OUT} "" PARENT_SCOPE)
  set(deb ${the_DEB})
  set(triplet ${the_TRIPLET})
  set(cross "")
  set(cross_packages "")
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_deb
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(cross_tools "")
  if(NOT deb STREQUAL host_deb)
    # dpkg-shlibdeps reads Depends off the target's own libraries.
    set(cross -DCROSS=ON)
    set(cross_tools ${triplet}-g++)
    posneg_target_foreign_packages(${target} cross_packages)
  endif()
  posneg_find_tools(found FOR "The ${deb} package" TOOLS dpkg-buildpackage dh dpkg-deb dpkg-query ${cross_tools}
                    PACKAGES dpkg-dev debhelper dpkg ${cross_packages})
  if(NOT found)
    return()
  elseif(cross)
    execute_process(COMMAND dpkg-query -W -f "$\{db:Status-Abbrev}" libstdc++6:${deb}
                    OUTPUT_VARIABLE status ERROR_QUIET)
    if(NOT status STREQUAL "ii ")
      posneg_missing("The ${deb} package needs libstdc++6:${deb} installed, with ${deb} a dpkg architecture"
                     "${cross_packages}")
      return()
    endif()
  endif()
  posneg_release_file_name(deb ${the_VERSION} "${the_PLATFORM}" "${deb}" file)
  string(REGEX REPLACE "\\.deb$" "" folder ${file})
  set(out ${the_DIST}/${file})
  set(build ${the_WORK}/deb-${deb})
  add_custom_command(OUTPUT ${out}
    COMMAND ${the_PACK} -DSTEP=deb -DOUT=${out} -DARCHIVE=${the_SOURCE_ARCHIVE} -DFOLDER=${the_SOURCE_NAME}
            -DWORK=${build} -DARCH=${deb} ${cross} ${the_SCRIPT}
    DEPENDS ${the_SOURCE_ARCHIVE} ${the_INPUTS}
    COMMENT "Building ${file} with dpkg-buildpackage"
    VERBATIM)
  # On the architecture's own libraries, which dpkg installs as the
  # package's Depends name them, each where its own loader finds it:
  # the cross-compilers' copies under /usr/TRIPLET are another build,
  # which the loader of the other may not take (ppc64el).
  set(run ${the_RUNNER})
  set(obj ${build}/${the_SOURCE_NAME}/obj-${triplet})
  set(doc usr/share/doc/posneg)
  release_file(${file} KIND deb TARGET ${target} PATH ${out} FOLDER ${folder} UNPACK dpkg-deb
               PROGRAM usr/bin/posneg NOTICES ${doc}/NOTICES.gz README ${doc}/README.md.gz
               CHANGELOG ${doc}/changelog.gz MAN usr/share/man/man1/posneg.1.gz
               EXAMPLE ${doc}/examples/selvadra.txt PURL_TYPE deb RUN ${run}
               BUILT_NOTICES ${obj}/NOTICES NOTICES_BUILD linux MAP ${obj}/posneg.map BUILD_DIR ${obj})
  add_sbom(${file} PACK ${the_PACK} SCRIPT ${the_SCRIPT} DEPENDS ${the_INPUTS})
  set(${the_OUT} ${file} PARENT_SCOPE)
endfunction()

function(posneg_format_rpm target)
  posneg_format_keywords(one list)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${one}" "${list}")
  set(${the_OUT} "" PARENT_SCOPE)
  # rpm2cpio and cpio: its SBOM reads the program out of it.
  posneg_find_tools(found FOR "The ${the_RPM} RPM" TOOLS rpmbuild rpm rpm2cpio cpio PACKAGES rpm rpm2cpio cpio)
  # The tarball's program, as its entry built it.
  posneg_release_files(recorded)
  if(NOT found OR NOT the_TARBALL OR NOT the_TARBALL IN_LIST recorded)
    return()
  endif()
  foreach(field installed run built_notices notices_build map build_dir root glibc)
    posneg_release_field(${the_TARBALL} ${field} tarball_${field})
  endforeach()
  posneg_release_file_name(rpm ${the_VERSION} "${the_PLATFORM}" "${the_RPM}" file)
  string(REGEX REPLACE "\\.rpm$" "" folder ${file})
  set(out ${the_DIST}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${the_PACK} -DSTEP=rpm -DOUT=${out} -DINSTALLED=${tarball_installed} -DARCH=${the_RPM}
            -DRECIPE=${the_SOURCE}/rpm/posneg.spec ${the_SCRIPT}
    DEPENDS ${tarball_installed}/bin/posneg ${the_WORK}/source.stamp ${the_INPUTS}
    COMMENT "Building ${file} with rpmbuild"
    VERBATIM)
  set(doc usr/share/doc/posneg)
  release_file(${file} KIND rpm TARGET ${target} PATH ${out} FOLDER ${folder} UNPACK rpm2cpio
               PROGRAM usr/bin/posneg NOTICES ${doc}/NOTICES README ${doc}/README.md
               CHANGELOG ${doc}/changelog MAN usr/share/man/man1/posneg.1.gz EXAMPLE ${doc}/selvadra.txt
               PURL_TYPE rpm RUN ${tarball_run}
               BUILT_NOTICES ${tarball_built_notices} NOTICES_BUILD ${tarball_notices_build}
               MAP ${tarball_map} BUILD_DIR ${tarball_build_dir} ROOT ${tarball_root} GLIBC ${tarball_glibc}
               SOURCE_RPM ON)
  add_sbom(${file} PACK ${the_PACK} SCRIPT ${the_SCRIPT} DEPENDS ${the_INPUTS})
  set(${the_OUT} ${file} PARENT_SCOPE)
endfunction()
