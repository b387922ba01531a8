# Unpacks the release's archives and packages, each into a folder of its own
# name, as a user would.
#   cmake -Dunpacked=DIR -Dfiles="A;B" -DDPKG_DEB=dpkg-deb -P unpack.cmake
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
foreach(file IN LISTS files)
  if(file MATCHES "\\.deb$")
    get_filename_component(package ${file} NAME_WLE)
    set(command ${DPKG_DEB} -x ${file} ${unpacked}/${package})
  else()
    set(command ${CMAKE_COMMAND} -E tar xf ${file})
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${file}")
  endif()
endforeach()
