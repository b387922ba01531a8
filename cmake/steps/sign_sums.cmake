# Signs the release's SHA256SUMS with the keys that the environment of the
# build gives: gpg and minisign do the signing; this checks each signature
# against the project's public keys and shows no more of a key than its
# fingerprint or path.
#
#   step sign: the release's SHA256SUMS, by what every step shares
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_keys.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)

# Signs SHA256SUMS as the command after the tool's name does, into
# signature, with the key that the environment's variable gives.
function(posneg_sign_with what variable key tool package signature)
  find_program(signer_${tool} ${tool})
  if(NOT signer_${tool})
    posneg_refuse("${variable} is set, and ${tool} is not found (Debian: ${package})")
  endif()
  execute_process(COMMAND ${signer_${tool}} ${ARGN}
                  INPUT_FILE /dev/null RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE says)
  if(failed)
    file(REMOVE ${signature})
    posneg_refuse("${tool} could not sign SHA256SUMS with ${key}:\n${says}")
  endif()
  get_filename_component(name ${signature} NAME)
  message(STATUS "Signed SHA256SUMS with the ${what} key ${key}: ${name}")
endfunction()

# Checks signature with the public key, where the release's commit has it
# (key, else name alone), by the command that follows; a signature that it
# refuses is removed.
function(posneg_published key name signature)
  if(NOT key)
    message(WARNING "doc/keys has no ${name}: users can't check ${signature} against the project's key "
                    "(the source is no checkout, so its tree's doc/keys is read)")
    return()
  endif()
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE says)
  if(failed)
    file(REMOVE ${signature})
    posneg_refuse("The key that signed SHA256SUMS is not the project's doc/keys/${name}:\n${says}")
  endif()
endfunction()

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
  set(gpg_key "$ENV{POSNEG_RELEASE_GPG_KEY}")
  set(minisign_key "$ENV{POSNEG_RELEASE_MINISIGN_KEY}")
  if(NOT release_kind STREQUAL "release")
    message(STATUS "SHA256SUMS is not signed: only a release is, never a ${release_kind}")
    return()
  endif()
  if(NOT gpg_key AND NOT minisign_key)
    message(NOTICE "The release is unsigned, and no earlier build's signature is kept: "
                    "POSNEG_RELEASE_GPG_KEY and POSNEG_RELEASE_MINISIGN_KEY are not set")
    return()
  endif()
  if(gpg_key)
    # A fingerprint, never a name that gpg would take for another key.
    string(LENGTH "${gpg_key}" length)
    if(NOT gpg_key MATCHES "^[0-9A-Fa-f]+$" OR NOT length MATCHES "^(40|64)$")
      posneg_refuse("POSNEG_RELEASE_GPG_KEY must be the fingerprint of the signing key, 40 or 64 hex digits")
    endif()
    posneg_sign_with(OpenPGP POSNEG_RELEASE_GPG_KEY ${gpg_key} gpg gnupg ${sums}.asc
              --batch --yes --local-user ${gpg_key}! --armor --detach-sign --output ${sums}.asc ${sums})
    posneg_is_checkout(${release_source_dir} checkout)
    posneg_release_key(${release_source_dir} ${release_version} ${checkout} posneg-release.gpg "${release_work}" key)
    posneg_published("${key}" posneg-release.gpg ${sums}.asc gpgv --keyring ${key} ${sums}.asc ${sums})
  else()
    message(NOTICE "SHA256SUMS has no OpenPGP signature: POSNEG_RELEASE_GPG_KEY is not set")
  endif()
  if(minisign_key)
    if(NOT EXISTS "${minisign_key}")
      posneg_refuse("POSNEG_RELEASE_MINISIGN_KEY names ${minisign_key}, which is not there")
    endif()
    # Standard input is /dev/null: a key with a password fails at once.
    posneg_sign_with(minisign POSNEG_RELEASE_MINISIGN_KEY ${minisign_key} minisign minisign ${sums}.minisig
              -S -s ${minisign_key} -m ${sums} -x ${sums}.minisig -t "posneg ${release_version}: SHA256SUMS")
    posneg_is_checkout(${release_source_dir} checkout)
    posneg_release_key(${release_source_dir} ${release_version} ${checkout} posneg-release.pub "${release_work}" key)
    posneg_published("${key}" posneg-release.pub ${sums}.minisig minisign -V -q -p ${key} -m ${sums} -x ${sums}.minisig)
  else()
    message(NOTICE "SHA256SUMS has no minisign signature: POSNEG_RELEASE_MINISIGN_KEY is not set")
  endif()
endfunction()

# The keys and their tools are the build's environment's.
posneg_step(sign FUNCTION posneg_sign_sums ENVIRONMENT_TOOLS INPUTS)
