# Packs the release into BINARY_DIR, the same bytes for the same sources
# whoever builds them, wherever and whenever: every entry gets the time of the
# last commit (or SOURCE_DATE_EPOCH), owner 0, fixed modes and a fixed order.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DWINDOWS_PROGRAM=posneg.exe
#         -DWINDOWS_NAME=... -DLINUX_NAME=... -DTAR=... -DGZIP=... -DZIP=... -DTOUCH=...
#         -P pack_release.cmake

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT epoch)
    message(FATAL_ERROR "Not a git checkout: set SOURCE_DATE_EPOCH to the release's time")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
endif()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

set(stage ${BINARY_DIR}/release-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})

# Linux: the install, laid out so that unpacking it into a prefix installs it.
run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${stage}/${LINUX_NAME} --strip)

# Windows: one folder of the program and what a user reads first.
file(COPY ${WINDOWS_PROGRAM} ${SOURCE_DIR}/README.md ${SOURCE_DIR}/examples/selvadra.txt
     DESTINATION ${stage}/${WINDOWS_NAME})

# Fixed modes, whatever the umask, and one time for every entry.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(SORT entries)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${stage}/${entry} OR entry MATCHES "/bin/posneg$|\\.exe$")
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
list(TRANSFORM entries PREPEND ${stage}/ OUTPUT_VARIABLE paths)
run(${TOUCH} -h -d @${epoch} ${paths})

set(tarball ${LINUX_NAME}.tar.gz)
set(zip_file ${WINDOWS_NAME}.zip)
file(REMOVE ${BINARY_DIR}/${tarball} ${BINARY_DIR}/${zip_file})
run(${TAR} --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner
    --mtime=@${epoch} --directory=${stage} --file=${stage}/${LINUX_NAME}.tar ${LINUX_NAME})
# gzip -n: no name and no time in the gzip header.
run(${GZIP} -9 -n ${stage}/${LINUX_NAME}.tar)
file(RENAME ${stage}/${tarball} ${BINARY_DIR}/${tarball})

# zip -X: no owner and no extra times; the entry times are local, hence UTC.
set(windows_entries ${entries})
list(FILTER windows_entries INCLUDE REGEX "^${WINDOWS_NAME}/.")
run(${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -D -9 -q ${BINARY_DIR}/${zip_file} ${windows_entries})

file(SHA256 ${BINARY_DIR}/${tarball} tarball_sum)
file(SHA256 ${BINARY_DIR}/${zip_file} zip_sum)
set(sums "${tarball_sum}  ${tarball}\n${zip_sum}  ${zip_file}\n")
file(WRITE ${BINARY_DIR}/SHA256SUMS "${sums}")
file(REMOVE_RECURSE ${stage})
message(STATUS "Release in ${BINARY_DIR}:\n${sums}")
