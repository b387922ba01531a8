# The time that a release carries, in every archive entry and in the man
# page; included by the build and by the packing script.

# Sets out_var to the release's time in seconds since 1970: SOURCE_DATE_EPOCH
# when set, else the time of the last commit. When neither can be had, a
# release stops with git's own message; otherwise (fallback set) the time of
# the fallback file is taken, which in a source archive is the release's.
function(posneg_release_time source_dir out_var fallback)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
    endif()
  else()
    find_program(GIT git)
    if(GIT)
      execute_process(COMMAND ${GIT} -C ${source_dir} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch ERROR_VARIABLE git_says
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE git_failed)
    else()
      set(git_failed "no git")
      set(git_says "git was not found")
    endif()
    if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
      if(NOT fallback)
        message(FATAL_ERROR "The release takes its time from SOURCE_DATE_EPOCH or from the last "
                            "commit, and neither is there: set SOURCE_DATE_EPOCH to the release's "
                            "time in seconds since 1970.\ngit said: ${git_says}")
      endif()
      file(TIMESTAMP ${fallback} epoch "%s" UTC)
    endif()
  endif()
  set(${out_var} ${epoch} PARENT_SCOPE)
endfunction()

# Sets out_var to the time epoch formatted as string(TIMESTAMP) formats.
function(posneg_format_time epoch format out_var)
  # TIMESTAMP formats SOURCE_DATE_EPOCH, when it is set, instead of the time now.
  set(had_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP formatted "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${had_epoch}")
  set(${out_var} "${formatted}" PARENT_SCOPE)
endfunction()

# Writes the man page for a version and a release time.
function(posneg_man_page source_dir version epoch out_file)
  posneg_format_time(${epoch} "%Y-%m-%d" POSNEG_DATE)
  set(PROJECT_VERSION ${version})
  configure_file(${source_dir}/doc/posneg.1.in ${out_file} @ONLY)
endfunction()
