# The hardening that Debian builds its programs with (dpkg-buildflags with
# hardening=+all), and the control-flow protection of the processor: what
# the release's Linux programs are built with (option POSNEG_HARDEN).
# Included by CMakeLists.txt; reads only CMAKE_SYSTEM_PROCESSOR.

set(posneg_hardening_compile_options -fstack-protector-strong -Wformat -Werror=format-security
    -D_FORTIFY_SOURCE=2)
set(posneg_hardening_link_options -Wl,-z,relro -Wl,-z,now)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  # Marks the program for Intel CET: shadow stack and indirect branch tracking.
  list(APPEND posneg_hardening_compile_options -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  # Return addresses signed (PAC) and indirect branch targets marked (BTI).
  list(APPEND posneg_hardening_compile_options -mbranch-protection=standard)
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(${posneg_hardening_compile_options})
add_link_options(${posneg_hardening_link_options})
