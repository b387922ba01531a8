# The Debian package, made by pack_release.cmake from an install staged at
# prefix /usr, with the release's time, owner root and fixed modes.

set(deb_maintainer "posneg authors <posneg@example.org>")

# The package versions that the symbol versions a program needs call for,
# with Debian's package of each library. libstdc++'s symbol versions are
# those of the GCC release that first had them.
set(glibcxx_gcc 3.4.21=5 3.4.22=6 3.4.23=7 3.4.24=7 3.4.25=8 3.4.26=9 3.4.27=9 3.4.28=10
                3.4.29=11 3.4.30=12 3.4.31=13 3.4.32=13 3.4.33=14)
set(cxxabi_gcc 1.3.9=5 1.3.10=6 1.3.11=7 1.3.12=9 1.3.13=11 1.3.14=13 1.3.15=14)

# Sets out_var to the Depends of a program, from the libraries it needs and
# the newest symbol version it needs of each.
function(deb_depends_from_symbols program out_var)
  command_lines(lines ${CMAKE_CURRENT_BINARY_DIR} ${READELF} --dynamic --version-info --wide ${program})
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
      foreach(entry IN LISTS ${table}_gcc)
        string(REPLACE "=" ";" entry ${entry})
        list(GET entry 0 first)
        list(GET entry 1 gcc)
        if(symbol_version VERSION_GREATER_EQUAL first)
          set(minimum ${gcc})
        endif()
      endforeach()
    else() # GLIBC_x.y and GCC_x.y are the package's own versions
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

# Sets out_var to what dpkg-shlibdeps finds a program of this machine needs.
function(deb_depends_from_shlibdeps program out_var)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/shlibdeps)
  file(REMOVE_RECURSE ${work})
  file(WRITE ${work}/debian/control "Source: posneg\n\nPackage: posneg\nArchitecture: any\n")
  execute_process(COMMAND ${DPKG_SHLIBDEPS} -O -e ${program} WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE found ERROR_VARIABLE warnings RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE ${work})
  if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps ${program}: ${failed}\n${warnings}")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Turns the install staged in folder (prefix /usr) into the package out_deb.
function(posneg_deb folder arch notices out_deb)
  set(doc ${folder}/usr/share/doc/posneg)
  set(man ${folder}/usr/share/man/man1)
  posneg_man_page(${source_dir} ${version} ${epoch} ${man}/posneg.1)
  run(${GZIP} -9 -n -f ${man}/posneg.1)

  # The licence is in copyright, in Debian's format; the notices stay beside it.
  file(REMOVE ${doc}/LICENSE)
  file(COPY ${notices} DESTINATION ${doc})
  # The licence's text as a field: under its copyright line, each line
  # indented, a blank line as a point.
  file(READ ${source_dir}/LICENSE licence)
  string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence " ${licence}")
  posneg_format_time(${epoch} "%Y" year)
  file(WRITE ${doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: posneg\n"
    "Comment: Linking puts parts of GCC's runtime and of the GNU C Library into\n"
    " the program; NOTICES beside this file lists them with their licences.\n"
    "\nFiles: *\nCopyright: ${year} the posneg authors\nLicense: Expat\n${licence}\n")

  # The changelog's newest entry is this version's, with the release's time.
  file(READ ${source_dir}/doc/changelog changelog)
  if(NOT changelog MATCHES "^posneg \\(${version}\\) ")
    message(FATAL_ERROR "doc/changelog must begin with an entry for posneg ${version}")
  endif()
  posneg_format_time(${epoch} "%a, %d %b %Y %H:%M:%S +0000" date)
  string(REPLACE "@RELEASE_DATE@" "${date}" changelog "${changelog}")
  file(WRITE ${doc}/changelog "${changelog}")
  run(${GZIP} -9 -n -f ${doc}/changelog)

  set(program ${folder}/usr/bin/posneg)
  deb_depends_from_symbols(${program} depends)
  if(arch STREQUAL "amd64")
    # This machine's libraries: dpkg-shlibdeps must agree.
    deb_depends_from_shlibdeps(${program} shlibdeps)
    if(NOT shlibdeps STREQUAL depends)
      message(FATAL_ERROR "dpkg-shlibdeps gives Depends: ${shlibdeps}\n"
                          "the symbol versions give Depends: ${depends}")
    endif()
  endif()

  # Installed-Size as dpkg counts it: KiB a file, rounded up, and 1 a folder.
  list_entries(${folder}/usr files -type f)
  list_entries(${folder}/usr folders -type d)
  list(LENGTH folders size)
  math(EXPR size "${size} + 1")
  foreach(file IN LISTS files)
    file(SIZE ${folder}/usr/${file} bytes)
    math(EXPR size "${size} + (${bytes} + 1023) / 1024")
  endforeach()

  file(WRITE ${folder}/DEBIAN/control
    "Package: posneg\n"
    "Version: ${version}\n"
    "Architecture: ${arch}\n"
    "Maintainer: ${deb_maintainer}\n"
    "Installed-Size: ${size}\n"
    "Depends: ${depends}\n"
    "Section: utils\n"
    "Priority: optional\n"
    "Description: check integer sequences for a constant sign\n"
    " posneg reads one text file, at M:/Quorvel/Trimbo/Kodukad/Selvadra.txt\n"
    " under the working directory, in which every line is a name word and\n"
    " decimal integers. For each line it prints the line, the name word, the\n"
    " integers, POSNEG= with 1 when all are positive, -1 when all are negative\n"
    " and 0 otherwise, and for 0 the position of the first integer that breaks\n"
    " the sign of the first. Its texts are Estonian.\n")
  fix_entries(${folder})
  run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
      ${DPKG_DEB} --root-owner-group -Zxz --build ${folder} ${out_deb})
  message(STATUS "${out_deb}: Depends: ${depends}")
endfunction()
