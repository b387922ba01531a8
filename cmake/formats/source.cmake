# The source archive: the commit's files in one folder posneg-VERSION/,
# which every program of the release is built from, unpacked once in the
# build folder (its record's UNPACKED, made by UNPACKED_STAMP), so that the
# release holds what the archive holds and nothing else.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_source(), the steps source, source_list and guide_facts,
# and posneg_source_files(). Its RPM recipe is the RPM's to write
# (posneg_rpm_recipe(), cmake/formats/rpm.cmake). Its guide is the one
# written for what the release is (cmake/plain/guide.cmake), which every
# build of the archive ships; its record names it (GUIDE).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/guide.cmake)

posneg_format(source SCOPE release STEM posneg-{version} ENDING .tar.gz
  LIST ${CMAKE_COMMAND} -E tar tf {path}
  CONTENTS tracked
  PACK posneg_pack_source INPUTS FILE:LISTED FILE:FACTS FOLDER STAGE OUT)

function(posneg_format_source target)
  # Every file of the tree is an input. Which of them the archive holds,
  # what git tracks, is asked at every build, after the release's checks,
  # and written only when it changes: a file added, however old, makes
  # the archive anew, and git rewriting its index (git status, git diff)
  # does not.
  posneg_source_files(${release_source_dir} FALSE sources)
  # The archive holds what git tracks: a file of the release's own that git
  # does not, a new format's, would be missing from every build made of it.
  # Where git refuses the checkout, the release's checks say so.
  posneg_lines(tracked COMMAND git -C ${release_source_dir} -c core.quotepath=off ls-files
               RESULT failed ERROR unused)
  get_property(modules GLOBAL PROPERTY posneg_step_shared_modules)
  list(TRANSFORM tracked PREPEND ${release_source_dir}/)
  list(REMOVE_ITEM modules ${tracked})
  list(JOIN modules " " untracked)
  string(REPLACE "${release_source_dir}/" "" untracked "${untracked}")
  if(untracked AND EXISTS ${release_source_dir}/.git AND NOT failed)
    message(FATAL_ERROR "git does not track ${untracked}, which the source archive must hold: git add them")
  endif()
  list(TRANSFORM sources PREPEND ${release_source_dir}/)
  set(source_list ${release_work}/source-files.txt)
  posneg_step_line(source_list COMMAND_VAR list_command OUT ${source_list})
  add_custom_target(release_source_list COMMAND ${list_command} BYPRODUCTS ${source_list}
                    COMMENT "Listing the files that the source archive holds" VERBATIM)
  add_dependencies(release_source_list release_checks)
  # What the guide says of this release (signed or not, ...), from this
  # build's environment, written at every build after the Authenticode
  # pair's, and only when it changes.
  set(guide_facts ${release_work}/guide-facts.txt)
  posneg_step_line(guide_facts COMMAND_VAR facts_command AUTHENTICODE ${release_authenticode} OUT ${guide_facts})
  add_custom_target(release_guide_facts COMMAND ${facts_command} BYPRODUCTS ${guide_facts}
                    COMMENT "Reading what the guide tells of this release" VERBATIM)
  add_dependencies(release_guide_facts release_authenticode)
  # Run at every build of the release, before its files.
  set_property(GLOBAL APPEND PROPERTY posneg_release_every_build release_source_list release_guide_facts)
  # The one copy that the programs are built from, unpacked by the
  # stamp's command.
  set(unpacked ${release_work}/source)
  posneg_format_file(source "" AFTER ${sources}
    STEP LISTED ${source_list} FACTS ${guide_facts} FOLDER {folder} STAGE ${release_work}/source-stage
    FIELDS GUIDE {folder}/doc/guide.md UNPACKED ${unpacked}/{folder} UNPACKED_STAMP ${release_work}/source.stamp
    FILE_VAR file)
  add_custom_command(OUTPUT ${release_work}/source.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${unpacked}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${unpacked}
    # The files' times are those of the unpacking, newer than any build of
    # an earlier copy.
    COMMAND ${CMAKE_COMMAND} -E chdir ${unpacked} tar -xzmf ${release_dist}/${file}
    COMMAND ${CMAKE_COMMAND} -E touch ${release_work}/source.stamp
    DEPENDS ${release_dist}/${file}
    VERBATIM)
endfunction()

