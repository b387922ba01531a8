# Authenticode signatures of the Windows programs, made by osslsigncode
# with SHA-256 digests. Its steps, which cmake/scripts/release_step.cmake runs:
#
#   authenticode_settings (OUT)
#       writes to OUT which pair signs this build: the PEM files that
#       POSNEG_RELEASE_AUTHENTICODE_CERT and POSNEG_RELEASE_AUTHENTICODE_KEY
#       name, and POSNEG_RELEASE_TIMESTAMP_URL, with the osslsigncode that
#       signs (the signing step runs only the tools the configure found,
#       and the pair's are the environment's); or that it is unsigned. A
#       file changes only when these or the pair's contents do, so that
#       only then the programs are signed anew.
#   authenticode (SETTINGS NAME IN OUT)
#       signs IN into OUT as SETTINGS says, or copies it unsigned, with the
#       project's address where it has one
#   posneg_authenticode_command(IN file OUT file NAME name)
#       adds the command that runs it, as the release's pair says
#
# osslsigncode does the signing; this wraps it because a release must also
# refuse a certificate that isn't for code signing (osslsigncode signs with
# any, and Windows then refuses the signature), show no key, and sign at
# the release's time, so that the same pair gives the same bytes.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)

# Sets out_var to what openssl prints of a PEM file; stops with why, in
# words of its own, since openssl's might quote the file.
function(authenticode_openssl openssl file why out_var)
  execute_process(COMMAND ${openssl} ${ARGN} INPUT_FILE /dev/null OUTPUT_VARIABLE printed
                  ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${file} ${why}")
  endif()
  set(${out_var} "${printed}" PARENT_SCOPE)
endfunction()

function(posneg_authenticode_settings)
  set(cert "$ENV{POSNEG_RELEASE_AUTHENTICODE_CERT}")
  set(key "$ENV{POSNEG_RELEASE_AUTHENTICODE_KEY}")
  set(timestamp "$ENV{POSNEG_RELEASE_TIMESTAMP_URL}")
  set(settings "unsigned")
  if(NOT release_kind STREQUAL "release")
    message(STATUS "The Windows programs are not signed: only a release is, never a ${release_kind}")
  elseif(NOT cert AND NOT key)
    message(NOTICE "The Windows programs are unsigned: POSNEG_RELEASE_AUTHENTICODE_CERT and "
                   "POSNEG_RELEASE_AUTHENTICODE_KEY are not set")
  elseif(NOT cert OR NOT key)
    message(FATAL_ERROR "POSNEG_RELEASE_AUTHENTICODE_CERT and POSNEG_RELEASE_AUTHENTICODE_KEY sign "
                        "together: set both, or neither")
  else()
    foreach(file IN ITEMS "${cert}" "${key}")
      if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
        message(FATAL_ERROR "The Authenticode pair names ${file}, which is no file (an absolute path is needed)")
      endif()
    endforeach()
    foreach(tool IN ITEMS openssl osslsigncode)
      find_program(${tool} ${tool})
      if(NOT ${tool})
        message(FATAL_ERROR "The Windows programs are signed with ${tool}, which is not found (Debian: ${tool})")
      endif()
    endforeach()
    # The chain's first certificate is the one the key signs for: its
    # extended key usage, then its public key.
    authenticode_openssl(${openssl} "${cert}" "is not a PEM certificate" cert_printed
                         x509 -in "${cert}" -noout -ext extendedKeyUsage -pubkey)
    if(NOT cert_printed MATCHES "Code Signing")
      message(FATAL_ERROR "${cert} is not a code-signing certificate (its extended key usage has no "
                          "codeSigning), and Windows would refuse what it signs")
    endif()
    # An empty password: a key that has one fails here, never waits for it.
    authenticode_openssl(${openssl} "${key}" "is not a PEM private key without a password" key_public
                         pkey -in "${key}" -passin pass: -pubout)
    string(FIND "${cert_printed}" "${key_public}" key_at)
    if(key_public STREQUAL "" OR key_at EQUAL -1)
      message(FATAL_ERROR "${key} is not the key of the certificate ${cert}")
    endif()
    file(SHA256 "${cert}" cert_sum)
    file(SHA256 "${key}" key_sum)
    set(settings "cert=${cert}\ncert_sha256=${cert_sum}\nkey=${key}\nkey_sha256=${key_sum}\ntimestamp=${timestamp}")
    string(APPEND settings "\nosslsigncode=${osslsigncode}")
    message(STATUS "The Windows programs are signed with the certificate ${cert}")
    if(NOT timestamp)
      message(STATUS "The signatures have no timestamp: POSNEG_RELEASE_TIMESTAMP_URL is not set")
    endif()
  endif()
  # Rewritten only when it changes.
  file(CONFIGURE OUTPUT ${out} CONTENT "${settings}\n")
endfunction()

function(posneg_authenticode_sign)
  get_filename_component(folder ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(STRINGS ${settings} lines)
  if(lines STREQUAL "unsigned")
    file(COPY_FILE ${in} ${out})
    return()
  endif()
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([a-z_0-9]+)=(.*)$" unused "${line}")
    set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endforeach()
  if(NOT osslsigncode OR NOT EXISTS ${osslsigncode})
    message(FATAL_ERROR "${settings} names no osslsigncode that is there ('${osslsigncode}')")
  endif()
  set(extra "")
  if(release_homepage)
    list(APPEND extra -i ${release_homepage})
  endif()
  if(timestamp)
    # RFC 3161; it needs the network.
    list(APPEND extra -ts ${timestamp})
  endif()
  file(REMOVE ${out})
  execute_process(COMMAND ${osslsigncode} sign -certs ${cert} -key ${key} -h sha256 -n ${name} -time ${release_epoch}
                          ${extra} -in ${in} -out ${out}
                  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE says RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${out})
    message(FATAL_ERROR "osslsigncode could not sign ${in} with the certificate ${cert}:\n${says}")
  endif()
  get_filename_component(signed ${out} NAME)
  message(STATUS "Signed ${signed} with the certificate ${cert}")
endfunction()

function(posneg_authenticode_command)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "IN;OUT;NAME" "")
  get_filename_component(file ${arg_OUT} NAME)
  posneg_step_command(authenticode OUTPUT ${arg_OUT}
    COMMENT "Signing ${file}, where the release has an Authenticode pair"
    SETTINGS ${release_authenticode} NAME ${arg_NAME} IN ${arg_IN} OUT ${arg_OUT})
endfunction()
# The pair and its tools are the build's environment's.
posneg_step(authenticode_settings FUNCTION posneg_authenticode_settings ENVIRONMENT_TOOLS INPUTS OUT)
posneg_step(authenticode FUNCTION posneg_authenticode_sign INPUTS FILE:SETTINGS NAME FILE:IN OUT)
