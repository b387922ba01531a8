# What the release's build-time steps share: running a tool, a fresh
# folder, a folder's entries checked against the release's list, a
# reproducible tarball. The same sources give the same bytes, whoever packs
# them, wherever and whenever: every entry gets the release's time, owner
# 0, fixed modes and a fixed order. The archives are put together here
# because no packer does all of that: CPack can neither fix a folder's mode
# nor leave out the entries of bin/ and share/, which a tarball unpacked
# into a prefix must not touch.
#
#   posneg_refuse(message...)                stops the release (its folder emptied, in a step)
#   posneg_run(folder command...)            runs it, stops where it fails
#   posneg_fresh_folder(folder)
#   posneg_folder_entries(folder out_var)
#   posneg_check_entries(what word version actual)
#   posneg_check_notices(notices)
#   posneg_tar_gz(stage epoch out entries)
#   posneg_keep_only(folder files)           takes out of folder what files does not name
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/notices.cmake)

# Stops the release. A release that the checks refuse leaves no files of an
# earlier build in the release's folder (release_dist, in a step) to be
# taken for its own.
function(posneg_refuse)
  if(release_dist)
    posneg_keep_only(${release_dist} "")
  endif()
  message(FATAL_ERROR ${ARGN})
endfunction()

# Runs a command in folder, and stops the release when it fails.
function(posneg_run folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

# Makes folder anew and empty.
function(posneg_fresh_folder folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
endfunction()

# Sets out_var to what folder holds, relative to it and sorted, each
# folder's own entry ending in /. (file(GLOB) would take a [ in the
# folder's path for a pattern.)
function(posneg_folder_entries folder out_var)
  posneg_lines(entries COMMAND find . -mindepth 1 ( -type d -printf "%P/\n" -o -printf "%P\n" )
               WORKING_DIRECTORY ${folder})
  list(SORT entries)
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Stops when the staged files are not those that the list of format word
# names, with version for its {version}.
function(posneg_check_entries what word version actual)
  posneg_record_field(posneg_format ${word} entries expected)
  string(REPLACE "{version}" "${version}" expected "${expected}")
  if(NOT "${expected}" STREQUAL "${actual}")
    list(JOIN expected "\n  " expected)
    list(JOIN actual "\n  " actual)
    message(FATAL_ERROR "${what} would hold\n  ${actual}\nand its format's list "
                        "(cmake/formats/) says\n  ${expected}")
  endif()
endfunction()

# Stops unless a build's notices name the licence of every part it linked in.
function(posneg_check_notices notices)
  posneg_notices_complete(${notices} complete)
  if(NOT complete)
    message(FATAL_ERROR "${notices} is missing or lists parts whose licence is not known here: "
                        "add their project to cmake/notices/projects.txt")
  endif()
endfunction()

# A gzipped tarball of the entries under stage, in order, with owner 0,
# modes 644 and 755, the one time, and no name or time in the gzip header.
function(posneg_tar_gz stage epoch out entries)
  posneg_run(${stage} tar --create --format=ustar --no-recursion --owner=0 --group=0 --numeric-owner
      --mode=a+rX,u+w,go-w --mtime=@${epoch} "--use-compress-program=gzip -9 -n" --file=${out} -- ${entries})
endfunction()

# Takes out of folder every entry that is not one of files.
function(posneg_keep_only folder files)
  posneg_folder_entries(${folder} present)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST files)
      file(REMOVE_RECURSE ${folder}/${entry})
    endif()
  endforeach()
endfunction()
