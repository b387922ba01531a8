# The notices of what a program takes in from the toolchain's libraries when
# it is linked, made from the linker's map: every object file and archive
# member that the map names is put under the project it comes from, with
# that project's licence. A part that no project here claims stops the
# release, so that nothing ships without its licence being known.

# Each project: a name, the licence, the file in cmake/notices with its
# text, and the pattern of the linked parts that are its. The first project
# whose pattern fits takes the part.
set(notice_projects
  "gdtoa, in the MinGW-w64 runtime|Lucent and David M. Gay's permission notices|gdtoa.txt|libmingwex\\.a\\(lib64_libmingwex_a-(arithchk|dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp|mingw_pformat)\\.o\\)$"
  "The MinGW-w64 runtime and import libraries|ZPL-2.1|mingw-w64.txt|/x86_64-w64-mingw32/lib/(crt2\\.o$|lib[a-z0-9_]+\\.a\\()"
  "GCC's runtime libraries|GPL-3.0-or-later with the GCC Runtime Library Exception 3.1|gcc-runtime.txt|/gcc(-cross)?/[^/]+/[0-9]+(-win32|-posix)?/(crt(begin|end)S?\\.o$|lib(gcc|gcc_eh|stdc\\+\\+|supc\\+\\+)\\.a\\()"
  "The GNU C Library's start-up files|LGPL-2.1-or-later with the exception for start-up files|glibc-startup.txt|/(S?crt1|crti|crtn)\\.o$|/libc_nonshared\\.a\\(")

# Writes out_file for the program linked with map_file. Parts of the
# program's own (its object files) are left out.
function(posneg_notices source_dir map_file title out_file)
  file(STRINGS ${map_file} lines)
  set(parts "")
  set(in_members FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Archive member included")
      set(in_members TRUE)
    elseif(in_members AND line MATCHES "^([^ ]+\\.a\\([^)]+\\))")
      list(APPEND parts "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(Discarded input sections|Memory Configuration|Allocating common symbols)")
      set(in_members FALSE)
    elseif(line MATCHES "^LOAD (/[^ ]+\\.o)$")
      list(APPEND parts "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES parts)
  if(NOT parts)
    message(FATAL_ERROR "${map_file} names no linked file: is it a GNU ld map?")
  endif()

  set(text "${title}\n\nposneg is under the MIT licence (LICENSE). Linking puts these parts of\n"
           "other projects into the program, each under its own licence, as follows.\n")
  foreach(project IN LISTS notice_projects)
    string(REPLACE "|" ";" fields "${project}")
    list(GET fields 0 name)
    list(GET fields 1 licence)
    list(GET fields 2 text_file)
    list(SUBLIST fields 3 -1 pattern)
    list(JOIN pattern "|" pattern)
    set(mine "")
    foreach(part IN LISTS parts)
      if(part MATCHES "${pattern}")
        list(APPEND mine "${part}")
      endif()
    endforeach()
    if(NOT mine)
      continue()
    endif()
    list(REMOVE_ITEM parts ${mine})
    # Shown by name: each object file, and each archive with its members.
    set(objects "")
    set(archives "")
    foreach(part IN LISTS mine)
      get_filename_component(part_name "${part}" NAME)
      if(part_name MATCHES "^(.*\\.a)\\((lib64_[a-z0-9_]+_a-)?(.*)\\)$")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
        list(APPEND archives "${CMAKE_MATCH_1}")
        list(APPEND members_${key} "${CMAKE_MATCH_3}")
      else()
        list(APPEND objects "${part_name}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES archives)
    list(SORT archives)
    list(SORT objects)
    list(JOIN objects " " shown_parts)
    foreach(archive IN LISTS archives)
      string(MAKE_C_IDENTIFIER "${archive}" key)
      list(SORT members_${key})
      list(JOIN members_${key} " " members)
      string(APPEND shown_parts "\n  ${archive}: ${members}")
      unset(members_${key})
    endforeach()
    file(READ ${source_dir}/cmake/notices/${text_file} licence_text)
    string(APPEND text "\n\n== ${name} ==\nLicence: ${licence}\nLinked in: ${shown_parts}\n\n${licence_text}")
  endforeach()

  set(unclaimed "")
  foreach(part IN LISTS parts)
    # The program's own objects and resources.
    if(NOT part MATCHES "(^|/)CMakeFiles/posneg\\.dir/")
      list(APPEND unclaimed "${part}")
    endif()
  endforeach()
  if(unclaimed)
    list(JOIN unclaimed "\n  " unclaimed)
    message(FATAL_ERROR "No licence is known for these parts of the program; add their project to "
                        "cmake/notices.cmake:\n  ${unclaimed}")
  endif()
  file(WRITE ${out_file} "${text}")
endfunction()
