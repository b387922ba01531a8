# The release: a zip for Windows, the tarballs and Debian packages of the
# Linux builds, the source archive, the record of the Debian 11 packages
# that built the tarballs' programs, and SHA256SUMS, packed by
# cmake/pack_release.cmake from the builds of cmake/builds.cmake that ship
# something, into a folder that holds nothing else.
#
#   posneg_release(KIND release|snapshot|test VERSION version [COMMIT commit] [ALL])
#
# release   the version of CMakeLists.txt, made only at a commit tagged
#           vVERSION of a clean checkout, or outside a checkout
# snapshot  any commit of a clean checkout; the version carries the commit
#           (posneg_snapshot_version()), and COMMIT names it
# test      for the tests: any tree, changes and all
# ALL       packed by every build, not only by the target release
#
# Gives the target release, and posneg_release_files() and
# posneg_release_field() for the tests. Reads the builds through
# posneg_builds() and posneg_build_field(), and the cache's
# POSNEG_REQUIRE_ALL_BUILDS.
include(${CMAKE_CURRENT_LIST_DIR}/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)

# Sets out_var to the release's files, in the order they are made.
function(posneg_release_files out_var)
  get_property(files GLOBAL PROPERTY posneg_release_files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets out_var to one field of a release file: path, kind (zip, tarball,
# deb, source, buildinfo or sums), folder (the one folder an archive
# holds), build, version, or epoch (the release's time).
function(posneg_release_field file field out_var)
  get_property(value GLOBAL PROPERTY posneg_release_${file}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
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
  if(tag)
    set(range ${tag}..HEAD)
  else()
    set(range HEAD)
  endif()
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-list --count ${range}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(tag STREQUAL "v${version}")
    set(${version_var} "${version}+git${count}.g${short}" PARENT_SCOPE)
  else()
    set(${version_var} "${version}~git${count}.g${short}" PARENT_SCOPE)
  endif()
  set(${commit_var} ${commit} PARENT_SCOPE)
endfunction()

function(posneg_release)
  cmake_parse_arguments(PARSE_ARGV 0 release "ALL" "KIND;VERSION;COMMIT" "")
  set(source_dir ${PROJECT_SOURCE_DIR})
  set(dist ${CMAKE_BINARY_DIR}/dist)
  set(stage ${CMAKE_BINARY_DIR}/release-stage)
  file(MAKE_DIRECTORY ${dist})

  # What the release needs beyond the builds that it ships.
  set(missing "")
  set(tools "")
  foreach(tool tar gzip zip touch dpkg-deb readelf)
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
    list(APPEND tools -D${variable}=${${variable}})
  endforeach()
  posneg_packages(tar gzip zip coreutils dpkg binutils git)
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    list(APPEND missing "an x86_64 machine to be made on")
  endif()
  posneg_builds(builds shipping)
  foreach(build IN LISTS shipping)
    if(NOT build IN_LIST builds)
      list(APPEND missing "the ${build} build")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    if(POSNEG_REQUIRE_ALL_BUILDS OR release_KIND STREQUAL "release" OR release_KIND STREQUAL "snapshot")
      message(FATAL_ERROR "The release needs ${missing}")
    endif()
    message(STATUS "The release needs ${missing}: left out")
    return()
  endif()

  set(changelog ${source_dir}/doc/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  posneg_release_epoch(${changelog} epoch)
  set(version ${release_VERSION})
  set(commit "${release_COMMIT}")

  set(pack ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -DEPOCH=${epoch} ${tools})
  set(pack_script -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack_release.cmake)
  set(pack_inputs ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack_release.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_files.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_version.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/deb.cmake
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/notices.cmake
                  ${source_dir}/README.md ${source_dir}/LICENSE ${source_dir}/examples/selvadra.txt ${changelog})

  # One man page for every file of the release.
  set(man_page ${stage}/posneg.1)
  posneg_man_page(${source_dir}/doc/posneg.1.in ${version} ${epoch} ${man_page})

  set(files "")
  set(targets "")
  set(debian11_files "")
  foreach(build IN LISTS builds)
    posneg_build_field(${build} ships ships)
    posneg_build_field(${build} binary_dir binary_dir)
    posneg_build_field(${build} program program)
    posneg_build_field(${build} target target)
    posneg_build_field(${build} installed installed)
    posneg_build_field(${build} in_debian11 in_debian11)
    while(ships)
      list(POP_FRONT ships kind platform)
      posneg_release_file_name(${kind} ${version} ${platform} file)
      string(REGEX REPLACE "\\.(zip|tar\\.gz|deb)$" "" folder ${file})
      set(step -DSTEP=${kind} -DOUT=${dist}/${file} -DSTAGE=${stage}/${folder} -DFOLDER=${folder})
      if(kind STREQUAL "zip")
        list(APPEND step -DPROGRAM=${program} -DNOTICES=${binary_dir}/NOTICES)
      else()
        list(APPEND step -DBINARY_DIR=${binary_dir} -DMAN_PAGE=${man_page})
      endif()
      if(kind STREQUAL "tarball" AND installed)
        list(APPEND step -DINSTALLED=${installed})
      endif()
      if(in_debian11)
        list(APPEND debian11_files ${file})
      endif()
      if(kind STREQUAL "deb")
        list(APPEND step -DARCH=${platform} -DVERSION=${version} -DCOMMIT=${commit})
      endif()
      add_custom_command(OUTPUT ${dist}/${file}
        COMMAND ${pack} ${step} ${pack_script}
        DEPENDS ${program} ${binary_dir}/NOTICES ${man_page} ${pack_inputs}
        COMMENT "Packing ${file}"
        VERBATIM)
      list(APPEND files ${file})
      list(APPEND targets ${target})
      set_property(GLOBAL PROPERTY posneg_release_${file}_build ${build})
      set_property(GLOBAL PROPERTY posneg_release_${file}_folder ${folder})
      set_property(GLOBAL PROPERTY posneg_release_${file}_kind ${kind})
    endwhile()
  endforeach()

  # The source: the commit's files, or outside a checkout the tree's. A
  # change to what git tracks shows in its index.
  posneg_release_file_name(source ${version} "" file)
  string(REGEX REPLACE "\\.tar\\.gz$" "" folder ${file})
  set(source_inputs "")
  if(EXISTS ${source_dir}/.git/index)
    set(source_inputs ${source_dir}/.git/index)
  endif()
  file(GLOB_RECURSE tree_files LIST_DIRECTORIES false RELATIVE ${source_dir} ${source_dir}/*)
  list(FILTER tree_files EXCLUDE REGEX "^(build|\\.git)/")
  list(TRANSFORM tree_files PREPEND ${source_dir}/)
  add_custom_command(OUTPUT ${dist}/${file}
    COMMAND ${pack} -DSTEP=source -DOUT=${dist}/${file} -DSTAGE=${stage}/${folder} -DFOLDER=${folder}
            ${pack_script}
    DEPENDS ${pack_inputs} ${source_inputs} ${tree_files}
    COMMENT "Packing ${file}"
    VERBATIM)
  list(APPEND files ${file})
  set_property(GLOBAL PROPERTY posneg_release_${file}_folder ${folder})
  set_property(GLOBAL PROPERTY posneg_release_${file}_kind source)

  # Which Debian 11 packages built the files made in its root, as a Debian
  # .buildinfo records them.
  if(debian11_files)
    posneg_release_file_name(buildinfo ${version} "" file)
    set(made_there ${debian11_files})
    list(TRANSFORM made_there PREPEND ${dist}/)
    add_custom_command(OUTPUT ${dist}/${file}
      COMMAND ${pack} -DSTEP=buildinfo -DOUT=${dist}/${file} -DDIST=${dist} -DVERSION=${version}
              "-DFILES=${debian11_files}" -DRECORD=${posneg_debian11_record} ${pack_script}
      DEPENDS ${made_there} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack_release.cmake
      COMMENT "Packing ${file}"
      VERBATIM)
    list(APPEND files ${file})
    set_property(GLOBAL PROPERTY posneg_release_${file}_kind buildinfo)
  endif()

  set(outputs ${files})
  list(TRANSFORM outputs PREPEND ${dist}/)
  add_custom_command(OUTPUT ${dist}/SHA256SUMS
    COMMAND ${pack} -DSTEP=sums -DDIST=${dist} "-DFILES=${files}" ${pack_script}
    DEPENDS ${outputs} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack_release.cmake
    COMMENT "Listing the release's files in SHA256SUMS"
    VERBATIM)
  list(APPEND files SHA256SUMS)
  set_property(GLOBAL PROPERTY posneg_release_SHA256SUMS_kind sums)

  # Run by every build of the release, first: the commit, the tree and the
  # changelog must be what the release says it is. It rewrites no file; it
  # takes out of the release's folder what is not the release's.
  add_custom_target(release_checks
    COMMAND ${pack} -DSTEP=checks -DKIND=${release_KIND} -DVERSION=${PROJECT_VERSION} -DCOMMIT=${commit}
            -DDIST=${dist} "-DFILES=${files}" ${pack_script}
    VERBATIM)

  foreach(file IN LISTS files)
    set_property(GLOBAL PROPERTY posneg_release_${file}_path ${dist}/${file})
    set_property(GLOBAL PROPERTY posneg_release_${file}_version ${version})
    set_property(GLOBAL PROPERTY posneg_release_${file}_epoch ${epoch})
  endforeach()
  set_property(GLOBAL PROPERTY posneg_release_files ${files})
  set_property(GLOBAL PROPERTY posneg_release_dir ${dist})

  if(release_ALL)
    set(all ALL)
  endif()
  add_custom_target(release ${all} DEPENDS ${dist}/SHA256SUMS)
  list(REMOVE_DUPLICATES targets)
  add_dependencies(release release_checks ${targets})
  # A release that can't be made says so before its programs are built.
  foreach(target IN LISTS targets)
    if(NOT target STREQUAL "posneg")
      add_dependencies(${target} release_checks)
    endif()
  endforeach()
endfunction()
