# The project's public keys, doc/keys/posneg-release.gpg (OpenPGP) and
# doc/keys/posneg-release.pub (minisign), as the release's commit holds
# them: in a checkout the commit tagged vVERSION, read with git, never the
# work tree, where a key copied in but not committed would stand for one
# that neither the tag nor its source archive holds; outside a checkout (a
# source archive) the tree's. A checkout is a source_dir with .git in it,
# as release_checks.cmake says. Included by release_checks.cmake and
# sign_sums.cmake:
#
#   posneg_release_keys_check(source_dir version homepage work why_var)
#       run before anything is built, for a release: sets why_var to why
#       it must stop ("" where it may go on). Each key that the environment
#       gives (POSNEG_RELEASE_GPG_KEY, POSNEG_RELEASE_MINISIGN_KEY) must
#       have its tools on the PATH, the project an address, the key's
#       public half committed and sign a trial file, without
#       asking for a password, with a signature that the committed half
#       verifies; README.md must give that key's fingerprint (the minisign
#       key's public line); and README.md and doc/keys/README.md must not
#       say that no key is committed where one is, nor leave it unsaid
#       where none is.
#   posneg_committed_file(source_dir version path work out_var)
#       sets out_var to a file holding path as the release's commit holds
#       it, or to "" where it holds none.
#   posneg_sign_file(signer secret file version public why_var)
#       signs file with the secret key of signer (gpg or minisign), and
#       checks the signature with public where given.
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

# The signers: the environment's variable that gives the key, the public
# key in doc/keys, the signature's ending, the kind of key, and the tools
# that sign and check, each with its Debian package.
set(posneg_signer_gpg POSNEG_RELEASE_GPG_KEY posneg-release.gpg .asc OpenPGP gpg=gnupg gpgv=gpgv)
set(posneg_signer_minisign POSNEG_RELEASE_MINISIGN_KEY posneg-release.pub .minisig minisign minisign=minisign)

