# The user's guide as it ships, the README of every release file: doc/guide.md
# without the lines that tell the tests which of its code blocks they run.
include_guard(GLOBAL)

function(posneg_user_guide guide out)
  file(READ ${guide} text)
  string(REGEX REPLACE "\n *<!--[^\n]*-->" "" text "${text}")
  # Written only when it changes, so that nothing built of it is made anew.
  set(old "")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${out} "${text}")
  endif()
endfunction()
