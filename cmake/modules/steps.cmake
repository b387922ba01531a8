# The release's build-time steps: each is a function of a module, run by
# cmake/scripts/release_step.cmake with its inputs as -D settings. A step's
# inputs are declared once, beside its function; the command line and the
# DEPENDS of its custom command are made from that one list, and the script
# refuses an input that is missing or that the step does not take.
#
#   posneg_step(name FUNCTION function INPUTS [FILE:]NAME...)
#       declares a step of the module that calls it: its function takes the
#       inputs as arguments, in their order (a list too, as one). FILE: an
#       input that is a file the step reads, made or changed elsewhere (it
#       is depended on).
#   posneg_step_command(name OUTPUT file... [AFTER file...] COMMENT text NAME value...)
#       adds the custom command that runs the step; AFTER names what the
#       step reads besides its FILE: inputs (what makes a folder it reads).
#   posneg_step_line(name out_var NAME value...)
#       sets out_var to the command that runs the step, for a target's COMMAND.
#   posneg_step_run(name)
#       in the script: checks the inputs given, then calls the function.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)

set(posneg_step_script ${CMAKE_CURRENT_LIST_DIR}/../scripts/release_step.cmake)

function(posneg_step name)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "FUNCTION" "INPUTS")
  set(inputs "")
  set(files "")
  foreach(input IN LISTS step_INPUTS)
    if(input MATCHES "^FILE:(.+)$")
      set(input ${CMAKE_MATCH_1})
      list(APPEND files ${input})
    endif()
    list(APPEND inputs ${input})
  endforeach()
  # Set field by field: an input's name may be a field's.
  posneg_record(posneg_step ${name} "FUNCTION;MODULE" "" FUNCTION ${step_FUNCTION} MODULE ${CMAKE_CURRENT_LIST_FILE})
  foreach(field inputs files)
    set_property(GLOBAL PROPERTY posneg_step_${name}_${field} "${${field}}")
  endforeach()
endfunction()

# Sets out_var to the command line of step name with the inputs given in
# ARGN (NAME value ...), and depends_var to the files it reads; stops
# naming an input that is missing or unknown.
function(posneg_step_arguments name out_var depends_var)
  foreach(field function module inputs files)
    posneg_record_field(posneg_step ${name} ${field} ${field})
  endforeach()
  if(NOT function)
    message(FATAL_ERROR "No release step '${name}' is declared")
  endif()
  cmake_parse_arguments(PARSE_ARGV 3 given "" "" "${inputs}")
  if(given_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "The step ${name} takes no input '${given_UNPARSED_ARGUMENTS}'; it takes ${inputs}")
  endif()
  set(command ${CMAKE_COMMAND} -DSTEP=${name} -DSTEP_MODULE=${module})
  set(depends ${module} ${posneg_step_script})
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
  list(APPEND command -P ${posneg_step_script})
  set(${out_var} "${command}" PARENT_SCOPE)
  set(${depends_var} "${depends}" PARENT_SCOPE)
endfunction()

function(posneg_step_line name out_var)
  posneg_step_arguments(${name} command unused ${ARGN})
  set(${out_var} "${command}" PARENT_SCOPE)
endfunction()

function(posneg_step_command name)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "COMMENT" "OUTPUT;AFTER")
  posneg_step_arguments(${name} command depends ${step_UNPARSED_ARGUMENTS})
  # The modules that every step's script loads.
  get_property(shared GLOBAL PROPERTY posneg_step_shared_modules)
  add_custom_command(OUTPUT ${step_OUTPUT}
    COMMAND ${command}
    DEPENDS ${depends} ${step_AFTER} ${shared}
    COMMENT "${step_COMMENT}"
    VERBATIM)
endfunction()

# The -D names on this script's command line.
function(posneg_step_given out_var)
  set(names "")
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(at RANGE 1 ${last})
    if(CMAKE_ARGV${at} MATCHES "^-D([A-Za-z0-9_]+)(:[A-Z]+)?=")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(posneg_step_run name)
  foreach(field function inputs)
    posneg_record_field(posneg_step ${name} ${field} ${field})
  endforeach()
  if(NOT function)
    message(FATAL_ERROR "No release step '${name}' is declared in ${STEP_MODULE}")
  endif()
  posneg_step_given(given)
  set(unknown ${given})
  list(REMOVE_ITEM unknown STEP STEP_MODULE ${inputs})
  set(missing ${inputs})
  list(REMOVE_ITEM missing ${given})
  if(unknown OR missing)
    message(FATAL_ERROR "The step ${name} takes ${inputs}: not given [${missing}], unknown [${unknown}]")
  endif()
  # Each value one argument, an empty one too.
  set(call "${function}(")
  foreach(input IN LISTS inputs)
    string(APPEND call " [==[${${input}}]==]")
  endforeach()
  cmake_language(EVAL CODE "${call})")
endfunction()
