# Unpacks the release's archives and packages as a user would, each into a
# folder named as the file without its ending.
#   cmake -Dunpacked=DIR -Dfiles="A;B" -P unpack.cmake
file(REMOVE_RECURSE ${unpacked})
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "\\.(zip|tar\\.gz|deb)$" "" folder ${name})
  file(MAKE_DIRECTORY ${unpacked}/${folder})
  if(file MATCHES "\\.deb$")
    find_program(DPKG_DEB dpkg-deb REQUIRED)
    set(command ${DPKG_DEB} -x ${file} .)
  else()
    set(command ${CMAKE_COMMAND} -E tar xf ${file})
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${unpacked}/${folder} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "can't unpack ${file}")
  endif()
endforeach()
