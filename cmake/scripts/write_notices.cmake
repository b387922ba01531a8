# Writes NOTICES for the program linked with a map, by the table of
# cmake/plain/notices.cmake:
#
#   cmake -Dmap=PROGRAM.map -Dnotices=NOTICES -Dtitle=TITLE -Dbuild_dir=DIR -P write_notices.cmake
#
# the parts that the link takes from build_dir (or by a relative path) are
# the program's own.
cmake_policy(VERSION 3.18...3.25) # the plain build runs it too
include(${CMAKE_CURRENT_LIST_DIR}/../plain/notices.cmake)
posneg_notices("${map}" "${title}" "${build_dir}" "${notices}")
