# The source archive: the commit's files in one folder posneg-VERSION/,
# which every program of the release is built from, unpacked once in the
# build folder (source.stamp), so that the release holds what the archive
# holds and nothing else.
# Loaded by cmake/modules/formats.cmake, whose functions it takes. Gives
# posneg_format_source(), the steps source, source_list and guide_facts,
# posneg_source_files(), and posneg_source_rpm_recipe(), which writes the
# recipe's version and changelog into the archive. Its guide is the one
# written for what the release is (cmake/modules/guide.cmake), which every
# build of the archive ships; its record names it (GUIDE).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/guide.cmake)

posneg_format(source SCOPE release STEM posneg-{version} ENDING .tar.gz
  LIST ${CMAKE_COMMAND} -E tar tf {path}
  CONTENTS tracked)

function(posneg_format_source target)
  cmake_parse_arguments(PARSE_ARGV 1 the "" "${posneg_format_settings}" "MADE_OF")
  # Every file of the tree is an input. Which of them the archive holds,
  # what git tracks, is asked at every build, after the release's checks,
  # and written only when it changes: a file added, however old, makes
  # the archive anew, and git rewriting its index (git status, git diff)
  # does not.
  posneg_source_files(${the_SOURCE_DIR} FALSE sources)
  list(TRANSFORM sources PREPEND ${the_SOURCE_DIR}/)
  set(source_list ${the_WORK}/source-files.txt)
  posneg_step_line(source_list list_command SOURCE_DIR ${the_SOURCE_DIR} OUT ${source_list})
  add_custom_target(release_source_list COMMAND ${list_command} BYPRODUCTS ${source_list} VERBATIM)
  add_dependencies(release_source_list release_checks)
  # What the guide says of this release (signed or not, ...), from this
  # build's environment, written at every build after the Authenticode
  # pair's, and only when it changes.
  set(guide_facts ${the_WORK}/guide-facts.txt)
  posneg_step_line(guide_facts facts_command KIND ${the_KIND} AUTHENTICODE ${the_AUTHENTICODE}
                   HOMEPAGE "${the_HOMEPAGE}" OUT ${guide_facts})
  add_custom_target(release_guide_facts COMMAND ${facts_command} BYPRODUCTS ${guide_facts} VERBATIM)
  add_dependencies(release_guide_facts release_authenticode)
  posneg_format_file(source "" AFTER ${sources} COMMENT "Packing {file}"
    STEP SOURCE_DIR ${the_SOURCE_DIR} LISTED ${source_list} FACTS ${guide_facts} VERSION ${the_VERSION}
         COMMIT "${the_COMMIT}" EPOCH ${the_EPOCH} MAINTAINER "${the_MAINTAINER}" FOLDER {folder}
         STAGE ${the_WORK}/source-stage
    FIELDS GUIDE {folder}/doc/guide.md)
  # The one copy that the programs are built from.
  set(work ${the_WORK})
  add_custom_command(OUTPUT ${work}/source.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}/source
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/source
    # The files' times are those of the unpacking, newer than any build of
    # an earlier copy.
    COMMAND ${CMAKE_COMMAND} -E chdir ${work}/source tar -xzmf ${posneg_format_path}
    COMMAND ${CMAKE_COMMAND} -E touch ${work}/source.stamp
    DEPENDS ${posneg_format_path}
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
# facts written in for the release's maintainer (facts_files.cmake). A snapshot's changelog gets
# an entry of its own, ahead of the newest release's, so that its Debian
# packages carry the snapshot's version. Its guide is written for the
# release that facts tells of.
function(posneg_pack_source source_dir listed facts version commit epoch maintainer folder stage out)
  file(STRINGS ${listed} sources)
  posneg_fresh_folder(${stage})
  foreach(source IN LISTS sources)
    get_filename_component(source_folder ${source} DIRECTORY)
    file(COPY ${source_dir}/${source} DESTINATION ${stage}/${folder}/${source_folder})
  endforeach()
  posneg_write_facts(${stage}/${folder} "${posneg_description}" "${maintainer}")
  set(changelog ${stage}/${folder}/debian/changelog)
  posneg_changelog_entry(${changelog} newest unused)
  if(NOT newest STREQUAL version)
    file(READ ${changelog} releases)
    posneg_format_time(${epoch} "%a, %d %b %Y %H:%M:%S +0000" date)
    string(REGEX MATCH "\n -- ([^\n]*>)  " unused "${releases}")
    file(WRITE ${changelog} "posneg (${version}) UNRELEASED; urgency=medium\n\n"
               "  * A snapshot of commit ${commit}.\n\n -- ${CMAKE_MATCH_1}  ${date}\n\n${releases}")
  endif()
  posneg_source_rpm_recipe(${stage}/${folder}/rpm/posneg.spec ${changelog} ${version})
  # Every build of the archive ships the guide that tells of this release.
  posneg_guide_of_release(${stage}/${folder}/doc/guide.md ${facts})
  posneg_folder_entries(${stage} entries)
  posneg_tar_gz(${stage} ${epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()
posneg_step(source FUNCTION posneg_pack_source
            INPUTS SOURCE_DIR FILE:LISTED FILE:FACTS VERSION COMMIT EPOCH MAINTAINER FOLDER STAGE OUT)

# What the guide tells of this release: its keys and where it is
# published are the build environment's, as the signing's and the
# manifests' are.
function(posneg_write_guide_facts kind authenticode homepage out)
  posneg_guide_facts(${kind} ${authenticode} "${homepage}" "$ENV{POSNEG_DOWNLOAD_URL}" ${out})
endfunction()
posneg_step(guide_facts FUNCTION posneg_write_guide_facts INPUTS KIND AUTHENTICODE HOMEPAGE OUT)

# The files that the source archive holds, one a line, into out, which is
# written only when they change.
function(posneg_write_source_list source_dir out)
  posneg_source_files(${source_dir} TRUE sources)
  list(JOIN sources "\n" listed)
  posneg_write_changed(${out} "${listed}\n")
endfunction()
posneg_step(source_list FUNCTION posneg_write_source_list INPUTS SOURCE_DIR OUT)

# Sets out_var to debian/changelog's entries as an RPM %changelog: each
# entry's date, author and version-release, then its items.
function(posneg_rpm_changelog changelog out_var)
  file(STRINGS ${changelog} lines)
  set(text "")
  set(items "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^posneg \\(([^)]+)\\)")
      set(entry_version ${CMAKE_MATCH_1})
      set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND items "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND items "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+ <[^>]+>)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_3})
      if(day LESS 10)
        set(day "0${day}")
      endif()
      string(APPEND text "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${day} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1}"
                         " - ${entry_version}-1\n${items}\n")
    endif()
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes into the source archive's RPM recipe its version and, after its
# %changelog line, debian/changelog's entries, so that rpmbuild -ta on the
# archive needs nothing else. Written anew each time, so packing an
# archive's own source gives the same recipe.
function(posneg_source_rpm_recipe recipe changelog version)
  file(READ ${recipe} text)
  string(FIND "${text}" "\n%changelog\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${recipe} has no %changelog line")
  endif()
  math(EXPR at "${at} + 12")
  string(SUBSTRING "${text}" 0 ${at} text)
  string(REGEX REPLACE "\nVersion:( +)[^\n]*\n" "\nVersion:\\1${version}\n" text "${text}")
  posneg_rpm_changelog(${changelog} entries)
  file(WRITE ${recipe} "${text}${entries}")
endfunction()
