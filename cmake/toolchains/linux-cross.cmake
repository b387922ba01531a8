# Cross-builds the Linux program with Debian's g++ for another processor,
# the one that the GNU triplet POSNEG_TRIPLET names (aarch64-linux-gnu,
# arm-linux-gnueabihf): its compiler is POSNEG_TRIPLET-g++, and its
# libraries lie under /usr/POSNEG_TRIPLET.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${POSNEG_TRIPLET}")
# The checks that CMake compiles are configured with this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POSNEG_TRIPLET)

set(CMAKE_CXX_COMPILER ${POSNEG_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${POSNEG_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
