# The project's public keys, doc/keys/posneg-release.gpg (OpenPGP) and
# doc/keys/posneg-release.pub (minisign), as the release's commit holds
# them: in a checkout the commit tagged vVERSION, read with git, never the
# work tree, where a key copied in but not committed would stand for one
# that neither the tag nor its source archive holds; outside a checkout (a
# source archive) the tree's. Included by release_checks.cmake and
# sign_sums.cmake:
#
#   posneg_release_keys_check(source_dir version checkout work why_var)
#       run before anything is built, for a release: sets why_var to why
#       it must stop ("" where it may go on). Each key that the environment
#       gives (POSNEG_RELEASE_GPG_KEY, POSNEG_RELEASE_MINISIGN_KEY) must
#       have its public half committed and sign a trial file, without
#       asking for a password, with a signature that the committed half
#       verifies; README.md must give that key's fingerprint (the minisign
#       key's public line); and README.md and doc/keys/README.md must not
#       say that no key is committed where one is, nor leave it unsaid
#       where none is.
#   posneg_release_key(source_dir version checkout name work out_var)
#       sets out_var to a file holding the public key doc/keys/NAME as the
#       release's commit holds it, or to "" where it holds none.
#
# gpg, gpgv and minisign do the signing and the checking; what is ours is
# which commit's keys count and what the documents must say of them.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)

# In a function that sets why_var to why the release is refused: sets it
# to the words given, and returns from that function. (The release's
# checks, which include this file, refuse so too.)
macro(posneg_refusal)
  string(CONCAT posneg_refusal_words ${ARGN})
  set(${why_var} "${posneg_refusal_words}" PARENT_SCOPE)
  return()
endmacro()

# What README.md and doc/keys/README.md say while doc/keys holds no key.
set(posneg_no_key_words "no key is committed yet")

# Sets out_var to the commit tagged vVERSION, or to "" where there is no
# such tag (the checks refuse a release there before it signs).
function(posneg_release_keys_commit source_dir version out_var)
  find_program(GIT git)
  posneg_lines(commit COMMAND ${GIT} -C ${source_dir} rev-parse --verify -q "refs/tags/v${version}^{commit}"
               RESULT failed ERROR_QUIET)
  if(failed)
    set(commit "")
  endif()
  set(${out_var} "${commit}" PARENT_SCOPE)
endfunction()