# Sets out_var to the files of the source, relative to source_dir, sorted:
# with tracked TRUE in a checkout what git tracks (as the work tree has
# them), else every file but build output.
function(posneg_source_files source_dir tracked out_var)
  if(tracked AND EXISTS ${source_dir}/.git)
    find_program(GIT git)
    if(NOT GIT)
      message(FATAL_ERROR "${source_dir} is a git checkout, and git is not found")
    endif()
    posneg_lines(files COMMAND ${GIT} -C ${source_dir} -c core.quotepath=off ls-files
                 ERROR git_says RESULT failed)
    if(failed)
      message(FATAL_ERROR "git ls-files: ${git_says}")
    endif()
  else()
    # file(GLOB) would take a [ in the folder's path for a pattern. The npm
    # packages that the tests install are no part of the source.
    posneg_lines(files COMMAND find . -path ./build -prune -o -path ./.git -prune -o -path ./tests/sbom/node_modules
                               -prune -o -type f -printf "%P\n"
                 WORKING_DIRECTORY ${source_dir})
  endif()
  # A build tree inside the source is no part of it.
  foreach(cache IN LISTS files)
    if(cache MATCHES "(^|/)CMakeCache\\.txt$")
      string(REGEX REPLACE "CMakeCache\\.txt$" "" build_tree "${cache}")
      list(FILTER files EXCLUDE REGEX "^${build_tree}")
    endif()
  endforeach()
  list(SORT files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# The source: the commit's files in one folder, or outside a checkout every
# file of the source folder but build trees, as listed names them, with the
# release's maintainer written in (facts_files.cmake). A snapshot's changelog gets
# an entry of its own, ahead of the newest release's, so that its Debian
# packages carry the snapshot's version. Its guide is written for the
# release that facts tells of.
function(posneg_pack_source)
  file(STRINGS ${listed} sources)
  posneg_fresh_folder(${stage})
  foreach(source IN LISTS sources)
    get_filename_component(source_folder ${source} DIRECTORY)
    file(COPY ${release_source_dir}/${source} DESTINATION ${stage}/${folder}/${source_folder})
  endforeach()
  posneg_write_maintainer(${stage}/${folder} "${release_maintainer}")
  set(changelog ${stage}/${folder}/debian/changelog)
  posneg_changelog_entry(${changelog} newest unused)
  if(NOT newest STREQUAL release_version)
    file(READ ${changelog} releases)
    posneg_format_time(${release_epoch} "%a, %d %b %Y %H:%M:%S +0000" date)
    string(REGEX MATCH "\n -- ([^\n]*>)  " unused "${releases}")
    file(WRITE ${changelog} "posneg (${release_version}) UNRELEASED; urgency=medium\n\n"
               "  * A snapshot of commit ${release_commit}.\n\n -- ${CMAKE_MATCH_1}  ${date}\n\n${releases}")
  endif()
  posneg_rpm_recipe(${stage}/${folder} ${release_version})
  # Every build of the archive ships the guide that tells of this release.
  # It is the guide as written, with the parts for this release's facts.
  file(STRINGS ${facts} guide_facts)
  file(READ ${stage}/${folder}/doc/guide.md text)
  guide_for_facts("${text}" "${guide_facts};version=${release_version}" text)
  file(WRITE ${stage}/${folder}/doc/guide.md "${text}")
  posneg_folder_entries(${stage} entries)
  posneg_tar_gz(${stage} ${release_epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()

# What the guide tells of this release, into out, one a line: its keys
# and where it is published are the build environment's, as the signing's
# and the manifests' are. signed_sums, openpgp and minisign where
# SHA256SUMS is signed (with the keys that the environment gives a
# release), authenticode where the Windows programs are (AUTHENTICODE,
# which authenticode.cmake writes, names a pair), manifests where winget's
# and Scoop's are made, address=URL where the project has one.
function(posneg_write_guide_facts)
  set(facts "")
  if(release_kind STREQUAL "release" AND NOT "$ENV{POSNEG_RELEASE_GPG_KEY}" STREQUAL "")
    list(APPEND facts openpgp)
  endif()
  if(release_kind STREQUAL "release" AND NOT "$ENV{POSNEG_RELEASE_MINISIGN_KEY}" STREQUAL "")
    list(APPEND facts minisign)
  endif()
  if(facts)
    list(PREPEND facts signed_sums)
  endif()
  file(STRINGS ${authenticode} pair LIMIT_COUNT 1)
  if(NOT pair STREQUAL "unsigned")
    list(APPEND facts authenticode)
  endif()
  if(NOT release_kind STREQUAL "snapshot" AND NOT "$ENV{POSNEG_DOWNLOAD_URL}" STREQUAL "")
    list(APPEND facts manifests)
  endif()
  if(release_homepage)
    list(APPEND facts "address=${release_homepage}")
  endif()
  string(REPLACE ";" "\n" facts "${facts}")
  posneg_write_changed(${out} "${facts}\n")
endfunction()
posneg_step(guide_facts FUNCTION posneg_write_guide_facts INPUTS AUTHENTICODE OUT)

# The files that the source archive holds, one a line, into out, which is
# written only when they change.
function(posneg_write_source_list)
  posneg_source_files(${release_source_dir} TRUE sources)
  list(JOIN sources "\n" listed)
  posneg_write_changed(${out} "${listed}\n")
endfunction()
posneg_step(source_list FUNCTION posneg_write_source_list INPUTS OUT)
