# The Debian package of posneg, made as debhelper makes one (dh_strip,
# dh_compress, dh_installexamples, dh_fixperms, dh_gencontrol, dh_md5sums,
# dh_builddeb) from an install staged at prefix /usr.
#
#   posneg_deb(STAGE folder ARCH amd64|arm64 VERSION version EPOCH seconds
#              CHANGELOG file LICENSE file STRIP program OUT file)
#
# STAGE      the DESTDIR of `cmake --install --prefix /usr`, not stripped:
#            usr/bin/posneg, usr/share/man/man1/posneg.1 and, in
#            usr/share/doc/posneg/, README.md, LICENSE, NOTICES, selvadra.txt.
#            The package is put together in its folder "package".
# ARCH       the package's architecture
# VERSION    the package's version: CHANGELOG's newest entry must be for it
# EPOCH      the time of every entry, in seconds since 1970
# CHANGELOG  the Debian changelog to ship, as it is
# LICENSE    the licence: its text and its copyright line go into copyright
# STRIP      the strip program for ARCH
# OUT        the package to write
#
# Needs only dpkg-deb, readelf, gzip and find, no debian/ folder and no
# dpkg-dev. Making it by hand is what lets the arm64 package be made on an
# amd64 machine as it is: dpkg-shlibdeps, and so debhelper, would work out
# Depends from the libraries that dpkg has installed for arm64, which needs
# arm64 as a second dpkg architecture with libc6:arm64 and libstdc++6:arm64
# installed. The cross compiler's libraries belong to other packages
# (libc6-arm64-cross). Depends comes instead from the symbol versions that the
# program needs, for both architectures alike.

