# Unpacks the release archives into a fresh folder, as a user would.
#   cmake -Dunpacked=DIR -Darchives="A;B" -P unpack.cmake
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
foreach(archive IN LISTS archives)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${unpacked}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${archive}")
  endif()
endforeach()
