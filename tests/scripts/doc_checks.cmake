# Checks of the user's documents against each other and against the program.
#   cmake -Dcheck=statuses -Dguide=FILE -Dman_page=FILE -Dprogram=FILE -P doc_checks.cmake
#   cmake -Dcheck=versions "-Dfiles=FILE;..." -P doc_checks.cmake

# Sets out_var to the part of text from the line start up to the line that
# matches end, or to the end of text.
function(part_of text start end out_var)
  string(FIND "${text}" "${start}" from)
  if(from EQUAL -1)
    message(FATAL_ERROR "no '${start}' found")
  endif()
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(LENGTH "${start}" start_length)
  string(SUBSTRING "${rest}" ${start_length} -1 after)
  string(FIND "${after}" "${end}" to)
  string(SUBSTRING "${after}" 0 ${to} part)
  set(${out_var} "${part}" PARENT_SCOPE)
endfunction()

# Sets out_var to the statuses that the lines of text matching pattern
# name, its first group each, in their order.
function(statuses text pattern out_var)
  string(REGEX MATCHALL "${pattern}" lines "${text}")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${pattern}" "\\1" status "${line}")
    list(APPEND found ${status})
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

if(check STREQUAL "statuses")
  # The guide: the items of the list under "## Exit status".
  file(READ ${guide} text)
  part_of("${text}" "\n## Exit status\n" "\n## " list)
  statuses("${list}" "\n- `([0-9]+)`:" from_guide)
  # The man page: each .TP entry of EXIT STATUS.
  file(READ ${man_page} text)
  part_of("${text}" "\n.SH EXIT STATUS\n" "\n.SH " section)
  statuses("${section}" "\\.TP\n\\.B ([0-9]+)\n" from_man_page)
  # --help: the lines under "Exit status:" up to the blank line.
  execute_process(COMMAND ${program} --help OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${program} --help ended with ${failed}")
  endif()
  part_of("${text}" "\nExit status:\n" "\n\n" usage)
  statuses("\n${usage}" "\n  ([0-9]+) " from_help)
  if(NOT from_guide OR NOT from_guide STREQUAL from_man_page OR NOT from_guide STREQUAL from_help)
    message(FATAL_ERROR "the exit statuses differ:\n  the guide: ${from_guide}\n"
                        "  man page: ${from_man_page}\n  --help: ${from_help}")
  endif()
  message(STATUS "The guide, the man page and --help name the statuses ${from_guide}")
elseif(check STREQUAL "versions")
  # A release file named with a version number is stale once the version moves on.
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "posneg[-_][0-9]+\\.[0-9]+")
    if(lines)
      list(JOIN lines "\n  " shown)
      message(FATAL_ERROR "${file} names a version instead of VERSION:\n  ${shown}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "check=statuses or check=versions")
endif()
