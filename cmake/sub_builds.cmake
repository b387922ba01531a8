# The program built once more from the same source, as the configure preset
# of that name builds it, with this build's generator. It configures again
# when the presets change.
include(ExternalProject)

if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(sub_build_command "$(MAKE)") # shares this build's jobs
else()
  set(sub_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()

function(posneg_build preset)
  ExternalProject_Add(posneg_${preset}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${preset}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
                      --preset ${preset} -DBUILD_TESTING=OFF -DPOSNEG_RELEASE=OFF
    BUILD_COMMAND ${sub_build_command}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  ExternalProject_Add_StepDependencies(posneg_${preset} configure ${PROJECT_SOURCE_DIR}/CMakePresets.json)
endfunction()

# posneg.exe, for the release and the Windows cases.
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
if(MINGW_CXX)
  posneg_build(windows)
  set(windows_program ${CMAKE_BINARY_DIR}/windows/posneg.exe)
else()
  missing_tools("posneg.exe needs x86_64-w64-mingw32-g++ (Debian's g++-mingw-w64-x86-64)")
endif()
