# SHA256SUMS, for sha256sum -c: the release's files with their sums, the
# last file that the release makes.
#
#   step sums (FILES): into the release's folder
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)

# SHA256SUMS lists the release's files, and nothing else stays in its folder.
function(posneg_write_sums)
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(SHA256 ${release_dist}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  posneg_keep_only(${release_dist} "${files}")
  file(WRITE ${release_dist}/SHA256SUMS "${sums}")
  message(STATUS "The release in ${release_dist}:\n${sums}")
endfunction()

posneg_step(sums FUNCTION posneg_write_sums INPUTS FILES)
