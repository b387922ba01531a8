# The release: each target of cmake/modules/targets.cmake in each of its formats,
# the source archive that every program is built from, the .buildinfo of
# the Debian 11 root that built the tarballs' programs, and SHA256SUMS, in
# the build folder's dist/, which holds nothing else. Each file is one
# step of pack_release.cmake, run with all it takes as arguments.
#
#   posneg_release(KIND release|snapshot|test VERSION version [COMMIT commit]
#                  DEBIAN11_CACHE folder [DEBIAN_MIRROR url] [HOMEPAGE url]
#                  MAINTAINER "name <address>")
#
# release   the version of CMakeLists.txt, made only at a commit tagged
#           vVERSION of a clean checkout by a MAINTAINER whose address is no
#           placeholder, or outside a checkout
# snapshot  any commit of a clean checkout; VERSION carries the commit
#           (posneg_snapshot_version()), which COMMIT names
# test      for the tests: any tree, changes and all; a file whose tools
#           are missing is left out, unless every build is required
#
# The formats are the functions of formats.cmake, each called with all it
# takes; the rest are made here: the source RPM, rpmbuild -ts of the source
# archive, once, where an RPM names it as its source.
#
# Gives the targets release and release_checks, and posneg_release_files()
# and posneg_release_field() for the tests.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian11.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/formats.cmake)