set(deb_maintainer "posneg authors <posneg@example.org>")
set(deb_description "check integer sequences for a constant sign
 posneg reads one text file, at M:/Quorvel/Trimbo/Kodukad/Selvadra.txt
 under the working directory, in which every line is a name word and
 decimal integers. For each line it prints the line, the name word, the
 integers, POSNEG= with 1 when all are positive, -1 when all are negative
 and 0 otherwise, and for 0 the position of the first integer that breaks
 the sign of the first. Its texts are Estonian.")
# Files of the documents that go into examples/.
set(deb_examples selvadra.txt)
# lintian's tags that are wrong for this package, each with why.
set(deb_lintian_overrides "\
# Built with -D_FORTIFY_SOURCE=2, and it calls __memcpy_chk. The one call of
# a function on lintian's list, read() into a buffer whose size is known only
# when it runs, has no checked variant to become.
posneg: hardening-no-fortify-functions [usr/bin/posneg]
")

# The package versions that the symbol versions a program needs call for.
# libstdc++'s symbol versions are those of the GCC release that first had
# them; glibc's and libgcc's are the package's own versions.
set(deb_glibcxx_gcc 3.4.21=5 3.4.22=6 3.4.23=7 3.4.24=7 3.4.25=8 3.4.26=9 3.4.27=9 3.4.28=10
                    3.4.29=11 3.4.30=12 3.4.31=13 3.4.32=13 3.4.33=14)
set(deb_cxxabi_gcc 1.3.9=5 1.3.10=6 1.3.11=7 1.3.12=9 1.3.13=11 1.3.14=13 1.3.15=14)

# Runs a command in folder; sets out_var to its output's lines; stops on failure.
function(deb_run out_var folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder}
                  OUTPUT_VARIABLE lines ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}\n${errors}")
  endif()
  string(REGEX REPLACE "\n$" "" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# gzip -9n, as dh_compress does: no name and no time in the header.
function(deb_gzip gzip from to)
  execute_process(COMMAND ${gzip} -9 -n -c ${from} OUTPUT_FILE ${to} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${from}: ${failed}")
  endif()
endfunction()

# Sets out_var to the Depends of a program, from the libraries it needs and
# the newest symbol version it needs of each.
function(deb_depends readelf program out_var)
  deb_run(lines . ${readelf} --dynamic --version-info --wide ${program})
  set(packages "")
  set(library "")
  foreach(line IN LISTS lines)
    if(line MATCHES "\\(NEEDED\\).*\\[(.*)\\]")
      set(needed "${CMAKE_MATCH_1}")
    elseif(line MATCHES "File: ([^ ]+)")
      set(needed "${CMAKE_MATCH_1}")
    elseif(line MATCHES "Name: ([A-Z+]+)_([0-9.]+)")
      set(needed "")
      set(symbols "${CMAKE_MATCH_1}")
      set(symbol_version "${CMAKE_MATCH_2}")
    else()
      continue()
    endif()
    if(needed)
      if(needed MATCHES "^(libc|libm|ld-linux.*)\\.so")
        set(library libc6)
      elseif(needed MATCHES "^libstdc\\+\\+\\.so\\.6$")
        set(library libstdc++6)
      elseif(needed MATCHES "^libgcc_s\\.so\\.1$")
        set(library libgcc-s1)
      else()
        message(FATAL_ERROR "${program} needs ${needed}, whose Debian package is not known here")
      endif()
      list(APPEND packages ${library})
      continue()
    endif()
    # A symbol version of the library last named.
    if(symbols STREQUAL "GLIBCXX" OR symbols STREQUAL "CXXABI")
      string(TOLOWER ${symbols} table)
      set(minimum "")
      foreach(entry IN LISTS deb_${table}_gcc)
        string(REPLACE "=" ";" entry ${entry})
        list(GET entry 0 first)
        list(GET entry 1 gcc)
        if(symbol_version VERSION_GREATER_EQUAL first)
          set(minimum ${gcc})
        endif()
      endforeach()
    else()
      set(minimum ${symbol_version})
    endif()
    string(MAKE_C_IDENTIFIER ${library} key)
    if(minimum AND (NOT DEFINED minimum_${key} OR minimum VERSION_GREATER minimum_${key}))
      set(minimum_${key} ${minimum})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  set(depends "")
  foreach(package IN LISTS packages)
    string(MAKE_C_IDENTIFIER ${package} key)
    if(DEFINED minimum_${key})
      list(APPEND depends "${package} (>= ${minimum_${key}})")
    else()
      list(APPEND depends "${package}")
    endif()
  endforeach()
  list(JOIN depends ", " depends)
  set(${out_var} "${depends}" PARENT_SCOPE)
endfunction()

function(posneg_deb)
  set(arguments STAGE ARCH VERSION EPOCH CHANGELOG LICENSE STRIP OUT)
  cmake_parse_arguments(PARSE_ARGV 0 deb "" "${arguments}" "")
  foreach(argument IN LISTS arguments)
    if("${deb_${argument}}" STREQUAL "")
      message(FATAL_ERROR "posneg_deb needs ${argument}")
    endif()
  endforeach()
  if(deb_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "posneg_deb does not know ${deb_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT deb_ARCH MATCHES "^(amd64|arm64)$")
    message(FATAL_ERROR "posneg_deb makes packages for amd64 and arm64, not ${deb_ARCH}")
  endif()
  if(NOT deb_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "posneg_deb: EPOCH must be seconds since 1970, not '${deb_EPOCH}'")
  endif()
  foreach(tool readelf dpkg-deb gzip find)
    string(MAKE_C_IDENTIFIER "deb_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      message(FATAL_ERROR "The Debian package needs ${tool}")
    endif()
  endforeach()
  file(READ ${deb_CHANGELOG} changelog)
  if(NOT changelog MATCHES "^posneg \\(([^)]*)\\)" OR NOT CMAKE_MATCH_1 STREQUAL deb_VERSION)
    message(FATAL_ERROR "${deb_CHANGELOG} must begin with an entry for posneg ${deb_VERSION}")
  endif()

  set(stage ${deb_STAGE})
  set(root ${stage}/package)
  set(doc usr/share/doc/posneg)
  file(REMOVE_RECURSE ${root})
  deb_run(others ${stage} ${deb_find} usr ! -type f ! -type d)
  if(others)
    message(FATAL_ERROR "${stage} holds what is neither file nor folder: ${others}")
  endif()
  deb_run(staged ${stage} ${deb_find} usr -type f)

  set(notices "")
  # Every file of the package is written anew here, so that each is newer
  # than EPOCH and dpkg-deb gives it that time.
  foreach(file IN LISTS staged)
    set(from ${stage}/${file})
    get_filename_component(name ${file} NAME)
    get_filename_component(folder ${file} DIRECTORY)
    if(file STREQUAL "${doc}/LICENSE")
      continue() # it is in copyright
    elseif(folder STREQUAL doc AND name IN_LIST deb_examples)
      set(folder ${doc}/examples)
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    set(to ${root}/${folder}/${name})
    if(folder STREQUAL "usr/bin")
      deb_run(unused . ${deb_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
              -o ${to} ${from})
    elseif(folder MATCHES "^usr/share/man/")
      deb_gzip(${deb_gzip} ${from} ${to}.gz)
    elseif(folder STREQUAL doc AND NOT name STREQUAL "copyright")
      # Documents of more than 4 KiB are compressed.
      file(SIZE ${from} bytes)
      if(bytes GREATER 4096)
        deb_gzip(${deb_gzip} ${from} ${to}.gz)
        set(name ${name}.gz)
      else()
        file(COPY_FILE ${from} ${to})
      endif()
      if(name MATCHES "^NOTICES")
        set(notices ${name})
      endif()
    else()
      file(COPY_FILE ${from} ${to})
    endif()
  endforeach()
  if(NOT EXISTS ${root}/usr/bin/posneg)
    message(FATAL_ERROR "${stage} has no usr/bin/posneg")
  endif()
  deb_gzip(${deb_gzip} ${deb_CHANGELOG} ${root}/${doc}/changelog.gz)
  file(WRITE ${root}/usr/share/lintian/overrides/posneg "${deb_lintian_overrides}")

  # The copyright in Debian's format: the copyright line and the licence's
  # text from LICENSE, the text indented and a blank line written as a point.
  file(READ ${deb_LICENSE} licence)
  if(NOT licence MATCHES "\nCopyright (\\([cC]\\) )?([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "${deb_LICENSE} has no copyright line followed by the licence")
  endif()
  set(copyright "${CMAKE_MATCH_2}")
  string(STRIP "${CMAKE_MATCH_3}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence " ${licence}")
  if(notices)
    string(CONCAT notices "\nComment: Linking puts parts of GCC's runtime and of the GNU C Library into\n"
                          " the program; ${notices} beside this file lists them with their licences.")
  endif()
  file(WRITE ${root}/${doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: posneg${notices}\n"
    "\nFiles: *\nCopyright: ${copyright}\nLicense: Expat\n${licence}\n")

  # Modes as dh_fixperms leaves them, whatever the umask.
  file(MAKE_DIRECTORY ${root}/DEBIAN)
  file(CHMOD_RECURSE ${root}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                             WORLD_READ WORLD_EXECUTE)
  file(CHMOD ${root}/usr/bin/posneg PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # Installed-Size as dpkg-gencontrol counts it when dh_gencontrol calls it,
  # with DEBIAN/ there and empty: every file its size in KiB, rounded up,
  # every folder 1, the package's own folder and DEBIAN/ among them. (It
  # counts a file with hard links once; this package has none.)
  deb_run(entries . ${deb_find} ${root} -printf "%y %s %T@ %P\n")
  set(size 0)
  set(files "")
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^(.) ([0-9]+) ([0-9]+)[^ ]* (.*)$")
      message(FATAL_ERROR "find printed '${entry}'")
    endif()
    if(CMAKE_MATCH_1 STREQUAL "f")
      math(EXPR size "${size} + (${CMAKE_MATCH_2} + 1023) / 1024")
      list(APPEND files "${CMAKE_MATCH_4}")
    else()
      math(EXPR size "${size} + 1")
    endif()
    # dpkg-deb brings the newer times down to EPOCH, but leaves an older one.
    if(CMAKE_MATCH_3 LESS deb_EPOCH)
      message(FATAL_ERROR "${root}/${CMAKE_MATCH_4} is older than EPOCH ${deb_EPOCH}: "
                          "is EPOCH later than the time now?")
    endif()
  endforeach()

  deb_depends(${deb_readelf} ${root}/usr/bin/posneg depends)
  file(WRITE ${root}/DEBIAN/control
    "Package: posneg\n"
    "Version: ${deb_VERSION}\n"
    "Architecture: ${deb_ARCH}\n"
    "Maintainer: ${deb_maintainer}\n"
    "Installed-Size: ${size}\n"
    "Depends: ${depends}\n"
    "Section: utils\n"
    "Priority: optional\n"
    "Description: ${deb_description}\n")

  # md5sums of every file, by name, as dh_md5sums lists them.
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(MD5 ${root}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${root}/DEBIAN/md5sums "${sums}")
  file(CHMOD ${root}/DEBIAN/control ${root}/DEBIAN/md5sums
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  # SOURCE_DATE_EPOCH gives the ar members their time and clamps the
  # entries' times to it. The compressor and its level are set here so that
  # DPKG_DEB_COMPRESSOR_* in the environment can't change the bytes.
  deb_run(unused . ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${deb_EPOCH}
          ${deb_dpkg_deb} --root-owner-group -Zxz -z6 --build ${root} ${deb_OUT})
  message(STATUS "${deb_OUT}: Depends: ${depends}")
endfunction()
