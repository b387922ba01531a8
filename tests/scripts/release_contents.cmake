# Checks every release file against its format's record (cmake/formats/)
# and against what a user is promised: the folder holds the release's files
# alone, and SHA256SUMS lists each with its sum. Every file that holds a
# program (release.programs finds each in the file and wants it in its
# record) holds LICENSE, the notices that its build made, the guide, the
# changelog, and beside an ELF program the man page with the version and
# the date: its record says where these stand, not whether they are
# checked. Then each file passes its format's own checks, as its record
# names them (CONTENTS): it holds its entries and no other (entries), or
# what git tracks (tracked), its text with CR LF line ends (texts) and Unix
# modes that keep the program executable where it is unpacked on Linux or
# onto a share (zip_modes), posneg.exe's version resource with the version
# (version_resource); a check it names that is not known here fails, and
# so does a record that names none.
#
#   cmake -DSOURCE_DIR=... -DDIST=... -DUNPACKED=... -DVERSION=... -DEPOCH=...
#         -DRECORDS=file -P release_contents.cmake
#
# No checker of the field knows what this release promises; the listing
# and unpacking are the formats' own tools, as their records name them.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/tests/lib/records.cmake)
include(${SOURCE_DIR}/cmake/plain/release_version.cmake)
include(${SOURCE_DIR}/cmake/plain/guide.cmake)
posneg_read_records(release_file ${RECORDS})
posneg_record_names(release_file FILES)

# Each failure is kept until every file is checked.
function(fail)
  string(CONCAT text "\n  " ${ARGN})
  set_property(GLOBAL APPEND_STRING PROPERTY release_contents_failures "${text}")
endfunction()