# Sets out_var to the release's files, in the order they are made.
function(posneg_release_files out_var)
  posneg_record_names(posneg_release_file files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets version_var to the snapshot version of the commit that the checkout
# at source_dir is at, and commit_var to that commit. It orders after the
# release it follows: VERSION+gitN.gHASH when the tag vVERSION is N commits
# back, else VERSION~gitN.gHASH, before VERSION and after every release
# tagged so far.
function(posneg_snapshot_version source_dir version version_var commit_var)
  # A new commit names another snapshot.
  if(EXISTS ${source_dir}/.git/logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_dir}/.git/logs/HEAD)
  endif()
  find_program(GIT git)
  if(NOT GIT)
    message(FATAL_ERROR "A snapshot is named by its commit, and git is not found")
  endif()
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-parse HEAD
                  OUTPUT_VARIABLE commit ERROR_VARIABLE git_says RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "A snapshot is named by its commit, and git can't tell it:\n${git_says}")
  endif()
  string(SUBSTRING ${commit} 0 12 short)
  execute_process(COMMAND ${GIT} -C ${source_dir} describe --tags --match "v[0-9]*" --abbrev=0
                  OUTPUT_VARIABLE tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(range HEAD)
  if(tag)
    set(range ${tag}..HEAD)
  endif()
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-list --count ${range}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(after "~")
  if(tag STREQUAL "v${version}")
    set(after "+")
  endif()
  set(${version_var} "${version}${after}git${count}.g${short}" PARENT_SCOPE)
  set(${commit_var} ${commit} PARENT_SCOPE)
endfunction()

function(posneg_release)
  cmake_parse_arguments(PARSE_ARGV 0 release "" "KIND;VERSION;COMMIT;DEBIAN11_CACHE;DEBIAN_MIRROR;HOMEPAGE;MAINTAINER" "")
  set(source_dir ${PROJECT_SOURCE_DIR})
  set(version ${release_VERSION})
  set(dist ${CMAKE_BINARY_DIR}/dist)
  set(work ${CMAKE_BINARY_DIR}/release-work)
  file(MAKE_DIRECTORY ${dist})
  if(NOT release_KIND STREQUAL "test")
    set(POSNEG_REQUIRE_ALL_BUILDS ON) # a release ships every file or none
  endif()
  # git tells a checkout's files and commit.
  set(git "")
  if(EXISTS ${source_dir}/.git)
    set(git git)
  endif()
  posneg_find_tools(found FOR "The release" TOOLS tar gzip find ${git} PACKAGES tar gzip findutils coreutils git)
  if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
    posneg_missing("The release is made on x86_64" "")
    set(found FALSE)
  endif()
  if(NOT found)
    return()
  endif()

  set(changelog ${source_dir}/debian/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  posneg_release_epoch(${changelog} epoch)
  set(pack ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -DEPOCH=${epoch} -DVERSION=${version}
           -DHOMEPAGE=${release_HOMEPAGE} -DMAINTAINER=${release_MAINTAINER})
  set(pack_script -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pack_release.cmake)
  set(pack_inputs ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pack_release.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_files.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/records.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/notices.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/authenticode.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/manifests.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/facts.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/facts_files.cmake)
  # The sub-builds run on every core; the files' bytes are the same for any
  # number of jobs.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  # The sub-builds take warnings as errors where this build does.
  set(werror OFF)
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(werror ON)
  endif()

  # The source archive, and the one copy of it that the zip's and the
  # tarballs' programs are built from.
  set(source_name posneg-${version})
  set(source_archive ${dist}/${source_name}.tar.gz)
  # Every file of the tree is an input. Which of them the archive holds,
  # what git tracks, is asked at every build, after the release's checks,
  # and written only when it changes: a file added, however old, makes
  # the archive anew, and git rewriting its index (git status, git diff)
  # does not.
  posneg_source_files(${source_dir} FALSE sources)
  list(TRANSFORM sources PREPEND ${source_dir}/)
  set(source_list ${work}/source-files.txt)
  add_custom_target(release_source_list
    COMMAND ${pack} -DSTEP=source_list -DOUT=${source_list} ${pack_script}
    BYPRODUCTS ${source_list}
    VERBATIM)
  add_dependencies(release_source_list release_checks)
  add_custom_command(OUTPUT ${source_archive}
    COMMAND ${pack} -DSTEP=source -DCOMMIT=${release_COMMIT} -DOUT=${source_archive}
            -DSTAGE=${work}/source-stage -DFOLDER=${source_name} ${pack_script}
    DEPENDS ${sources} ${source_list} ${pack_inputs}
    COMMENT "Packing ${source_name}.tar.gz"
    VERBATIM)
  set(source ${work}/source/${source_name})
  add_custom_command(OUTPUT ${work}/source.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}/source
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/source
    # The files' times are those of the unpacking, newer than any build of
    # an earlier copy.
    COMMAND ${CMAKE_COMMAND} -E chdir ${work}/source tar -xzmf ${source_archive}
    COMMAND ${CMAKE_COMMAND} -E touch ${work}/source.stamp
    DEPENDS ${source_archive}
    VERBATIM)
  # Which Authenticode pair signs the Windows programs, written at every
  # build from its environment (target release_authenticode); they are
  # signed anew when it changes.
  set(authenticode_settings ${work}/authenticode.settings)
  if(NOT EXISTS ${authenticode_settings})
    file(WRITE ${authenticode_settings} "unsigned\n")
  endif()

  # The tarballs' root holds every target's compiler.
  posneg_targets(targets)
  set(debian11_packages cmake make)
  set(tarballs FALSE)
  foreach(target IN LISTS targets)
    posneg_target_field(${target} formats formats)
    posneg_target_field(${target} triplet triplet)
    posneg_target_field(${target} toolchain toolchain)
    if("tarball" IN_LIST formats AND toolchain)
      list(APPEND debian11_packages g++-${triplet})
    elseif("tarball" IN_LIST formats)
      list(APPEND debian11_packages g++)
    endif()
    if("tarball" IN_LIST formats)
      set(tarballs TRUE)
    endif()
  endforeach()
  set(debian11_root "")
  if(tarballs)
    posneg_packages(mmdebstrap bubblewrap uidmap tar)
    # The root's record of its packages, and the SBOM's, are dpkg-query's;
    # the tests find the program's loader with readelf.
    posneg_find_tools(found FOR "The tarballs" TOOLS dpkg-query readelf PACKAGES dpkg binutils)
    if(found)
      posneg_debian11_root(CACHE ${release_DEBIAN11_CACHE} PACKAGES ${debian11_packages}
                           MIRROR "${release_DEBIAN_MIRROR}" ROOT debian11_root WHY debian11_why)
      if(debian11_why)
        posneg_missing("The tarballs' Debian 11 root ${debian11_why}" "mmdebstrap bubblewrap uidmap")
      endif()
    endif()
  endif()

  # Each row's formats, each after the one it is made of.
  set(files "")
  posneg_formats(known)
  foreach(target IN LISTS targets)
    foreach(field platform triplet deb rpm toolchain runner formats)
      posneg_target_field(${target} ${field} ${field})
    endforeach()
    foreach(format IN LISTS formats)
      if(NOT format IN_LIST known)
        message(FATAL_ERROR "The ${target} target names the format ${format}, which cmake/modules/formats.cmake has no function for")
      endif()
    endforeach()
    if(runner STREQUAL "wine")
      posneg_packages(wine wine64)
    elseif(runner)
      posneg_packages(qemu-user)
    endif()
    posneg_release_file_name(zip ${version} "${platform}" "" zip)
    posneg_release_file_name(tarball ${version} "${platform}" "" tarball)
    foreach(format IN LISTS known)
      if(NOT format IN_LIST formats)
        continue()
      endif()
      cmake_language(CALL posneg_format_${format} ${target} OUT made
        PLATFORM "${platform}" TRIPLET "${triplet}" DEB "${deb}" RPM "${rpm}" TOOLCHAIN "${toolchain}"
        RUNNER "${runner}" VERSION ${version} EPOCH ${epoch} DIST ${dist} WORK ${work} SOURCE ${source}
        SOURCE_DIR ${source_dir} SOURCE_ARCHIVE ${source_archive} SOURCE_NAME ${source_name}
        HOMEPAGE "${release_HOMEPAGE}" CORES ${cores} WERROR ${werror} AUTHENTICODE ${authenticode_settings}
        DEBIAN11_ROOT "${debian11_root}" ZIP ${zip} TARBALL ${tarball}
        PACK ${pack} SCRIPT ${pack_script} INPUTS ${pack_inputs})
      list(APPEND files ${made})
    endforeach()
  endforeach()
  # The files that the others are made of, and that the manifests name.
  set(sboms "")
  set(rpm_files "")
  set(debian11_files "")
  set(windows_zip "")
  set(windows_zip_folder "")
  set(msi "")
  set(msi_product_code "")
  foreach(file IN LISTS files)
    foreach(field path folder program source_rpm made_in manifest product_code)
      posneg_release_field(${file} ${field} ${field})
    endforeach()
    if(program)
      list(APPEND sboms ${file}.cdx.json)
    endif()
    if(source_rpm)
      list(APPEND rpm_files ${file})
    endif()
    if(made_in)
      list(APPEND debian11_files ${file})
    endif()
    if(manifest STREQUAL "zip")
      set(windows_zip ${path})
      set(windows_zip_folder ${folder})
    elseif(manifest STREQUAL "msi")
      set(msi ${path})
      set(msi_product_code ${product_code})
    endif()
  endforeach()
  release_file(${source_name}.tar.gz KIND source PATH ${source_archive} FOLDER ${source_name})
  list(APPEND files ${source_name}.tar.gz ${sboms})

  # The source RPM, which the RPMs name as theirs.
  if(rpm_files)
    posneg_find_tools(found FOR "The source RPM" TOOLS rpmbuild bwrap PACKAGES rpm bubblewrap)
  endif()
  if(rpm_files AND found)
    posneg_release_file_name(srpm ${version} "" "" file)
    add_custom_command(OUTPUT ${dist}/${file}
      COMMAND ${pack} -DSTEP=srpm -DOUT=${dist}/${file} -DARCHIVE=${source_archive} ${pack_script}
      DEPENDS ${source_archive} ${pack_inputs}
      COMMENT "Building ${file} with rpmbuild -ts"
      VERBATIM)
    release_file(${file} KIND srpm PATH ${dist}/${file})
    list(APPEND files ${file})
  endif()

  # Which Debian 11 packages built the files made in its root.
  if(debian11_files)
    posneg_release_file_name(buildinfo ${version} "" "" file)
    set(made_there ${debian11_files})
    list(TRANSFORM made_there PREPEND ${dist}/)
    add_custom_command(OUTPUT ${dist}/${file}
      COMMAND ${pack} -DSTEP=buildinfo -DOUT=${dist}/${file} -DDIST=${dist} "-DFILES=${debian11_files}"
              -DRECORD=${debian11_root}/posneg/packages ${pack_script}
      DEPENDS ${made_there} ${pack_inputs}
      COMMENT "Packing ${file}"
      VERBATIM)
    release_file(${file} KIND buildinfo PATH ${dist}/${file} ROOT ${debian11_root} PACKAGES ${debian11_packages})
    list(APPEND files ${file})
  endif()

  set(outputs ${files})
  list(TRANSFORM outputs PREPEND ${dist}/)
  add_custom_command(OUTPUT ${dist}/SHA256SUMS
    COMMAND ${pack} -DSTEP=sums -DDIST=${dist} "-DFILES=${files}" ${pack_script}
    DEPENDS ${outputs} ${pack_inputs}
    COMMENT "Listing the release's files in SHA256SUMS"
    VERBATIM)
  release_file(SHA256SUMS KIND sums PATH ${dist}/SHA256SUMS)
  list(APPEND files SHA256SUMS)
  foreach(file IN LISTS files)
    set_property(GLOBAL PROPERTY posneg_release_file_${file}_version ${version})
    set_property(GLOBAL PROPERTY posneg_release_file_${file}_epoch ${epoch})
  endforeach()

  # Run first by every build of the release: the commit, the tree and the
  # changelog must be what the release says it is. It rewrites no file; it
  # takes out of the release's folder what is not the release's.
  add_custom_target(release_checks
    COMMAND ${pack} -DSTEP=checks -DKIND=${release_KIND} -DCOMMIT=${release_COMMIT} -DDIST=${dist}
            -DPROJECT_VERSION=${PROJECT_VERSION}
            "-DFILES=${files}" ${pack_script}
    VERBATIM)
  # The manifests of winget and Scoop, in the build folder, where the
  # environment tells where the release is published.
  set(manifests "")
  if(windows_zip)
    set(manifests COMMAND ${pack} -DSTEP=manifests -DKIND=${release_KIND} -DZIP=${windows_zip} -DZIP_FOLDER=${windows_zip_folder}
                  -DMSI=${msi} -DMSI_PRODUCT_CODE=${msi_product_code} -DOUT_DIR=${CMAKE_BINARY_DIR} ${pack_script})
  endif()
  # Signed at every build, with the keys of that build's environment.
  add_custom_target(release ALL
    COMMAND ${pack} -DSTEP=sign -DKIND=${release_KIND} -DDIST=${dist} ${pack_script}
    ${manifests}
    DEPENDS ${dist}/SHA256SUMS
    VERBATIM)
  add_dependencies(release release_checks release_source_list)
  # The Authenticode pair of this build's environment, after the checks.
  add_custom_target(release_authenticode
    COMMAND ${pack} -DSTEP=authenticode_settings -DKIND=${release_KIND} -DOUT=${authenticode_settings}
            ${pack_script}
    VERBATIM)
  add_dependencies(release_authenticode release_checks)
  add_dependencies(release release_authenticode)
endfunction()
