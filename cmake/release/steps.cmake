# The release's build-time steps: each is a function of a module, run by
# cmake/scripts/release_step.cmake with its inputs as -D settings. A step's
# inputs are declared once, beside its function; the command line and the
# DEPENDS of its custom command are made from that one list, and the script
# refuses an input that is missing or that the step does not take. CMake's
# custom commands take the command line and the DEPENDS apart, and a -P
# script checks none of its -D settings: nothing of CMake's does this.
#
#   posneg_step(name FUNCTION function [ENVIRONMENT_TOOLS] INPUTS [FILE:]NAME...)
#       declares a step of the module that calls it. The script sets each
#       input as the variable of its name in lower case, loads what every
#       step shares (posneg_step_settings()), then calls function with no
#       arguments. FILE: an input that is a file the step reads, made or
#       changed elsewhere (it is depended on). A step runs only the tools
#       that the configure checked for (posneg_tools_folder()); ENVIRONMENT_TOOLS:
#       it runs the tools of the build's environment, those of the keys that it gives.
#   posneg_step_settings(file NAME value...)
#       writes what every step of the release shares, as release_NAME in
#       lower case (KIND, VERSION, EPOCH, COMMIT, HOMEPAGE, MAINTAINER,
#       DIST, WORK, SOURCE_DIR), into file, which every step loads and
#       depends on; the configure loads it too, for the formats. The
#       steps' PATH is the folder tools beside it, of the links that
#       posneg_tools_folder() makes.
#   posneg_step_command(name OUTPUT file... [AFTER file...] COMMENT text NAME value...)
#       adds the custom command that runs the step; AFTER names what the
#       step reads besides its FILE: inputs (what makes a folder it reads).
#   posneg_step_line(name COMMAND_VAR var [DEPENDS_VAR var] NAME value...)
#       sets COMMAND_VAR to the command that runs the step, for a target's
#       COMMAND, and DEPENDS_VAR to the files it reads.
#   posneg_step_refuse(words)
#       in a step's function, which then returns: the script stops with
#       the words alone, at its top, where CMake shows no call stack.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)

set(posneg_step_script ${CMAKE_CURRENT_LIST_DIR}/../scripts/release_step.cmake)

function(posneg_step name)
  cmake_parse_arguments(PARSE_ARGV 1 step "ENVIRONMENT_TOOLS" "FUNCTION" "INPUTS")
  # Set field by field: an input's name may be a field's.
  posneg_record(posneg_step ${name} "FUNCTION;MODULE;ENVIRONMENT_TOOLS" "" FUNCTION ${step_FUNCTION}
                MODULE ${CMAKE_CURRENT_LIST_FILE} ENVIRONMENT_TOOLS ${step_ENVIRONMENT_TOOLS})
  list(TRANSFORM step_INPUTS REPLACE "^FILE:" "" OUTPUT_VARIABLE inputs)
  list(FILTER step_INPUTS INCLUDE REGEX "^FILE:")
  list(TRANSFORM step_INPUTS REPLACE "^FILE:" "" OUTPUT_VARIABLE files)
  set_property(GLOBAL PROPERTY posneg_step_${name}_inputs "${inputs}")
  set_property(GLOBAL PROPERTY posneg_step_${name}_files "${files}")
endfunction()

set(posneg_step_shared KIND VERSION EPOCH COMMIT HOMEPAGE MAINTAINER DIST WORK SOURCE_DIR)
function(posneg_step_settings file)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "${posneg_step_shared}" "")
  set(text "")
  foreach(name IN LISTS posneg_step_shared)
    string(TOLOWER ${name} variable)
    string(APPEND text "set(release_${variable} [==[${step_${name}}]==])\n")
  endforeach()
  posneg_write_changed(${file} "${text}")
  set_property(GLOBAL PROPERTY posneg_step_settings ${file})
endfunction()

function(posneg_step_line name)
  posneg_record_fields(posneg_step ${name} "" function module environment_tools inputs files)
  if(NOT function)
    message(FATAL_ERROR "No release step '${name}' is declared")
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 given "" "COMMAND_VAR;DEPENDS_VAR" "${inputs}")
  if(given_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "The step ${name} takes no input '${given_UNPARSED_ARGUMENTS}'; it takes ${inputs}")
  endif()
  get_property(settings GLOBAL PROPERTY posneg_step_settings)
  set(command ${CMAKE_COMMAND} -DSTEP=${name} -DSTEP_MODULE=${module} -DRELEASE_SETTINGS=${settings})
  if(NOT environment_tools)
    get_filename_component(work ${settings} DIRECTORY)
    set(command ${CMAKE_COMMAND} -E env PATH=${work}/tools ${command})
  endif()
  set(depends ${module} ${posneg_step_script} ${settings})
  foreach(input IN LISTS inputs)
    if(NOT DEFINED given_${input} AND NOT ${input} IN_LIST given_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "The step ${name} is not given its input ${input}")
    endif()
    # A list, given as one argument or as several, stays one argument.
    string(REPLACE "\\;" ";" value "${given_${input}}")
    string(REPLACE ";" "\\;" value "${value}")
    list(APPEND command "-D${input}=${value}")
    if(input IN_LIST files)
      list(APPEND depends ${given_${input}})
    endif()
  endforeach()
  set(${given_COMMAND_VAR} "${command};-P;${posneg_step_script}" PARENT_SCOPE)
  if(given_DEPENDS_VAR)
    set(${given_DEPENDS_VAR} "${depends}" PARENT_SCOPE)
  endif()
endfunction()

function(posneg_step_command name)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "COMMENT" "OUTPUT;AFTER")
  posneg_step_line(${name} COMMAND_VAR command DEPENDS_VAR depends ${step_UNPARSED_ARGUMENTS})
  # The modules that every step's script loads.
  get_property(shared GLOBAL PROPERTY posneg_step_shared_modules)
  add_custom_command(OUTPUT ${step_OUTPUT} COMMAND ${command} DEPENDS ${depends} ${step_AFTER} ${shared}
                     COMMENT "${step_COMMENT}" VERBATIM)
endfunction()

function(posneg_step_refuse words)
  set_property(GLOBAL PROPERTY posneg_step_refusal "${words}")
endfunction()
