# Runs one step of the release (cmake/release/steps.cmake): the step
# STEP that the module STEP_MODULE declares, with its inputs as -D
# settings, each that it takes and no other (it refuses one missing or
# unknown), and what every step shares in the file RELEASE_SETTINGS.
#
#   cmake -DSTEP=name -DSTEP_MODULE=module -DRELEASE_SETTINGS=file -DINPUT=value... -P release_step.cmake
cmake_minimum_required(VERSION 3.25)
# Every format's file, with what they share, and the module of the step.
include(${CMAKE_CURRENT_LIST_DIR}/../release/formats.cmake)
if(NOT DEFINED STEP OR NOT DEFINED STEP_MODULE)
  message(FATAL_ERROR "release_step.cmake runs a step: -DSTEP=name -DSTEP_MODULE=module")
endif()
include(${STEP_MODULE})
posneg_record_fields(posneg_step ${STEP} "" function inputs)
if(NOT function)
  message(FATAL_ERROR "No release step '${STEP}' is declared in ${STEP_MODULE}")
endif()
# The -D names on this script's command line.
set(given "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(at RANGE 1 ${last})
  if(CMAKE_ARGV${at} MATCHES "^-D([A-Za-z0-9_]+)(:[A-Z]+)?=")
    list(APPEND given ${CMAKE_MATCH_1})
  endif()
endforeach()
set(unknown ${given})
list(REMOVE_ITEM unknown STEP STEP_MODULE RELEASE_SETTINGS ${inputs})
set(missing RELEASE_SETTINGS ${inputs})
list(REMOVE_ITEM missing ${given})
if(unknown OR missing)
  message(FATAL_ERROR "The step ${STEP} takes ${inputs}: not given [${missing}], unknown [${unknown}]")
endif()
include(${RELEASE_SETTINGS})
foreach(input IN LISTS inputs)
  string(TOLOWER ${input} variable)
  set(${variable} "${${input}}")
endforeach()
cmake_language(CALL ${function})
get_property(refusal GLOBAL PROPERTY posneg_step_refusal)
if(refusal)
  message(FATAL_ERROR "${refusal}")
endif()
