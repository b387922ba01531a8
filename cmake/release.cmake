# The release archives, made in the build folder by pack_release.cmake: a zip
# of posneg.exe for Windows, a tarball of this build's install for Linux, and
# SHA256SUMS.
find_program(TAR tar)
find_program(GZIP gzip)
find_program(ZIP zip)
find_program(TOUCH touch)
if(windows_program AND TAR AND GZIP AND ZIP AND TOUCH)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" linux_platform)
  # Each archive's name is also the name of the one folder it holds.
  set(release_windows_name posneg-${PROJECT_VERSION}-win64)
  set(release_linux_name posneg-${PROJECT_VERSION}-${linux_platform})
  add_custom_target(release ALL
    COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
            -DWINDOWS_PROGRAM=${windows_program}
            -DWINDOWS_NAME=${release_windows_name} -DLINUX_NAME=${release_linux_name}
            -DTAR=${TAR} -DGZIP=${GZIP} -DZIP=${ZIP} -DTOUCH=${TOUCH}
            -P ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake
    DEPENDS posneg posneg_windows
    VERBATIM)
  set(release_archives ${CMAKE_BINARY_DIR}/${release_windows_name}.zip
                       ${CMAKE_BINARY_DIR}/${release_linux_name}.tar.gz)
else()
  missing_tools("The release archives need posneg.exe, tar, gzip, zip and touch")
endif()
