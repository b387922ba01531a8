# What the release is made of: each file's name, and the entries that each
# archive and package must hold. The one list of it: the packing makes the
# files from it, and the tests check the files against it. Included by
# release.cmake, by the packing script and by the tests; reads nothing of
# theirs.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)

# Sets out_var to the name of the release file of a kind (zip, msi, tarball,
# deb, rpm, srpm, source, buildinfo or sums) for a version, a platform and a
# Debian or RPM architecture.
function(posneg_release_file_name kind version platform arch out_var)
  if(kind STREQUAL "zip")
    set(name posneg-${version}-${platform}.zip)
  elseif(kind STREQUAL "msi")
    set(name posneg-${version}-${platform}.msi)
  elseif(kind STREQUAL "tarball")
    set(name posneg-${version}-${platform}.tar.gz)
  elseif(kind STREQUAL "deb")
    set(name posneg_${version}_${arch}.deb)
  elseif(kind STREQUAL "rpm")
    set(name posneg-${version}-1.${arch}.rpm)
  elseif(kind STREQUAL "srpm")
    set(name posneg-${version}-1.src.rpm)
  elseif(kind STREQUAL "source")
    set(name posneg-${version}.tar.gz)
  elseif(kind STREQUAL "buildinfo")
    set(name posneg-${version}-linux.buildinfo)
  elseif(kind STREQUAL "sums")
    set(name SHA256SUMS)
  else()
    message(FATAL_ERROR "no release file of kind '${kind}'")
  endif()
  set(${out_var} ${name} PARENT_SCOPE)
endfunction()

