# The release: each target of cmake/modules/targets.cmake in each of its formats,
# each format of the whole release (the source archive that every program
# is built from, the source RPM, the .buildinfo), each program's SBOM, and
# SHA256SUMS, in the build folder's dist/, which holds nothing else. Each
# file is one step (cmake/modules/steps.cmake), run with all it takes.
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
# The formats are the files of cmake/formats/ (cmake/modules/formats.cmake), walked
# in the order of what each is made of: each for every row that names it,
# or once for the release, called with all it takes.
#
# Gives the targets release and release_checks, and, for the tests,
# posneg_release_files(), posneg_release_field() and the records of every
# file in the build folder's release-records.txt.
include(${CMAKE_CURRENT_LIST_DIR}/formats.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sign_sums.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sums.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/manifests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/jobs.cmake)

# Sets version_var to the snapshot version of the commit that the checkout
# at source_dir is at, and commit_var to that commit. It orders after the
# release it follows: VERSION+gitN.gHASH when the tag vVERSION is N commits
# back, else VERSION~gitN.gHASH, before VERSION and after every release
# tagged so far.
function(posneg_snapshot_version source_dir version version_var commit_var)
  find_program(GIT git)
  if(NOT GIT)
    message(FATAL_ERROR "A snapshot is named by its commit, and git is not found")
  endif()
  # A new commit names another snapshot. git says where its log of HEAD is:
  # in a worktree or a submodule, .git is a file naming another folder.
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-parse --git-path logs/HEAD
                  OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(head_log AND NOT IS_ABSOLUTE "${head_log}")
    set(head_log ${source_dir}/${head_log})
  endif()
  if(head_log AND EXISTS "${head_log}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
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
  posneg_find_tools(found FOR "The release" TOOLS tar gzip find env mktemp ${git}
                    PACKAGES tar gzip findutils coreutils git)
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
  # The steps run only the tools that the configure checked for, the links
  # in tools/, made at the end, when every format has checked for its own.
  set(tools ${work}/tools)
  posneg_step_tools(${tools})
  # The sub-builds run on every CPU this process may use; the files' bytes
  # are the same for any number of jobs.
  posneg_build_jobs(cores)
  # The sub-builds take warnings as errors where this build does.
  set(werror OFF)
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(werror ON)
  endif()
  # Which Authenticode pair signs the Windows programs, written at every
  # build from its environment (target release_authenticode); they are
  # signed anew when it changes.
  set(authenticode_settings ${work}/authenticode.settings)
  if(NOT EXISTS ${authenticode_settings})
    file(WRITE ${authenticode_settings} "unsigned\n")
  endif()
  # The source archive, and the one copy of it that the programs are built from.
  posneg_format_name(source ${version} "" "" source_file source_name unused)
  set(settings KIND ${release_KIND} VERSION ${version} EPOCH ${epoch} COMMIT "${release_COMMIT}" DIST ${dist}
      WORK ${work} SOURCE_DIR ${source_dir} SOURCE ${work}/source/${source_name}
      SOURCE_ARCHIVE ${dist}/${source_file} SOURCE_NAME ${source_name} HOMEPAGE "${release_HOMEPAGE}"
      MAINTAINER "${release_MAINTAINER}" CORES ${cores} WERROR ${werror} AUTHENTICODE ${authenticode_settings}
      DEBIAN11_CACHE ${release_DEBIAN11_CACHE} DEBIAN_MIRROR "${release_DEBIAN_MIRROR}")

  posneg_targets(targets)
  foreach(target IN LISTS targets)
    posneg_record_fields(posneg_target ${target} "" formats runner)
    foreach(format IN LISTS formats)
      posneg_format_field(${format} scope scope)
      if(NOT scope STREQUAL "target")
        message(FATAL_ERROR "The ${target} target names the format ${format}, which no file of cmake/formats/ "
                            "makes for a target")
      endif()
    endforeach()
    if(runner STREQUAL "wine")
      posneg_packages(wine wine64)
    elseif(runner)
      posneg_packages(qemu-user)
    endif()
  endforeach()
  # Each format after those it is made of, for each row that names it, or
  # once (the row "-", no target); only where a file of each of those was made.
  posneg_format_order(order)
  foreach(format IN LISTS order)
    posneg_record_fields(posneg_format ${format} "" scope made_of)
    set(rows "")
    foreach(target IN LISTS targets)
      posneg_target_field(${target} formats formats)
      if(format IN_LIST formats AND scope STREQUAL "target")
        list(APPEND rows ${target})
      endif()
    endforeach()
    if(NOT scope STREQUAL "target")
      set(rows -)
    endif()
    foreach(target IN LISTS rows)
      string(REGEX REPLACE "^-$" "" target ${target})
      posneg_record_fields(posneg_target "${target}" "" platform triplet toolchain runner nofortify)
      set(made "")
      set(made_all TRUE)
      foreach(earlier IN LISTS made_of)
        posneg_release_files_of(${earlier} "${target}" of_earlier)
        list(APPEND made ${of_earlier})
        if(NOT of_earlier)
          set(made_all FALSE)
        endif()
      endforeach()
      if(made_all)
        cmake_language(CALL posneg_format_${format} "${target}" ${settings} PLATFORM "${platform}"
          TRIPLET "${triplet}" TOOLCHAIN "${toolchain}" RUNNER "${runner}" NOFORTIFY "${nofortify}" MADE_OF ${made})
      endif()
    endforeach()
  endforeach()

  # The files that the manifests name.
  posneg_release_files(files)
  foreach(field zip_path zip_folder msi_path msi_product_code)
    set(${field} "")
  endforeach()
  foreach(file IN LISTS files)
    posneg_release_field(${file} manifest manifest)
    if(manifest)
      posneg_release_fields(${file} ${manifest}_ path folder product_code)
    endif()
  endforeach()

  set(outputs ${files})
  list(TRANSFORM outputs PREPEND ${dist}/)
  posneg_step_command(sums OUTPUT ${dist}/SHA256SUMS AFTER ${outputs}
                      COMMENT "Listing the release's files in SHA256SUMS" DIST ${dist} FILES "${files}")
  posneg_release_file(SHA256SUMS KIND sums PATH ${dist}/SHA256SUMS CONTENTS none)
  list(APPEND files SHA256SUMS)
  foreach(file IN LISTS files)
    set_property(GLOBAL PROPERTY posneg_release_file_${file}_version ${version})
    set_property(GLOBAL PROPERTY posneg_release_file_${file}_epoch ${epoch})
  endforeach()
  posneg_write_release_records(${CMAKE_BINARY_DIR}/release-records.txt)

  # Run first by every build of the release: the commit, the tree and the
  # changelog must be what the release says it is. It rewrites no file; it
  # takes out of the release's folder what is not the release's.
  posneg_step_line(checks checks KIND ${release_KIND} SOURCE_DIR ${source_dir} VERSION ${PROJECT_VERSION}
                   EPOCH ${epoch} COMMIT "${release_COMMIT}" DIST ${dist} FILES "${files}" WORK ${work})
  add_custom_target(release_checks COMMAND ${checks} VERBATIM)
  # The manifests of winget and Scoop, in the build folder, where the
  # environment tells where the release is published.
  set(manifests "")
  if(zip_path)
    posneg_step_line(manifests manifests KIND ${release_KIND} VERSION ${version} HOMEPAGE "${release_HOMEPAGE}"
                     EPOCH ${epoch} ZIP ${zip_path} ZIP_FOLDER ${zip_folder}
                     MSI "${msi_path}" MSI_PRODUCT_CODE "${msi_product_code}" OUT_DIR ${CMAKE_BINARY_DIR})
    set(manifests COMMAND ${manifests})
  endif()
  # Signed at every build, with the keys of that build's environment.
  posneg_step_line(sign sign KIND ${release_KIND} DIST ${dist} VERSION ${version} SOURCE_DIR ${source_dir}
                   WORK ${work})
  add_custom_target(release ALL
    COMMAND ${sign}
    ${manifests}
    DEPENDS ${dist}/SHA256SUMS
    VERBATIM)
  add_dependencies(release release_checks release_source_list release_guide_facts)
  # The Authenticode pair of this build's environment, after the checks.
  posneg_step_line(authenticode_settings authenticode KIND ${release_KIND} OUT ${authenticode_settings})
  add_custom_target(release_authenticode COMMAND ${authenticode} VERBATIM)
  add_dependencies(release_authenticode release_checks)
  add_dependencies(release release_authenticode)
  posneg_tools_folder(${tools})
endfunction()
