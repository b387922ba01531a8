# The release's checks, run first by every build of the release and asked
# by its configure before the release makes anything: the commit, the tree
# and the changelog must be what the release says it is, the tools that
# sign with the environment's keys must be there, and the download URL that
# it gives must be one that the manifests can name. They rewrite no file; a
# refused release leaves its folder empty and no manifests, and an allowed
# one has taken out of its folder what is not the release's.
#
#   posneg_release_refusal(kind source_dir version epoch commit homepage work why_var)
#   posneg_clear_release(dist manifests)
#   step checks (PROJECT_VERSION MANIFESTS FILES): PROJECT_VERSION, the
#   version the changelog and the tag carry (a snapshot's own carries its
#   commit); MANIFESTS, the folder of the manifests; FILES, the release's files
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_keys.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/manifests.cmake)

# In a function that sets why_var to why the release is refused: sets
# out_var to the lines that git prints in source_dir, or, where it fails,
# refuses with git's own words.
macro(posneg_git_lines source_dir out_var)
  find_program(GIT git)
  if(NOT GIT)
    posneg_refusal("${source_dir} is a git checkout, and git is not found (Debian: git)")
  endif()
  posneg_lines(${out_var} COMMAND ${GIT} -C ${source_dir} -c core.quotepath=off ${ARGN}
               ERROR git_says RESULT git_failed)
  if(git_failed)
    posneg_refusal("git ${ARGN}: ${git_says}")
  endif()
endmacro()

# Sets why_var to why a release of this kind may not be made of the tree,
# or to "": its changelog's newest entry must be this version, the time the
# configured one, and in a checkout the tree clean (POSNEG_RELEASE_ALLOW_DIRTY=1
# in the environment lets one build go on) and, for a release, its commit
# tagged vVERSION; a snapshot's commit must be the one it was configured at.
function(posneg_tree_refusal kind source_dir version epoch commit why_var)
  set(${why_var} "" PARENT_SCOPE)
  posneg_changelog_entry(${source_dir}/debian/changelog newest unused)
  if(NOT newest STREQUAL version)
    posneg_refusal("debian/changelog's newest entry is for ${newest}, not for ${version}: "
                   "add an entry for ${version}")
  endif()
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL epoch)
    posneg_refusal("SOURCE_DATE_EPOCH is $ENV{SOURCE_DATE_EPOCH}, and the release was configured "
                   "with the time ${epoch}: configure it again")
  endif()
  # A checkout is a folder with .git in it: a folder, or in a worktree or
  # a submodule a file. git is asked only there, so that a source archive
  # unpacked inside another repository is no checkout.
  if(kind STREQUAL "test" OR NOT EXISTS ${source_dir}/.git)
    return()
  endif()
  if(kind STREQUAL "snapshot")
    posneg_git_lines(${source_dir} head rev-parse HEAD)
    if(NOT head STREQUAL commit)
      posneg_refusal("The snapshot was configured at commit ${commit}, and the checkout is at "
                     "${head} now: configure it again")
    endif()
  endif()
  # Staged changes and changes in the work tree alike; untracked files are
  # no part of the release.
  posneg_git_lines(${source_dir} changes status --porcelain --untracked-files=no)
  if(changes AND NOT "$ENV{POSNEG_RELEASE_ALLOW_DIRTY}" STREQUAL "1")
    list(JOIN changes "\n" changes)
    posneg_refusal("The source tree has uncommitted changes, so the release would not be the "
                   "commit's:\n${changes}\nCommit them, or set POSNEG_RELEASE_ALLOW_DIRTY=1 in the "
                   "environment of one build to make one anyway.")
  endif()
  if(NOT kind STREQUAL "release")
    return()
  endif()
  posneg_git_lines(${source_dir} tags tag --points-at HEAD)
  if(NOT "v${version}" IN_LIST tags)
    # A tag on another commit can't be made again: the advice is which
    # commit to release, or how to move the tag.
    posneg_lines(tagged COMMAND ${GIT} -C ${source_dir} rev-parse --verify -q "refs/tags/v${version}^{commit}"
                 RESULT failed ERROR_QUIET)
    if(tagged)
      posneg_refusal("A release is made at the commit tagged v${version}, which is ${tagged}, not this one: "
                     "make it there (git checkout v${version}), or, where this commit is the release and the tag "
                     "is not yet pushed, move the tag to it with `git tag -f -a v${version} -m \"posneg ${version}\"`.")
    endif()
    posneg_refusal("A release is made at the commit tagged v${version}, and this commit is not: "
                   "tag it with `git tag -a v${version} -m \"posneg ${version}\"` (an annotated tag names its "
                   "tagger: git config user.name and user.email), or make a snapshot "
                   "(cmake --workflow --preset snapshot).")
  endif()
endfunction()

# Sets why_var to why a release of this kind can't be made now, or to "":
# the tree, the signers and keys that the environment gives, and where the
# release will be published. The configure asks it before the release
# makes anything, and every build of the release asks it again.
function(posneg_release_refusal kind source_dir version epoch commit homepage work why_var)
  posneg_tree_refusal(${kind} ${source_dir} ${version} ${epoch} "${commit}" why)
  if(NOT why AND kind STREQUAL "release")
    posneg_release_keys_check(${source_dir} ${version} "${homepage}" ${work} why)
  endif()
  if(NOT why AND NOT kind STREQUAL "snapshot" AND NOT "$ENV{POSNEG_DOWNLOAD_URL}" STREQUAL "")
    posneg_download_url_form("$ENV{POSNEG_DOWNLOAD_URL}" "${homepage}" repository latest why)
  endif()
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()

# Empties the release's folder, dist, and takes the manifests out of the
# folder that holds them: a refused release leaves nothing of an earlier
# build to be taken for its own.
function(posneg_clear_release dist manifests)
  file(REMOVE_RECURSE ${dist} ${manifests}/winget ${manifests}/scoop)
  file(MAKE_DIRECTORY ${dist})
endfunction()

# The checks, then what no build of this release made is taken out of its
# folder. A release's keys are tried in its work folder. A refusal is left
# to the step's script, which stops with it (posneg_step_refuse()).
function(posneg_release_checks)
  posneg_release_refusal(${release_kind} ${release_source_dir} ${project_version} ${release_epoch}
                         "${release_commit}" "${release_homepage}" ${release_work} why)
  if(why)
    posneg_clear_release(${release_dist} ${manifests})
    posneg_step_refuse("${why}")
    return()
  endif()
  posneg_keep_only(${release_dist} "${files}")
endfunction()
# The signing keys and their tools are the build's environment's.
posneg_step(checks FUNCTION posneg_release_checks ENVIRONMENT_TOOLS
            INPUTS PROJECT_VERSION MANIFESTS FILES)
