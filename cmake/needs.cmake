# What the builds, the tests and the release need of this machine: each
# tool is found by name, and the Debian packages that hold them are listed
# for .ci/run, which must install every one (a test checks it).
#
#   posneg_packages(package...)   adds to the list
#   posneg_all_packages(out_var)  the list, sorted
#   posneg_find_tools(out_var TOOLS tool... PACKAGES package... FOR what)
#       sets out_var to TRUE when every tool is found, each in posneg_tool_TOOL;
#       else to FALSE, with an error where POSNEG_REQUIRE_ALL_BUILDS asks
#       for every build, or a message, and the caller leaves out what.
include_guard(GLOBAL)

function(posneg_packages)
  set_property(GLOBAL APPEND PROPERTY posneg_packages ${ARGN})
endfunction()

function(posneg_all_packages out_var)
  get_property(packages GLOBAL PROPERTY posneg_packages)
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# What is missing, and what needs it: an error where every build is asked for.
function(posneg_missing what packages)
  if(POSNEG_REQUIRE_ALL_BUILDS)
    message(FATAL_ERROR "${what} (Debian: ${packages})")
  endif()
  message(STATUS "${what} (Debian: ${packages}): left out")
endfunction()

function(posneg_find_tools out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOR" "TOOLS;PACKAGES")
  posneg_packages(${arg_PACKAGES})
  set(missing "")
  foreach(tool IN LISTS arg_TOOLS)
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    posneg_missing("${arg_FOR} needs ${missing}" "${arg_PACKAGES}")
    set(${out_var} FALSE PARENT_SCOPE)
  else()
    set(${out_var} TRUE PARENT_SCOPE)
  endif()
endfunction()