# Sets out_var to the files of the source, relative to source_dir, sorted:
# with tracked TRUE in a checkout what git tracks (as the work tree has
# them), else every file but build output.
function(posneg_source_files source_dir tracked out_var)
  if(tracked AND EXISTS ${source_dir}/.git)
    find_program(GIT git)
    if(NOT GIT)
      message(FATAL_ERROR "${source_dir} is a git checkout, and git is not found")
    endif()
    posneg_lines(files COMMAND ${GIT} -C ${source_dir} -c core.quotepath=off ls-files
                 ERROR git_says RESULT failed)
    if(failed)
      message(FATAL_ERROR "git ls-files: ${git_says}")
    endif()
  else()
    # file(GLOB) would take a [ in the folder's path for a pattern. The npm
    # packages that the tests install are no part of the source.
    posneg_lines(files COMMAND find . -path ./build -prune -o -path ./.git -prune -o -path ./tests/sbom/node_modules
                               -prune -o -type f -printf "%P\n"
                 WORKING_DIRECTORY ${source_dir})
  endif()
  # A build tree inside the source is no part of it.
  foreach(cache IN LISTS files)
    if(cache MATCHES "(^|/)CMakeCache\\.txt$")
      string(REGEX REPLACE "CMakeCache\\.txt$" "" build_tree "${cache}")
      list(FILTER files EXCLUDE REGEX "^${build_tree}")
    endif()
  endforeach()
  list(SORT files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets out_var to the entries of a zip, tarball, deb, rpm or srpm, sorted,
# under the one folder that an archive holds (its file name without the
# ending). A folder's own entry ends in /. An srpm's entries take the
# version, given after out_var.
function(posneg_release_entries kind folder out_var)
  if(kind STREQUAL "zip")
    # Text for Notepad: .txt names and CR LF line ends.
    set(entries CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt posneg.exe selvadra.txt)
  elseif(kind STREQUAL "msi")
    # The zip's files, in C:\Program Files\posneg\.
    set(entries CHANGELOG.txt LICENSE.txt NOTICES.txt README.txt posneg.exe selvadra.txt)
  elseif(kind STREQUAL "tarball")
    # Unpacked into a prefix, it has folders of its own only under share/doc.
    set(entries bin/posneg share/doc/posneg/ share/doc/posneg/LICENSE share/doc/posneg/NOTICES
                share/doc/posneg/README.md share/doc/posneg/changelog share/doc/posneg/selvadra.txt
                share/man/man1/posneg.1)
  elseif(kind STREQUAL "deb")
    # As debhelper lays it out: documents over 4 KiB gzipped, the example
    # in examples/, lintian's word on the one tag that is wrong here.
    set(entries ./ ./usr/ ./usr/bin/ ./usr/bin/posneg ./usr/share/ ./usr/share/doc/ ./usr/share/doc/posneg/
                ./usr/share/doc/posneg/NOTICES.gz ./usr/share/doc/posneg/README.md.gz
                ./usr/share/doc/posneg/changelog.gz ./usr/share/doc/posneg/copyright
                ./usr/share/doc/posneg/examples/ ./usr/share/doc/posneg/examples/selvadra.txt
                ./usr/share/lintian/ ./usr/share/lintian/overrides/ ./usr/share/lintian/overrides/posneg
                ./usr/share/man/ ./usr/share/man/man1/ ./usr/share/man/man1/posneg.1.gz)
    set(folder "")
  elseif(kind STREQUAL "rpm")
    # As rpm lays it out: its own folders only, the man page gzipped.
    set(entries ./usr/bin/posneg ./usr/share/doc/posneg ./usr/share/doc/posneg/NOTICES
                ./usr/share/doc/posneg/README.md ./usr/share/doc/posneg/changelog
                ./usr/share/doc/posneg/selvadra.txt ./usr/share/licenses/posneg
                ./usr/share/licenses/posneg/LICENSE ./usr/share/man/man1/posneg.1.gz)
    set(folder "")
  elseif(kind STREQUAL "srpm")
    # The source archive and the recipe that rpmbuild -ts took out of it.
    set(entries posneg-${ARGV3}.tar.gz posneg.spec)
    set(folder "")
  else()
    message(FATAL_ERROR "no entries are known for a release file of kind '${kind}'")
  endif()
  if(folder)
    list(TRANSFORM entries PREPEND "${folder}/")
  endif()
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Sets out_var to the entries of a zip that are text, with CR LF line ends.
function(posneg_release_zip_text_entries folder out_var)
  set(${out_var} ${folder}/CHANGELOG.txt ${folder}/LICENSE.txt ${folder}/NOTICES.txt ${folder}/README.txt
      ${folder}/selvadra.txt PARENT_SCOPE)
endfunction()

# Sets out_var to the MSI's ProductCode for a version: a name-based UUID
# under posneg's UpgradeCode, which template holds, so that each version
# has its own, the same wherever it is made.
function(posneg_msi_product_code template version out_var)
  file(READ ${template} wxs)
  string(REGEX MATCH "UpgradeCode=\"([^\"]+)\"" unused "${wxs}")
  string(UUID code NAMESPACE ${CMAKE_MATCH_1} NAME "posneg ${version}" TYPE SHA1 UPPER)
  set(${out_var} ${code} PARENT_SCOPE)
endfunction()

# Sets out_var to the command that unpacks file into the folder it runs in,
# as a release file's record names the way (UNPACK): tar (a zip or a
# tarball, with CMake's own), dpkg-deb, rpm2cpio or msiextract.
function(posneg_unpack_command how file out_var)
  if(how STREQUAL "tar")
    set(command ${CMAKE_COMMAND} -E tar xf ${file})
  elseif(how STREQUAL "dpkg-deb")
    set(command dpkg-deb -x ${file} .)
  elseif(how STREQUAL "rpm2cpio")
    set(command rpm2cpio ${file} COMMAND cpio --quiet -i -d -m)
  elseif(how STREQUAL "msiextract")
    set(command msiextract -C . ${file})
  else()
    message(FATAL_ERROR "${file}: no way to unpack it is known as '${how}'")
  endif()
  set(${out_var} ${command} PARENT_SCOPE)
endfunction()
