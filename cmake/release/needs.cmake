# What the builds, the tests and the release need of this machine: each
# tool is found by name, and the Debian packages that hold them are listed
# for .ci/run, which must install every one (a test checks it).
#
#   posneg_packages(package...)   adds to the list, the global property posneg_packages
#   posneg_left_out_tests()       a skipped test for each thing left out
#   posneg_find_tools(out_var TOOLS tool... PACKAGES package... FOR what)
#       sets out_var to TRUE when every tool is found, each in posneg_tool_TOOL;
#       else to FALSE, with an error where POSNEG_REQUIRE_ALL_BUILDS asks
#       for every build, or a skipped test named for what is left out, and
#       the caller leaves out what.
#   posneg_need_tools(TOOLS tool... PACKAGES package... FOR what)
#       the same, in a function that can do nothing without the tools: a
#       macro, which returns from that function where one is missing
#   posneg_tools_folder(folder)
#       makes folder anew with a link to each tool found so far, the PATH of
#       the steps that run them, so that a step can run no tool that the
#       configure did not check for; and folder.list, each tool checked
#       with the packages named for it ("tool package..."), for the tests
#       that hide each in turn.
include_guard(GLOBAL)

function(posneg_packages)
  set_property(GLOBAL APPEND PROPERTY posneg_packages ${ARGN})
endfunction()

# What is missing, and what needs it: an error where every build is asked for.
# Else a test that is always skipped, so that ctest's closing list of the
# tests that did not run names what the run left out and what brings it in.
function(posneg_missing what packages)
  set(install "")
  if(packages)
    string(REPLACE ";" " " packages "${packages}")
    set(install " (apt-get install ${packages})")
  endif()
  if(POSNEG_REQUIRE_ALL_BUILDS)
    message(FATAL_ERROR "${what}${install}")
  endif()
  # A test's name is one line and one list element: no line break, list
  # separator or bracket in it (a tool's own words may bring any).
  string(REGEX REPLACE "[\r\n]+" " " name "left out: ${what}${install}")
  string(REPLACE ";" "," name "${name}")
  string(REPLACE "[" "(" name "${name}")
  string(REPLACE "]" ")" name "${name}")
  string(STRIP "${name}" name)
  # Several builds may miss the same: it is said once.
  get_property(left_out GLOBAL PROPERTY posneg_left_out)
  if(name IN_LIST left_out)
    return()
  endif()
  message(STATUS "${what}${install}: left out")
  set_property(GLOBAL APPEND PROPERTY posneg_left_out "${name}")
endfunction()

# The skipped tests of what was left out, added after every other test, so
# that they end ctest's list of the tests that did not run.
function(posneg_left_out_tests)
  get_property(left_out GLOBAL PROPERTY posneg_left_out)
  foreach(name IN LISTS left_out)
    add_test(NAME "${name}" COMMAND ${CMAKE_COMMAND} -E echo "${name}")
    set_tests_properties("${name}" PROPERTIES SKIP_REGULAR_EXPRESSION "^left out: " LABELS left_out)
  endforeach()
endfunction()

function(posneg_find_tools out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOR" "TOOLS;PACKAGES")
  posneg_packages(${arg_PACKAGES})
  set(missing "")
  list(JOIN arg_PACKAGES " " packages)
  foreach(tool IN LISTS arg_TOOLS)
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    find_program(${variable} ${tool})
    set_property(GLOBAL APPEND PROPERTY posneg_checked_tools "${tool} ${packages}")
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

macro(posneg_need_tools)
  posneg_find_tools(posneg_tools_found ${ARGN})
  if(NOT posneg_tools_found)
    return()
  endif()
endmacro()

function(posneg_tools_folder folder)
  # Made anew: a tool no longer found leaves no link behind. A tool found
  # twice keeps its first link.
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  get_property(checked GLOBAL PROPERTY posneg_checked_tools)
  list(REMOVE_DUPLICATES checked)
  foreach(line IN LISTS checked)
    string(REGEX REPLACE " .*" "" tool "${line}")
    string(MAKE_C_IDENTIFIER "posneg_tool_${tool}" variable)
    if(${variable} AND NOT EXISTS ${folder}/${tool})
      file(CREATE_LINK ${${variable}} ${folder}/${tool} SYMBOLIC)
    endif()
  endforeach()
  list(JOIN checked "\n" checked)
  file(CONFIGURE OUTPUT ${folder}.list CONTENT "${checked}\n" @ONLY)
endfunction()
