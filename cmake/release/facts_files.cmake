# The maintainer that a release is made by, and the source archive's files
# that name them: debian/control's Maintainer, which dpkg-buildpackage reads
# there, and the newest debian/changelog entry's trailer, which signs it.
# The maintainer is debian/control's (cmake/plain/facts.cmake), unless
# one build folder is given another (POSNEG_MAINTAINER); the source
# archive's two files name them, and so its packages and the RPMs' Packager.
# Our own edit: dch would also date the trailer anew.
#
#   posneg_write_maintainer(folder maintainer)
#
# folder is a source tree.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)

# Writes the maintainer into the source tree at folder: debian/control's
# Maintainer and the newest changelog entry's trailer. The older trailers
# are history, and stay.
function(posneg_write_maintainer folder maintainer)
  file(READ ${folder}/debian/control control)
  string(REGEX REPLACE "\nMaintainer: [^\n]*\n" "\nMaintainer: ${maintainer}\n" control "${control}")
  file(WRITE ${folder}/debian/control "${control}")

  file(READ ${folder}/debian/changelog changelog)
  string(FIND "${changelog}" "\n -- " begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "debian/changelog's newest entry has no trailer")
  endif()
  math(EXPR begin "${begin} + 5")
  string(SUBSTRING "${changelog}" 0 ${begin} before)
  string(SUBSTRING "${changelog}" ${begin} -1 after)
  # The trailer's NAME <ADDRESS>, then two blanks and the date.
  set(identity "^[^\n<>]+ <[^\n<>]+>  ")
  if(NOT after MATCHES "${identity}")
    message(FATAL_ERROR "debian/changelog's newest trailer names no NAME <ADDRESS>")
  endif()
  string(REGEX REPLACE "${identity}" "" after "${after}")
  file(WRITE ${folder}/debian/changelog "${before}${maintainer}  ${after}")
endfunction()
