# The release: each target of cmake/release/targets.cmake in each of its formats,
# each format of the whole release (the source archive that every program
# is built from, the source RPM, the .buildinfo), each program's SBOM, and
# SHA256SUMS, in the build folder's dist/, which holds nothing else. Each
# file is one step (cmake/release/steps.cmake); what the steps share is
# written once, release-work/settings.cmake.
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
# The formats are the files of cmake/formats/ (cmake/release/formats.cmake), walked
# in the order of what each is made of: each for every row that names it,
# or once for the release, given the build it packs (cmake/programs/) and
# the files it is made of. The release names no format.
#
# Gives the targets release and release_checks, and, for the tests, the
# records of posneg_release_file (cmake/release/release_files.cmake), also
# in the build folder's release-records.txt.
include(${CMAKE_CURRENT_LIST_DIR}/formats.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/release_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/sign_sums.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/sums.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../steps/manifests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/jobs.cmake)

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
  # What every step shares, written once; the formats read it too.
  set(settings ${work}/settings.cmake)
  posneg_step_settings(${settings} KIND ${release_KIND} VERSION ${release_VERSION} EPOCH ${epoch} COMMIT "${release_COMMIT}"
                       HOMEPAGE "${release_HOMEPAGE}" MAINTAINER "${release_MAINTAINER}" DIST ${dist} WORK ${work}
                       SOURCE_DIR ${source_dir})
  include(${settings})
  # What the builds take of this configure: they run on every CPU this
  # process may use (the files' bytes are the same for any number of
  # jobs), and the Debian 11 root's cache. They take warnings as errors
  # where this build does (CMAKE_COMPILE_WARNING_AS_ERROR).
  posneg_build_jobs(release_jobs)
  set(release_debian11_cache ${release_DEBIAN11_CACHE})
  set(release_debian_mirror "${release_DEBIAN_MIRROR}")
  # Which Authenticode pair signs the Windows programs, written at every
  # build from its environment (target release_authenticode); they are
  # signed anew when it changes.
  set(release_authenticode ${work}/authenticode.settings)
  if(NOT EXISTS ${release_authenticode})
    file(WRITE ${release_authenticode} "unsigned\n")
  endif()

  posneg_record_names(posneg_target targets)
  foreach(target IN LISTS targets)
    posneg_record_fields(posneg_target ${target} "" formats runner)
    foreach(format IN LISTS formats)
      posneg_record_field(posneg_format ${format} scope scope)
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
  # The CONTENTS and HARDENING words that the tests have checks for: a
  # check_WORD of tests/scripts/release_contents.cmake, a kind of program
  # that tests/release_tests.cmake's hardening check reads.
  file(STRINGS ${source_dir}/tests/scripts/release_contents.cmake known_contents REGEX "^function\\(check_[a-z_]+ ")
  file(STRINGS ${source_dir}/tests/release_tests.cmake known_hardening REGEX "hardening STREQUAL \"[a-z]+\"")
  list(TRANSFORM known_contents REPLACE "^function\\(check_([a-z_]+) .*" "\\1")
  list(TRANSFORM known_hardening REPLACE ".*hardening STREQUAL \"([a-z]+)\".*" "\\1")
  list(APPEND known_contents none)
  # Each format after those it is made of, for each row that names it, or
  # once (the row "-", no target); only where a file of each of those was
  # made, and the build it packs. Each of its words names a check.
  posneg_format_order(order)
  foreach(format IN LISTS order)
    posneg_record_fields(posneg_format ${format} "" scope made_of build contents hardening)
    foreach(field contents hardening)
      foreach(given IN LISTS ${field})
        if(NOT given IN_LIST known_${field})
          string(TOUPPER ${field} name)
          message(FATAL_ERROR "cmake/formats/${format}.cmake: ${name} ${given} names no check that the tests have "
                              "(they know ${known_${field}})")
        endif()
      endforeach()
    endforeach()
    set(rows -)
    if(scope STREQUAL "target")
      posneg_targets_of(${format} rows)
    endif()
    foreach(target IN LISTS rows)
      string(REGEX REPLACE "^-$" "" target ${target})
      set(made "")
      set(missing FALSE)
      foreach(earlier IN LISTS made_of)
        posneg_release_files_of(${earlier} "${target}" of_earlier)
        list(APPEND made ${of_earlier})
        if(NOT of_earlier)
          set(missing TRUE)
        endif()
      endforeach()
      if(missing)
        continue()
      endif()
      # The build it packs, made the first time a format asks for it: none
      # where its tools are missing.
      set(of_build "")
      if(build)
        set(of_build ${build}_${target})
        if(NOT of_build IN_LIST tried_builds)
          list(APPEND tried_builds ${of_build})
          cmake_language(CALL posneg_build_${build} ${target} ${of_build})
        endif()
        posneg_record_names(posneg_build builds)
        if(NOT of_build IN_LIST builds)
          continue()
        endif()
      endif()
      cmake_language(CALL posneg_format_${format} "${target}" "${of_build}" ${made})
    endforeach()
  endforeach()

  posneg_record_names(posneg_release_file files)
  list(TRANSFORM files PREPEND ${dist}/ OUTPUT_VARIABLE outputs)
  posneg_step_command(sums OUTPUT ${dist}/SHA256SUMS AFTER ${outputs}
                      COMMENT "Listing the release's files in SHA256SUMS" FILES "${files}")
  posneg_release_file(SHA256SUMS KIND sums PATH ${dist}/SHA256SUMS CONTENTS none)
  list(APPEND files SHA256SUMS)
  posneg_write_release_records(${CMAKE_BINARY_DIR}/release-records.txt)

  # Run first by every build of the release: the commit, the tree and the
  # changelog must be what the release says it is. It rewrites no file; it
  # takes out of the release's folder what is not the release's.
  posneg_step_line(checks COMMAND_VAR checks PROJECT_VERSION ${PROJECT_VERSION} MANIFESTS ${CMAKE_BINARY_DIR}
                   FILES "${files}")
  add_custom_target(release_checks COMMAND ${checks} COMMENT "Checking that the release may be made" VERBATIM)
  # The manifests of winget and Scoop, in the build folder, where the
  # environment tells where the release is published.
  # Their step takes the files whose records name them (MANIFEST zip or
  # msi); there is none where the release has no zip.
  foreach(field zip_path zip_folder msi_path msi_product_code)
    set(${field} "")
  endforeach()
  foreach(file IN LISTS files)
    posneg_record_field(posneg_release_file ${file} manifest manifest)
    if(manifest)
      posneg_record_fields(posneg_release_file ${file} ${manifest}_ path folder product_code)
    endif()
  endforeach()
  set(manifests "")
  if(zip_path)
    posneg_step_line(manifests COMMAND_VAR manifests ZIP ${zip_path} ZIP_FOLDER ${zip_folder} MSI "${msi_path}"
                     MSI_PRODUCT_CODE "${msi_product_code}" OUT_DIR ${CMAKE_BINARY_DIR})
    list(PREPEND manifests COMMAND)
  endif()
  # Signed at every build, with the keys of that build's environment.
  posneg_step_line(sign COMMAND_VAR sign)
  add_custom_target(release ALL
    COMMAND ${sign}
    ${manifests}
    DEPENDS ${dist}/SHA256SUMS
    COMMENT "Signing SHA256SUMS where the release has keys, and writing the manifests where it is published"
    VERBATIM)
  # And what a format runs at every build (posneg_release_every_build).
  get_property(every_build GLOBAL PROPERTY posneg_release_every_build)
  add_dependencies(release release_checks ${every_build})
  # The Authenticode pair of this build's environment, after the checks.
  posneg_step_line(authenticode_settings COMMAND_VAR authenticode OUT ${release_authenticode})
  add_custom_target(release_authenticode COMMAND ${authenticode}
                    COMMENT "Reading the Authenticode pair of the build's environment" VERBATIM)
  add_dependencies(release_authenticode release_checks)
  add_dependencies(release release_authenticode)
  # The steps run only the tools that the configure checked for, the links
  # in tools/ beside the settings, made now that every format has checked
  # for its own.
  posneg_tools_folder(${work}/tools)
endfunction()
