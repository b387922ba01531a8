# The guide that each file of a release ships says what that release did:
# it is doc/guide.md as a release of the facts read off the release ships
# it, and so it says, in its own words, that SHA256SUMS is signed where the
# release has SHA256SUMS.asc or SHA256SUMS.minisig (naming each) and
# unsigned where it has neither, that posneg.exe and the MSI carry an
# Authenticode signature where both have one and none where neither has
# (one without the other fails), that
# it has winget's and Scoop's manifests where the release made them, and
# the project's address where it has one.
#
#   cmake -DSOURCE_DIR=... -DDIST=... -DBUILD_DIR=... -DHOMEPAGE=... -DPROGRAM=posneg.exe
#         [-DMSI=file.msi] -DREADMES="a;b" -P guide_of_release.cmake
#
# PROGRAM is the zip's posneg.exe, MSI the release's MSI where it has one
# (msiinfo, of msitools, lists its streams), READMES the guides as the files ship
# them (gzipped or with CR LF line ends, as they are), BUILD_DIR the
# release's build folder, which holds the manifests where it made them.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/plain/guide.cmake)

# Sets out_var to the little-endian number of bytes bytes at offset (an
# expression) of file.
function(number_at file offset bytes out_var)
  math(EXPR offset "${offset}")
  file(READ ${file} hex OFFSET ${offset} LIMIT ${bytes} HEX)
  set(value "")
  math(EXPR last "${bytes} - 1")
  foreach(byte RANGE ${last})
    math(EXPR from "2 * (${last} - ${byte})")
    string(SUBSTRING "${hex}" ${from} 2 pair)
    string(APPEND value "${pair}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()

# What the release did.
set(facts "")
foreach(signature IN ITEMS asc=openpgp minisig=minisign)
  string(REGEX MATCH "^(.*)=(.*)$" unused ${signature})
  if(EXISTS ${DIST}/SHA256SUMS.${CMAKE_MATCH_1})
    list(APPEND facts ${CMAKE_MATCH_2})
  endif()
endforeach()
if(facts)
  list(APPEND facts signed_sums)
endif()
# An Authenticode signature is the PE file's certificate table: data
# directory 4 of its optional header, which a PE32+ file has 112 bytes in.
number_at(${PROGRAM} 60 4 header)
number_at(${PROGRAM} "${header} + 24" 2 magic)
if(NOT magic EQUAL 523) # 0x20b
  message(FATAL_ERROR "${PROGRAM} is no 64-bit Windows program")
endif()
number_at(${PROGRAM} "${header} + 24 + 112 + 4 * 8 + 4" 4 certificates)
set(signed FALSE)
if(certificates GREATER 0)
  set(signed TRUE)
  list(APPEND facts authenticode)
endif()
# A signed MSI holds the stream \5DigitalSignature.
if(MSI)
  execute_process(COMMAND msiinfo streams ${MSI} OUTPUT_VARIABLE streams RESULT_VARIABLE failed)
  set(msi_signed FALSE)
  if(streams MATCHES "(^|\n).DigitalSignature\n")
    set(msi_signed TRUE)
  endif()
  if(failed OR NOT msi_signed STREQUAL signed)
    message(FATAL_ERROR "posneg.exe is signed: ${signed}, and ${MSI}: ${msi_signed}")
  endif()
endif()
if(EXISTS ${BUILD_DIR}/scoop/bucket/posneg.json)
  list(APPEND facts manifests)
endif()
if(HOMEPAGE)
  list(APPEND facts "address=${HOMEPAGE}")
endif()
# Its commands name its version, as its records give it.
file(STRINGS ${BUILD_DIR}/release-records.txt version REGEX "^SHA256SUMS\tVERSION\t")
string(REGEX REPLACE "^SHA256SUMS\tVERSION\t" "" version "${version}")
list(APPEND facts version=${version})
message(STATUS "The release: ${facts}")

posneg_guide_text(${SOURCE_DIR}/doc/guide.md "${facts}" expected)
# What it says in its own words where each fact is so, and where it is not.
set(words
  "signed_sums=This release's `SHA256SUMS` is signed with the project's keys."
  "not signed_sums=This release's `SHA256SUMS` is unsigned"
  "openpgp=`SHA256SUMS.asc` is its OpenPGP signature"
  "minisign=`SHA256SUMS.minisig` is its minisign signature"
  "authenticode=carry the project's Authenticode signature"
  "not authenticode=carry no Authenticode signature"
  "manifests=this release comes with manifests for both"
  "not manifests=this release has no manifests"
  "address=${HOMEPAGE}")
string(REGEX REPLACE "[ \n]+" " " flowing "${expected}")
set(wrong FALSE)
foreach(pair IN LISTS words)
  string(REGEX MATCH "^(not )?([a-z_]+)=(.*)$" unused "${pair}")
  set(said "${CMAKE_MATCH_3}")
  if(said STREQUAL "")
    continue() # no address to name
  endif()
  set(so FALSE)
  if(CMAKE_MATCH_2 IN_LIST facts OR (CMAKE_MATCH_2 STREQUAL "address" AND HOMEPAGE))
    set(so TRUE)
  endif()
  if(CMAKE_MATCH_1)
    if(so)
      set(so FALSE)
    else()
      set(so TRUE)
    endif()
  endif()
  string(FIND "${flowing}" "${said}" at)
  if(so AND at EQUAL -1)
    message(SEND_ERROR "The guide does not say: ${said}")
    set(wrong TRUE)
  elseif(NOT so AND NOT at EQUAL -1)
    message(SEND_ERROR "The guide says, and it is not so: ${said}")
    set(wrong TRUE)
  endif()
endforeach()

foreach(readme IN LISTS READMES)
  if(readme MATCHES "\\.gz$")
    execute_process(COMMAND gzip -dc ${readme} OUTPUT_VARIABLE shipped)
  else()
    file(READ ${readme} shipped)
  endif()
  string(REPLACE "\r\n" "\n" shipped "${shipped}")
  if(NOT shipped STREQUAL expected)
    message(SEND_ERROR "${readme} is not the guide of this release (${facts})")
    set(wrong TRUE)
  endif()
endforeach()
if(NOT wrong)
  list(LENGTH READMES count)
  message(STATUS "${count} guides, each the guide of this release, which says what it is")
endif()
