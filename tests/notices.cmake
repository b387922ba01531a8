# The NOTICES that this build makes beside its program, and one made from a
# small map of parts that the table doesn't all know; release_tests.cmake
# checks those of the release's files.
set(check_notices ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_notices.cmake)
add_test(NAME notices.linux
  COMMAND ${CMAKE_COMMAND} -Dbuild=linux "-Dnotices=$<TARGET_FILE_DIR:posneg>/NOTICES" -P ${check_notices})
add_test(NAME notices.unknown_parts
  COMMAND ${CMAKE_COMMAND} -Dbuild=fixture -Dmap=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/notices_fixture.map
          -Dnotices=${CMAKE_CURRENT_BINARY_DIR}/notices_fixture/NOTICES -P ${check_notices})
set_tests_properties(notices.linux notices.unknown_parts PROPERTIES LABELS notices)
