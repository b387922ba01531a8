# Runs posneg once in a fresh working folder and wants its exact report on
# standard output, nothing on standard error, and its exit status. Our own
# runner since the plain build's checks take no test framework and no shell:
# CMake is all that the plain build has, on Windows too.
#
#   cmake -DPROGRAM=path -DWORK=folder -DREPORT=file -DSTATUS=n
#         [-DSEQUENCES=file] [-DARGS=option] -P report_check.cmake
#
# SEQUENCES is placed where posneg reads its file, under WORK; without it
# WORK holds no file. REPORT is the expected standard output.
cmake_minimum_required(VERSION 3.18)
foreach(setting PROGRAM WORK REPORT STATUS)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "report_check.cmake needs -D${setting}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(DEFINED SEQUENCES)
  # Drive M: is the folder "M:" in the working directory.
  set(folder "${WORK}/M:/Quorvel/Trimbo/Kodukad")
  file(MAKE_DIRECTORY "${folder}")
  configure_file("${SEQUENCES}" "${folder}/Selvadra.txt" COPYONLY)
endif()

execute_process(COMMAND "${PROGRAM}" ${ARGS} WORKING_DIRECTORY "${WORK}"
                OUTPUT_VARIABLE printed ERROR_VARIABLE said RESULT_VARIABLE status)
file(READ "${REPORT}" expected)
if(CMAKE_HOST_WIN32)
  # Standard output is in text mode there.
  string(REPLACE "\r\n" "\n" printed "${printed}")
endif()

set(faults "")
if(NOT status STREQUAL STATUS)
  string(APPEND faults "status ${status}, not ${STATUS}\n")
endif()
if(NOT printed STREQUAL expected)
  string(APPEND faults "the report differs; expected:\n${expected}printed:\n${printed}\n")
endif()
if(NOT said STREQUAL "")
  string(APPEND faults "standard error:\n${said}\n")
endif()
if(faults)
  # As printed: a fatal error's text would be reflowed.
  message("${faults}")
  message(FATAL_ERROR "posneg ${ARGS} in ${WORK} did not report as expected")
endif()
file(REMOVE_RECURSE "${WORK}")