# Sets out_var to a text file that an archive or package holds, unzipped
# where it is gzipped, with LF line ends; to "" where it holds none.
function(shipped_text path out_var)
  if(NOT EXISTS ${path})
    set(${out_var} "" PARENT_SCOPE)
    return()
  elseif(path MATCHES "\\.gz$")
    execute_process(COMMAND gzip -dc ${path} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  else()
    file(READ ${path} text)
    set(failed 0)
  endif()
  if(failed)
    set(text "(can't be read)")
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The guide as every archive and package must hold it: the one that a
# file's record names (GUIDE), the source archive's, written for what the
# release is (release.guide checks that).
set(guide_of_release "")
foreach(file IN LISTS FILES)
  posneg_record_field(release_file ${file} guide entry)
  if(entry)
    execute_process(COMMAND tar -xOf ${DIST}/${file} ${entry} OUTPUT_FILE ${UNPACKED}/../guide-of-release.md
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${file} holds no ${entry}, the guide that its record names")
    endif()
    set(guide_of_release ${file})
  endif()
endforeach()
if(NOT guide_of_release)
  message(FATAL_ERROR "No file's record names the guide written for this release (GUIDE)")
endif()
posneg_user_guide(${UNPACKED}/../guide-of-release.md ${UNPACKED}/../guide-as-shipped.md)
file(READ ${UNPACKED}/../guide-as-shipped.md guide)
file(READ ${SOURCE_DIR}/debian/changelog changelog)

# Fails where the lists differ, naming what is missing and what is extra.
function(compare_lists what expected actual)
  list(SORT expected)
  list(SORT actual)
  if(NOT "${expected}" STREQUAL "${actual}")
    set(extra ${actual})
    list(REMOVE_ITEM extra ${expected})
    set(missing ${expected})
    list(REMOVE_ITEM missing ${actual})
    fail("${what}: missing [${missing}], not in the release's list [${extra}]")
  endif()
endfunction()

# The folder holds the files alone, and SHA256SUMS lists all but itself.
# (file(GLOB) would take a [ in the folder's path for a pattern.)
posneg_lines(present COMMAND find . -mindepth 1 -maxdepth 1 -printf "%P\n" WORKING_DIRECTORY ${DIST})
compare_lists("${DIST}" "${FILES}" "${present}")
file(STRINGS ${DIST}/SHA256SUMS sums)
set(listed "")
foreach(line IN LISTS sums)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    fail("SHA256SUMS: a line not as sha256sum writes one: ${line}")
    continue()
  endif()
  list(APPEND listed ${CMAKE_MATCH_2})
  file(SHA256 ${DIST}/${CMAKE_MATCH_2} sum)
  if(NOT sum STREQUAL CMAKE_MATCH_1)
    fail("SHA256SUMS: a wrong sum for ${CMAKE_MATCH_2}")
  endif()
endforeach()
set(expected ${FILES})
list(REMOVE_ITEM expected SHA256SUMS)
compare_lists("SHA256SUMS" "${expected}" "${listed}")

posneg_format_time(${EPOCH} "%Y-%m-%d" date)
set(man_header ".TH POSNEG 1 ${date} \"posneg ${VERSION}\"")

# Sets out_var to what the record's LIST lists of file.
function(listing file out_var)
  posneg_record_field(release_file ${file} list list)
  posneg_file_command("${list}" ${DIST}/${file} command)
  posneg_lines(listed COMMAND ${command})
  set(${out_var} "${listed}" PARENT_SCOPE)
endfunction()

# A format's own checks, one a function: each takes the file, and the
# folder it was unpacked into.
function(check_entries file unpacked)
  posneg_record_field(release_file ${file} entries entries)
  listing(${file} listed)
  compare_lists(${file} "${entries}" "${listed}")
endfunction()

# What git tracks, when the release is made from a checkout.
function(check_tracked file unpacked)
  if(NOT EXISTS ${SOURCE_DIR}/.git)
    return()
  endif()
  posneg_record_field(release_file ${file} folder folder)
  listing(${file} listed)
  posneg_lines(tracked COMMAND git -C ${SOURCE_DIR} -c core.quotepath=off ls-files)
  list(TRANSFORM tracked PREPEND ${folder}/)
  list(FILTER listed EXCLUDE REGEX "/$")
  compare_lists(${file} "${tracked}" "${listed}")
endfunction()

function(check_texts file unpacked)
  posneg_record_field(release_file ${file} texts texts)
  foreach(text IN LISTS texts)
    file(READ ${unpacked}/${text} content HEX)
    string(REGEX REPLACE "(..)" "\\1 " content "${content}")
    string(REPLACE "0d 0a " "" bare "${content}")
    if(bare STREQUAL content OR bare MATCHES "(^| )0a ")
      fail("${file}: ${text} has not CR LF line ends only")
    endif()
  endforeach()
endfunction()

# Each entry's mode as unzip gives it: made on Unix, 755 for the program
# and 644 for the rest.
function(check_zip_modes file unpacked)
  posneg_record_field(release_file ${file} entries entries)
  posneg_record_field(release_file ${file} program program)
  posneg_lines(modes COMMAND zipinfo ${DIST}/${file})
  list(FILTER modes INCLUDE REGEX "^[-d][-rwxsStT]+ ")
  list(TRANSFORM modes REPLACE "^([^ ]+) +[^ ]+ +([^ ]+) .* ([^ ]+)$" "\\3 \\1 \\2")
  set(expected_modes "")
  foreach(entry IN LISTS entries)
    if(entry STREQUAL program)
      list(APPEND expected_modes "${entry} -rwxr-xr-x unx")
    else()
      list(APPEND expected_modes "${entry} -rw-r--r-- unx")
    endif()
  endforeach()
  compare_lists("${file}'s modes" "${expected_modes}" "${modes}")
endfunction()

# The version resource's fixed part: its signature, then the file's and
# the product's version as major << 16 | minor and patch << 16.
function(check_version_resource file unpacked)
  posneg_record_field(release_file ${file} program program)
  file(READ ${unpacked}/${program} exe HEX)
  string(REGEX MATCH "bd04effe00000100(................)(................)" unused "${exe}")
  set(file_version "${CMAKE_MATCH_1}")
  set(product_version "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" "\\1;\\2;\\3" numbers ${VERSION})
  list(GET numbers 0 major)
  list(GET numbers 1 minor)
  list(GET numbers 2 patch)
  math(EXPR most "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR least "${patch} << 16" OUTPUT_FORMAT HEXADECIMAL)
  set(version_words "")
  foreach(word ${most} ${least})
    string(REGEX REPLACE "^0x" "" word ${word})
    string(LENGTH ${word} length)
    while(length LESS 8)
      string(PREPEND word 0)
      math(EXPR length "${length} + 1")
    endwhile()
    # Little-endian bytes.
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" word ${word})
    string(APPEND version_words ${word})
  endforeach()
  string(TOLOWER "${version_words}" version_words)
  if(NOT file_version STREQUAL version_words OR NOT product_version STREQUAL version_words)
    fail("${file}: posneg.exe's version resource is not ${VERSION}")
  endif()
endfunction()

# What goes beside a program, one function each: each takes the file and
# the folder it was unpacked into.

# Sets entry_var to where the record says that what stands, and text_var
# to its text; fails where it says not, or the file holds none there.
function(document file unpacked field what entry_var text_var)
  posneg_record_field(release_file ${file} ${field} entry)
  set(text "")
  if(NOT entry)
    string(TOUPPER ${field} field)
    fail("${file}: holds a program, and its record says not where its ${what} stands (${field})")
  else()
    shipped_text(${unpacked}/${entry} text)
    if(text STREQUAL "")
      fail("${file}: holds a program, and no ${what} at ${entry}, where its record says it stands")
    endif()
  endif()
  set(${entry_var} "${entry}" PARENT_SCOPE)
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The guide, a README.txt in the zip, has no line over 100 characters and
# no link that leads nowhere outside the source.
function(check_readme file unpacked)
  document(${file} ${unpacked} readme "guide (README)" entry shipped)
  if(NOT entry OR shipped STREQUAL "")
    return()
  elseif(NOT shipped STREQUAL guide)
    fail("${file}: ${entry} is not doc/guide.md as it ships")
  endif()
  string(REPLACE ";" "," guide_lines "${shipped}")
  string(REPLACE "\n" ";" guide_lines "${guide_lines}")
  foreach(line IN LISTS guide_lines)
    string(LENGTH "${line}" length)
    if(length GREATER 100)
      fail("${file}: ${entry} has a line of ${length} characters: ${line}")
    endif()
  endforeach()
  if(shipped MATCHES "\\]\\(")
    fail("${file}: ${entry} has a link, which no reader of it can follow")
  endif()
  if(shipped MATCHES "<!--")
    fail("${file}: ${entry} holds the marks that tell the tests which blocks they run")
  endif()
endfunction()

function(check_changelog file unpacked)
  document(${file} ${unpacked} changelog changelog entry shipped)
  if(entry AND NOT shipped STREQUAL "" AND NOT shipped STREQUAL changelog)
    fail("${file}: ${entry} is not debian/changelog")
  endif()
endfunction()

# LICENSE as it is, or in a Debian package's copyright file, which
# dpkg's own parser reads.
function(check_license file unpacked)
  document(${file} ${unpacked} license LICENSE entry shipped)
  file(READ ${SOURCE_DIR}/LICENSE original)
  if(NOT entry OR shipped STREQUAL "" OR original STREQUAL shipped)
    return()
  elseif(shipped MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_copyright.sh ${unpacked}/${entry} ${SOURCE_DIR}/LICENSE
                    OUTPUT_VARIABLE why ERROR_VARIABLE why RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
      fail("${file}: ${entry} does not hold LICENSE: ${why}")
    endif()
  else()
    fail("${file}: ${entry} is not LICENSE")
  endif()
endfunction()

function(check_man file unpacked)
  document(${file} ${unpacked} man "man page" entry header)
  string(REGEX REPLACE "\n.*" "" header "${header}")
  if(entry AND NOT header STREQUAL "" AND NOT header MATCHES "^${man_header}")
    fail("${file}: the man page begins '${header}', not '${man_header}'")
  endif()
endfunction()

# The notices that its own build made.
function(check_notices file unpacked)
  document(${file} ${unpacked} notices NOTICES entry shipped)
  posneg_record_field(release_file ${file} built_notices built_notices)
  if(NOT built_notices)
    fail("${file}: holds a program, and its record names not the NOTICES that its build made (BUILT_NOTICES)")
  elseif(entry AND NOT shipped STREQUAL "")
    file(READ ${built_notices} built)
    if(NOT built STREQUAL "${shipped}")
      fail("${file}: its NOTICES are not those that its build made")
    endif()
  endif()
endfunction()

set(known entries tracked texts zip_modes version_resource)
foreach(file IN LISTS FILES)
  foreach(field kind folder contents program)
    posneg_record_field(release_file ${file} ${field} ${field})
  endforeach()
  # Beside every program; the man page beside a Linux one, an ELF program
  # (its first bytes 7f "ELF").
  if(program)
    foreach(check license notices readme changelog)
      cmake_language(CALL check_${check} ${file} ${UNPACKED}/${folder})
    endforeach()
    set(magic "")
    if(EXISTS ${UNPACKED}/${folder}/${program})
      file(READ ${UNPACKED}/${folder}/${program} magic LIMIT 4 HEX)
    endif()
    if(magic STREQUAL "7f454c46")
      check_man(${file} ${UNPACKED}/${folder})
    endif()
  endif()
  if(NOT contents)
    fail("${file}: its format, ${kind}, names no checks of its contents (CONTENTS, or none)")
  endif()
  foreach(check IN LISTS contents)
    if(check STREQUAL "none")
      continue()
    elseif(NOT check IN_LIST known)
      fail("${file}: its format, ${kind}, names the check '${check}', which is not known here")
      continue()
    endif()
    cmake_language(CALL check_${check} ${file} ${UNPACKED}/${folder})
  endforeach()
endforeach()

get_property(failures GLOBAL PROPERTY release_contents_failures)
if(failures)
  message(FATAL_ERROR "The release does not hold what it must:${failures}")
endif()
message(STATUS "Every file of the release holds what the release's list says")