function(posneg_committed_file source_dir version path work out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT EXISTS ${source_dir}/.git)
    if(EXISTS ${source_dir}/${path})
      set(${out_var} ${source_dir}/${path} PARENT_SCOPE)
    endif()
    return()
  endif()
  # Where there is no tag vVERSION, nothing is committed: the checks
  # refuse a release there before it signs.
  set(object refs/tags/v${version}:${path})
  find_program(GIT git)
  execute_process(COMMAND ${GIT} -C ${source_dir} cat-file -e ${object}
                  RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
  if(missing)
    return()
  endif()
  # A key is bytes: git writes it to a file, never into a CMake string.
  set(file ${work}/committed/${path})
  get_filename_component(folder ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${GIT} -C ${source_dir} cat-file blob ${object}
                  OUTPUT_FILE ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git could not read ${path} of v${version}: ${failed}")
  endif()
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()

# Signs file into file.asc (OpenPGP, detached and armored) or file.minisig
# with the secret key, and checks the signature with public, where given;
# sets why_var to why not (a tool missing, a key that is none, a signature
# that fails), or "". Standard input is /dev/null, so that a
# key with a password fails at once instead of asking for it.
function(posneg_sign_file signer secret file version public why_var)
  set(${why_var} "" PARENT_SCOPE)
  list(GET posneg_signer_${signer} 0 variable)
  foreach(tool IN LISTS posneg_signer_${signer})
    # A tool=package: on the environment's PATH, as the signing runs it,
    # and anew each time: the configure would also look in the system's
    # folders, and its cache keep what an earlier environment gave.
    if(tool MATCHES "^(.+)=(.+)$")
      find_program(signer_${CMAKE_MATCH_1} ${CMAKE_MATCH_1} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
      if(NOT signer_${CMAKE_MATCH_1})
        posneg_refusal("${variable} is set, and ${CMAKE_MATCH_1} is not found (Debian: ${CMAKE_MATCH_2})")
      endif()
    endif()
  endforeach()
  list(GET posneg_signer_${signer} 2 ending)
  set(signature ${file}${ending})
  if(signer STREQUAL "gpg")
    # A fingerprint, never a name that gpg would take for another key.
    string(LENGTH "${secret}" length)
    if(NOT secret MATCHES "^[0-9A-Fa-f]+$" OR NOT length MATCHES "^(40|64)$")
      posneg_refusal("POSNEG_RELEASE_GPG_KEY must be the fingerprint of the signing key, 40 or 64 hex digits")
    endif()
    set(sign gpg --batch --yes --local-user ${secret}! --armor --detach-sign --output ${signature} ${file})
    set(check gpgv --keyring ${public} ${signature} ${file})
    set(cannot "gpg can't sign with the key ${secret} of POSNEG_RELEASE_GPG_KEY (a secret key of the GnuPG home that gpg finds, GNUPGHOME)")
  else()
    if(NOT EXISTS "${secret}" OR IS_DIRECTORY "${secret}")
      posneg_refusal("POSNEG_RELEASE_MINISIGN_KEY names ${secret}, which is not there")
    endif()
    file(STRINGS "${secret}" comment LIMIT_COUNT 1)
    if(comment MATCHES "minisign public key")
      posneg_refusal("POSNEG_RELEASE_MINISIGN_KEY names ${secret}, which is a minisign public key: it must "
                     "name the secret key, the file that `minisign -G -W` wrote beside it (minisign.key)")
    endif()
    get_filename_component(name ${file} NAME)
    set(sign minisign -S -s ${secret} -m ${file} -x ${signature} -t "posneg ${version}: ${name}")
    set(check minisign -V -q -p ${public} -m ${file} -x ${signature})
    string(CONCAT cannot "minisign can't sign with ${secret} of POSNEG_RELEASE_MINISIGN_KEY without a password: "
                  "the release signs with a minisign secret key that has none, which `minisign -G -W` makes")
  endif()
  execute_process(COMMAND ${sign} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE says RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${signature})
    posneg_refusal("${cannot}. It said:\n${says}")
  elseif(public)
    execute_process(COMMAND ${check} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE says RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE ${signature})
      get_filename_component(name ${public} NAME)
      posneg_refusal("The key of ${variable} is not the project's doc/keys/${name}, which its signatures "
                     "must verify with:\n${says}")
    endif()
  endif()
endfunction()

function(posneg_release_keys_check source_dir version homepage work why_var)
  set(${why_var} "" PARENT_SCOPE)
  set(at "the commit tagged v${version}")
  if(NOT EXISTS ${source_dir}/.git)
    set(at "the source (no git checkout: its tree counts)")
    message(STATUS "The source is no git checkout: the signatures are checked against the tree's doc/keys")
  endif()
  foreach(document IN ITEMS README.md doc/keys/README.md)
    posneg_committed_file(${source_dir} ${version} ${document} ${work} file)
    set(text_${document} "")
    if(file)
      file(READ ${file} text_${document})
    endif()
  endforeach()
  set(committed "")
  foreach(signer IN ITEMS gpg minisign)
    list(GET posneg_signer_${signer} 0 variable)
    list(GET posneg_signer_${signer} 1 name)
    posneg_committed_file(${source_dir} ${version} doc/keys/${name} ${work} key)
    if(key)
      list(APPEND committed doc/keys/${name})
    endif()
    set(secret "$ENV{${variable}}")
    if(secret STREQUAL "")
      continue()
    endif()
    # The key signs a trial file as the sign step will. A signed release's
    # guide sends its users to the project's address (debian/control's
    # Homepage) for the keys' fingerprints: one shipped beside the download
    # is worth no more than the key beside it.
    set(trial ${work}/key-trial/trial.txt)
    file(REMOVE_RECURSE ${work}/key-trial)
    file(WRITE ${trial} "a trial of the release's signing key\n")
    posneg_sign_file(${signer} "${secret}" ${trial} ${version} "${key}" why)
    file(REMOVE_RECURSE ${work}/key-trial)
    if(why)
      posneg_refusal("${why}")
    elseif(NOT homepage)
      posneg_refusal("${variable} is set, and the project has no address (the Homepage of "
                     "debian/control): a signed release's guide sends its users to the project's source "
                     "repository there for the keys and their fingerprints. Give the address, or make the "
                     "release unsigned.")
    elseif(NOT key AND EXISTS ${source_dir}/.git)
      posneg_refusal("${variable} is set, and ${at} holds no doc/keys/${name}, which its signature must "
                     "verify with: commit the public key there, and its fingerprint into README.md, before "
                     "the tag (doc/DEVELOPING.md, Release, step 3), or make the release without ${variable}")
    elseif(NOT key)
      continue()
    endif()
    # What README.md must give of the key: the primary key's fingerprint of
    # an OpenPGP key, the public key's line of a minisign one (what
    # `minisign -P` takes).
    if(signer STREQUAL "gpg")
      posneg_lines(lines COMMAND gpg --batch --with-colons --show-keys ${key} RESULT failed ERROR_QUIET)
      string(REGEX MATCH "(^|;)fpr:+([0-9A-F]+):" unused "${lines}")
      set(fingerprint "${CMAKE_MATCH_2}")
    else()
      file(STRINGS ${key} lines LIMIT_COUNT 2)
      list(GET lines 1 fingerprint)
    endif()
    string(REGEX REPLACE "[ \t\n]" "" folded "${text_README.md}")
    string(TOUPPER "${folded}" folded)
    string(TOUPPER "${fingerprint}" wanted)
    string(FIND "${folded}" "${wanted}" found)
    if(NOT fingerprint OR found EQUAL -1)
      posneg_refusal("README.md of ${at} does not give the fingerprint of doc/keys/${name}, "
                     "${fingerprint}, for users to check the key against: add it to its \"Release keys\"")
    endif()
  endforeach()
  # The documents say what doc/keys holds.
  foreach(document IN ITEMS README.md doc/keys/README.md)
    string(TOLOWER "${text_${document}}" text)
    string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
    string(FIND "${text}" "${posneg_no_key_words}" says_none)
    if(committed AND NOT says_none EQUAL -1)
      list(JOIN committed " and " keys)
      posneg_refusal("${document} of ${at} says \"${posneg_no_key_words}\", and it holds ${keys}: say what is "
                     "there, with the fingerprints in README.md (doc/DEVELOPING.md, Release, step 3)")
    elseif(NOT committed AND says_none EQUAL -1)
      posneg_refusal("${document} of ${at} does not say \"${posneg_no_key_words}\", and doc/keys holds no key: "
                     "say so, or commit the keys (doc/DEVELOPING.md, Release, step 3)")
    endif()
  endforeach()
endfunction()
