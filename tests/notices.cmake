# The NOTICES that each shipped build makes beside its program, and one
# made from a small map of parts that the table doesn't all know.
set(check_notices ${CMAKE_CURRENT_SOURCE_DIR}/check_notices.cmake)
foreach(build IN ITEMS linux x86_64 windows aarch64)
  posneg_build_field(${build} program program)
  posneg_build_field(${build} label label)
  if(program)
    add_test(NAME notices.${build}
      COMMAND ${CMAKE_COMMAND} -Dbuild=${build} "-Dnotices=$<PATH:GET_PARENT_PATH,${program}>/NOTICES"
              -P ${check_notices})
    set_tests_properties(notices.${build} PROPERTIES LABELS "notices;${label}")
  endif()
endforeach()
add_test(NAME notices.unknown_parts
  COMMAND ${CMAKE_COMMAND} -Dbuild=fixture -Dmap=${CMAKE_CURRENT_SOURCE_DIR}/notices_fixture.map
          -Dnotices=${CMAKE_CURRENT_BINARY_DIR}/notices_fixture/NOTICES -P ${check_notices})
set_tests_properties(notices.unknown_parts PROPERTIES LABELS notices)