function(posneg_release_key source_dir version checkout name work out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT checkout)
    if(EXISTS ${source_dir}/doc/keys/${name})
      set(${out_var} ${source_dir}/doc/keys/${name} PARENT_SCOPE)
    endif()
    return()
  endif()
  posneg_release_keys_commit(${source_dir} ${version} commit)
  if(NOT commit)
    return()
  endif()
  find_program(GIT git)
  execute_process(COMMAND ${GIT} -C ${source_dir} cat-file -e ${commit}:doc/keys/${name}
                  RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
  if(missing)
    return()
  endif()
  # A key is bytes: git writes it to a file, never into a CMake string.
  file(MAKE_DIRECTORY ${work}/committed-keys)
  set(key ${work}/committed-keys/${name})
  execute_process(COMMAND ${GIT} -C ${source_dir} cat-file blob ${commit}:doc/keys/${name}
                  OUTPUT_FILE ${key} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git could not read doc/keys/${name} of v${version}: ${failed}")
  endif()
  set(${out_var} ${key} PARENT_SCOPE)
endfunction()

# Sets out_var to a text file of the release's commit (or the tree's).
function(posneg_release_keys_text source_dir version checkout path out_var)
  if(NOT checkout)
    file(READ ${source_dir}/${path} text)
  else()
    posneg_release_keys_commit(${source_dir} ${version} commit)
    find_program(GIT git)
    execute_process(COMMAND ${GIT} -C ${source_dir} show ${commit}:${path} OUTPUT_VARIABLE text
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT commit)
      set(text "")
    endif()
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets out_var to what README.md must give of a public key: the primary
# key's fingerprint of an OpenPGP key, the public key's line of a minisign
# one (what `minisign -P` takes).
function(posneg_release_keys_fingerprint signer key out_var)
  if(signer STREQUAL "gpg")
    find_program(release_keys_gpg gpg)
    posneg_lines(lines COMMAND ${release_keys_gpg} --batch --with-colons --show-keys ${key}
                 RESULT failed ERROR_QUIET)
    set(fingerprint "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^fpr:+([0-9A-F]+):")
        set(fingerprint ${CMAKE_MATCH_1})
        break()
      endif()
    endforeach()
  else()
    file(STRINGS ${key} lines LIMIT_COUNT 2)
    list(GET lines 1 fingerprint)
  endif()
  set(${out_var} "${fingerprint}" PARENT_SCOPE)
endfunction()

# Signs a trial file with the environment's key, as the release's sign
# step will, and checks the signature against the committed public key;
# sets why_var to why not, or "". Standard input is /dev/null, so that a
# key with a password fails at once instead of asking for it.
function(posneg_release_keys_trial signer secret public work why_var)
  set(trial ${work}/key-trial/trial.txt)
  file(REMOVE_RECURSE ${work}/key-trial)
  file(WRITE ${trial} "a trial of the release's signing key\n")
  if(signer STREQUAL "gpg")
    find_program(release_keys_gpg gpg)
    find_program(release_keys_gpgv gpgv)
    set(sign ${release_keys_gpg} --batch --yes --local-user ${secret}! --detach-sign --output ${trial}.sig ${trial})
    set(check ${release_keys_gpgv} --keyring ${public} ${trial}.sig ${trial})
    set(variable POSNEG_RELEASE_GPG_KEY)
    set(cannot "gpg can't sign with the key ${secret} of POSNEG_RELEASE_GPG_KEY (a secret key of the GnuPG home that gpg finds, GNUPGHOME)")
  else()
    find_program(release_keys_minisign minisign)
    set(sign ${release_keys_minisign} -S -s ${secret} -m ${trial} -x ${trial}.sig)
    set(check ${release_keys_minisign} -V -q -p ${public} -m ${trial} -x ${trial}.sig)
    set(variable POSNEG_RELEASE_MINISIGN_KEY)
    string(CONCAT cannot "minisign can't sign with ${secret} of POSNEG_RELEASE_MINISIGN_KEY without a password: "
                  "the release signs with a minisign secret key that has none, which `minisign -G -W` makes")
  endif()
  execute_process(COMMAND ${sign} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE says RESULT_VARIABLE failed)
  if(failed)
    string(CONCAT why "${cannot}. It said:\n${says}")
    set(${why_var} "${why}" PARENT_SCOPE)
  elseif(public)
    execute_process(COMMAND ${check} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE says RESULT_VARIABLE failed)
    if(failed)
      get_filename_component(name ${public} NAME)
      string(CONCAT why "The key of ${variable} is not the project's doc/keys/${name}, which its signatures "
                     "must verify with:\n${says}")
      set(${why_var} "${why}" PARENT_SCOPE)
    endif()
  endif()
  file(REMOVE_RECURSE ${work}/key-trial)
endfunction()

function(posneg_release_keys_check source_dir version checkout work why_var)
  set(${why_var} "" PARENT_SCOPE)
  set(at "the commit tagged v${version}")
  if(NOT checkout)
    set(at "the source (no git checkout: its tree counts)")
    message(STATUS "The source is no git checkout: the signatures are checked against the tree's doc/keys")
  endif()
  posneg_release_keys_text(${source_dir} ${version} "${checkout}" README.md readme)
  posneg_release_keys_text(${source_dir} ${version} "${checkout}" doc/keys/README.md keys_readme)
  set(committed "")
  foreach(pair gpg=posneg-release.gpg=POSNEG_RELEASE_GPG_KEY minisign=posneg-release.pub=POSNEG_RELEASE_MINISIGN_KEY)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 signer)
    list(GET pair 1 name)
    list(GET pair 2 variable)
    posneg_release_key(${source_dir} ${version} "${checkout}" ${name} ${work} key)
    if(key)
      list(APPEND committed doc/keys/${name})
    endif()
    set(secret "$ENV{${variable}}")
    if(secret STREQUAL "")
      continue()
    endif()
    if(signer STREQUAL "minisign" AND EXISTS "${secret}" AND NOT IS_DIRECTORY "${secret}")
      file(STRINGS "${secret}" comment LIMIT_COUNT 1)
      if(comment MATCHES "minisign public key")
        posneg_refusal("POSNEG_RELEASE_MINISIGN_KEY names ${secret}, which is a minisign public key: it must "
                       "name the secret key, the file that `minisign -G -W` wrote beside it (minisign.key)")
      endif()
    endif()
    if(NOT key AND checkout)
      string(CONCAT why "${variable} is set, and ${at} holds no doc/keys/${name}, which its signature must "
                     "verify with: commit the public key there, and its fingerprint into README.md, before "
                     "the tag (doc/DEVELOPING.md, Release, step 3), or make the release without ${variable}")
      set(${why_var} "${why}" PARENT_SCOPE)
      return()
    endif()
    if(signer STREQUAL "gpg")
      # A fingerprint, never a name that gpg would take for another key.
      string(LENGTH "${secret}" length)
      if(NOT secret MATCHES "^[0-9A-Fa-f]+$" OR NOT length MATCHES "^(40|64)$")
        set(${why_var} "POSNEG_RELEASE_GPG_KEY must be the fingerprint of the signing key, 40 or 64 hex digits"
            PARENT_SCOPE)
        return()
      endif()
    elseif(NOT EXISTS "${secret}" OR IS_DIRECTORY "${secret}")
      set(${why_var} "POSNEG_RELEASE_MINISIGN_KEY names ${secret}, which is not there" PARENT_SCOPE)
      return()
    endif()
    posneg_release_keys_trial(${signer} "${secret}" "${key}" ${work} why)
    if(why)
      set(${why_var} "${why}" PARENT_SCOPE)
      return()
    endif()
    if(key)
      posneg_release_keys_fingerprint(${signer} ${key} fingerprint)
      string(REGEX REPLACE "[ \t\n]" "" folded "${readme}")
      string(TOUPPER "${folded}" folded)
      string(TOUPPER "${fingerprint}" wanted)
      string(FIND "${folded}" "${wanted}" found)
      if(NOT fingerprint OR found EQUAL -1)
        posneg_refusal("README.md of ${at} does not give the fingerprint of doc/keys/${name}, "
                       "${fingerprint}, for users to check the key against: add it to its \"Release keys\"")
      endif()
    endif()
  endforeach()
  # The documents say what doc/keys holds.
  foreach(document README.md=readme doc/keys/README.md=keys_readme)
    string(REPLACE "=" ";" document ${document})
    list(GET document 0 path)
    list(GET document 1 text)
    string(TOLOWER "${${text}}" text)
    string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
    string(FIND "${text}" "${posneg_no_key_words}" says_none)
    if(committed AND NOT says_none EQUAL -1)
      list(LENGTH committed count)
      set(are is)
      if(count GREATER 1)
        set(are are)
      endif()
      list(JOIN committed " and " keys)
      string(CONCAT why "${path} of ${at} says \"${posneg_no_key_words}\", and ${keys} ${are}: say what is there, "
                     "with the fingerprints in README.md (doc/DEVELOPING.md, Release, step 3)")
      set(${why_var} "${why}" PARENT_SCOPE)
      return()
    elseif(NOT committed AND says_none EQUAL -1)
      string(CONCAT why "${path} of ${at} does not say \"${posneg_no_key_words}\", and doc/keys holds no key: "
                     "say so, or commit the keys (doc/DEVELOPING.md, Release, step 3)")
      set(${why_var} "${why}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
