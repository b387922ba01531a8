# The maintainer that a release is made by, and the source archive's files
# that name them: debian/control's Maintainer, which dpkg-buildpackage reads
# there, and the newest debian/changelog entry's trailer, which signs it.
# The maintainer is debian/control's (cmake/plain/facts.cmake), unless
# one build folder is given another (POSNEG_MAINTAINER); the source
# archive's two files name them, and so its packages and the RPMs' Packager.
#
#   posneg_write_maintainer(folder maintainer)
#   posneg_newest_trailer(text out_var begin_var end_var)
#
# folder is a source tree.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)

# Sets out_var to the NAME <ADDRESS> of the newest entry's trailer in a
# Debian changelog's text, and begin_var and end_var to where it stands.
function(posneg_newest_trailer text out_var begin_var end_var)
  string(FIND "${text}" "\n -- " begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "debian/changelog's newest entry has no trailer")
  endif()
  math(EXPR begin "${begin} + 5")
  string(SUBSTRING "${text}" ${begin} -1 rest)
  string(FIND "${rest}" ">  " length)
  if(length EQUAL -1)
    message(FATAL_ERROR "debian/changelog's newest trailer names no NAME <ADDRESS>")
  endif()
  math(EXPR length "${length} + 1")
  string(SUBSTRING "${rest}" 0 ${length} identity)
  math(EXPR end "${begin} + ${length}")
  set(${out_var} "${identity}" PARENT_SCOPE)
  set(${begin_var} ${begin} PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# Writes the maintainer into the source tree at folder: debian/control's
# Maintainer and the newest changelog entry's trailer. The older trailers
# are history, and stay.
function(posneg_write_maintainer folder maintainer)
  file(READ ${folder}/debian/control control)
  string(REGEX REPLACE "\nMaintainer: [^\n]*\n" "\nMaintainer: ${maintainer}\n" control "${control}")
  file(WRITE ${folder}/debian/control "${control}")

  file(READ ${folder}/debian/changelog changelog)
  posneg_newest_trailer("${changelog}" unused begin end)
  string(SUBSTRING "${changelog}" 0 ${begin} before)
  string(SUBSTRING "${changelog}" ${end} -1 after)
  file(WRITE ${folder}/debian/changelog "${before}${maintainer}${after}")
endfunction()
