# Signs the release's SHA256SUMS with the keys that the environment of the
# build gives: gpg and minisign do the signing (release_keys.cmake); this
# checks each signature against the project's public keys and shows no more
# of a key than its fingerprint or path.
#
#   step sign: the release's SHA256SUMS, by what every step shares
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_keys.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)

# Signs DIST's SHA256SUMS as SHA256SUMS.asc (OpenPGP, detached and armored,
# with the secret key whose fingerprint POSNEG_RELEASE_GPG_KEY gives, in
# the GnuPG home that gpg finds, GNUPGHOME where set) and SHA256SUMS.minisig
# (minisign, with the secret key without a password at the path that
# POSNEG_RELEASE_MINISIGN_KEY gives). The keys come from the environment of
# the build that signs, and only their fingerprint and path are ever
# shown. Each new signature must verify with the project's public key in
# the release's commit, read with git (outside a checkout the tree's
# doc/keys), where one is; without one, it says that users can't check it
# (in a checkout the checks refused that already). A release without keys
# says it is unsigned; a snapshot and the tests' release are never signed.
# Signing again replaces both.
function(posneg_sign_sums)
  set(sums ${release_dist}/SHA256SUMS)
  file(REMOVE ${sums}.asc ${sums}.minisig)
  if(NOT release_kind STREQUAL "release")
    message(STATUS "SHA256SUMS is not signed: only a release is, never a ${release_kind}")
    return()
  endif()
  if("$ENV{POSNEG_RELEASE_GPG_KEY}" STREQUAL "" AND "$ENV{POSNEG_RELEASE_MINISIGN_KEY}" STREQUAL "")
    message(NOTICE "The release is unsigned, and no earlier build's signature is kept: "
                    "POSNEG_RELEASE_GPG_KEY and POSNEG_RELEASE_MINISIGN_KEY are not set")
    return()
  endif()
  foreach(signer IN ITEMS gpg minisign)
    list(GET posneg_signer_${signer} 0 variable)
    list(GET posneg_signer_${signer} 1 name)
    list(GET posneg_signer_${signer} 2 ending)
    list(GET posneg_signer_${signer} 3 what)
    set(secret "$ENV{${variable}}")
    if(secret STREQUAL "")
      message(NOTICE "SHA256SUMS has no ${what} signature: ${variable} is not set")
      continue()
    endif()
    posneg_committed_file(${release_source_dir} ${release_version} doc/keys/${name} "${release_work}" key)
    posneg_sign_file(${signer} "${secret}" ${sums} ${release_version} "${key}" why)
    if(why)
      posneg_refuse("${why}")
    endif()
    message(STATUS "Signed SHA256SUMS with the ${what} key ${secret}: SHA256SUMS${ending}")
    if(NOT key)
      message(WARNING "doc/keys has no ${name}: users can't check SHA256SUMS${ending} against the project's key "
                      "(the source is no checkout, so its tree's doc/keys is read)")
    endif()
  endforeach()
endfunction()

# The keys and their tools are the build's environment's.
posneg_step(sign FUNCTION posneg_sign_sums ENVIRONMENT_TOOLS INPUTS)
