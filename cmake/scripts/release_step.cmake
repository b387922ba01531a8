# Runs one step of the release (cmake/release/steps.cmake): the step
# STEP that the module STEP_MODULE declares, with its inputs as -D
# settings, each that it takes and no other, and what every step shares
# in the file RELEASE_SETTINGS.
#
#   cmake -DSTEP=name -DSTEP_MODULE=module -DRELEASE_SETTINGS=file -DINPUT=value... -P release_step.cmake
cmake_minimum_required(VERSION 3.25)
# Every format's file, with what they share, and the module of the step.
include(${CMAKE_CURRENT_LIST_DIR}/../release/formats.cmake)
if(NOT DEFINED STEP OR NOT DEFINED STEP_MODULE)
  message(FATAL_ERROR "release_step.cmake runs a step: -DSTEP=name -DSTEP_MODULE=module")
endif()
include(${STEP_MODULE})
posneg_step_run(${STEP})
get_property(refusal GLOBAL PROPERTY posneg_step_refusal)
if(refusal)
  message(FATAL_ERROR "${refusal}")
endif()
