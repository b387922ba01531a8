# The release's checks, run first by every build of the release: the
# commit, the tree and the changelog must be what the release says it is,
# the tools that sign with the environment's keys must be there, and the
# download URL that it gives must be one that the manifests can name. They
# rewrite no file; they take out of the release's folder what is not the
# release's.
#
#   step checks (PROJECT_VERSION FILES): PROJECT_VERSION, the version the
#   changelog and the tag carry (a snapshot's own carries its commit);
#   FILES, the release's files
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_keys.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/manifests.cmake)

# Sets out_var to the lines that git prints in source_dir; stops with
# git's own words when it fails.
function(posneg_git_lines source_dir out_var)
  find_program(GIT git)
  if(NOT GIT)
    posneg_refuse("${source_dir} is a git checkout, and git is not found")
  endif()
  posneg_lines(lines COMMAND ${GIT} -C ${source_dir} -c core.quotepath=off ${ARGN}
               ERROR git_says RESULT failed)
  if(failed)
    posneg_refuse("git ${ARGN}: ${git_says}")
  endif()
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# A checkout is a folder with .git in it: a folder, or in a worktree or a
# submodule a file. git is asked only there, so that a source archive
# unpacked inside another repository is no checkout.
function(posneg_is_checkout source_dir out_var)
  if(EXISTS ${source_dir}/.git)
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Stops unless a release of this kind may be made of the tree: its
# changelog's newest entry is this version, the time is the configured one,
# and in a checkout the tree is clean (POSNEG_RELEASE_ALLOW_DIRTY=1 in the
# environment lets one build go on) and, for a release, its commit is
# tagged vVERSION; a snapshot's commit is the one it was configured at.
function(posneg_check_release kind source_dir version epoch commit)
  posneg_changelog_entry(${source_dir}/debian/changelog newest unused)
  if(NOT newest STREQUAL version)
    posneg_refuse("debian/changelog's newest entry is for ${newest}, not for ${version}: "
                        "add an entry for ${version}")
  endif()
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL epoch)
    posneg_refuse("SOURCE_DATE_EPOCH is $ENV{SOURCE_DATE_EPOCH}, and the release was configured "
                        "with the time ${epoch}: configure it again")
  endif()
  posneg_is_checkout(${source_dir} checkout)
  if(kind STREQUAL "test" OR NOT checkout)
    return()
  endif()
  if(kind STREQUAL "snapshot")
    posneg_git_lines(${source_dir} head rev-parse HEAD)
    if(NOT head STREQUAL commit)
      posneg_refuse("The snapshot was configured at commit ${commit}, and the checkout is at "
                          "${head} now: configure it again")
    endif()
  endif()
  # Staged changes and changes in the work tree alike; untracked files are
  # no part of the release.
  posneg_git_lines(${source_dir} changes status --porcelain --untracked-files=no)
  if(changes AND NOT "$ENV{POSNEG_RELEASE_ALLOW_DIRTY}" STREQUAL "1")
    list(JOIN changes "\n" changes)
    posneg_refuse("The source tree has uncommitted changes, so the release would not be the "
                        "commit's:\n${changes}\nCommit them, or set POSNEG_RELEASE_ALLOW_DIRTY=1 in the "
                        "environment of one build to make one anyway.")
  endif()
  if(kind STREQUAL "release")
    posneg_git_lines(${source_dir} tags tag --points-at HEAD)
    if(NOT "v${version}" IN_LIST tags)
      # A tag on another commit can't be made again: the advice is which
      # commit to release, or how to move the tag.
      find_program(GIT git)
      execute_process(COMMAND ${GIT} -C ${source_dir} rev-parse --verify -q "refs/tags/v${version}^{commit}"
                      OUTPUT_VARIABLE tagged OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(tagged)
        posneg_refuse("A release is made at the commit tagged v${version}, which is ${tagged}, not this one: "
                      "make it there (git checkout v${version}), or, where this commit is the release and the tag "
                      "is not yet pushed, move the tag to it with `git tag -f -a v${version} -m \"posneg ${version}\"`")
      endif()
      posneg_refuse("A release is made at the commit tagged v${version}, and this commit is not: "
                          "tag it with `git tag -a v${version} -m \"posneg ${version}\"`, or make a snapshot "
                          "(cmake --workflow --preset snapshot)")
    endif()
  endif()
endfunction()

# Stops, before anything is built, when the environment gives a release a
# signing key and a tool that signs with it or checks the signature is
# missing (gpg and gpgv; minisign).
function(posneg_check_signers kind)
  if(NOT kind STREQUAL "release")
    return()
  endif()
  set(needed "")
  if(NOT "$ENV{POSNEG_RELEASE_GPG_KEY}" STREQUAL "")
    list(APPEND needed POSNEG_RELEASE_GPG_KEY=gpg=gnupg POSNEG_RELEASE_GPG_KEY=gpgv=gpgv)
  endif()
  if(NOT "$ENV{POSNEG_RELEASE_MINISIGN_KEY}" STREQUAL "")
    list(APPEND needed POSNEG_RELEASE_MINISIGN_KEY=minisign=minisign)
  endif()
  foreach(need IN LISTS needed)
    string(REPLACE "=" ";" need ${need})
    list(GET need 0 variable)
    list(GET need 1 tool)
    list(GET need 2 package)
    find_program(signer_${tool} ${tool})
    if(NOT signer_${tool})
      posneg_refuse("${variable} is set, and ${tool} is not found (Debian: ${package})")
    endif()
  endforeach()
endfunction()

# The checks, then what no build of this release made is taken out of its
# folder, dist. A release's keys are tried in work.
function(posneg_release_checks)
  posneg_check_release(${release_kind} ${release_source_dir} ${project_version} ${release_epoch} "${release_commit}")
  posneg_check_signers(${release_kind})
  if(release_kind STREQUAL "release")
    posneg_is_checkout(${release_source_dir} checkout)
    posneg_release_keys_check(${release_source_dir} ${project_version} ${checkout} ${release_work} why)
    if(why)
      posneg_refuse("${why}")
    endif()
  endif()
  posneg_download_url_refusal(${release_kind} "$ENV{POSNEG_DOWNLOAD_URL}" why)
  if(why)
    posneg_refuse(${why})
  endif()
  posneg_keep_only(${release_dist} "${files}")
endfunction()
# The signing keys and their tools are the build's environment's.
posneg_step(checks FUNCTION posneg_release_checks ENVIRONMENT_TOOLS
            INPUTS PROJECT_VERSION FILES)
