# Two helpers that the build's tables and steps share. CMake has no table
# of records, nor a command's output as a list; each would otherwise be
# written anew in every file that needs it.
#
#   posneg_record(table name "ONE;VALUE;FIELDS" "LIST;FIELDS" FIELD value...)
#   posneg_record_names(table out_var)
#   posneg_record_field(table name field out_var)
#   posneg_record_fields(table name prefix field...)
#   posneg_lines(out_var [RESULT var] [ERROR var] COMMAND ... [execute_process() options])
#   posneg_file_command(command path out_var)
#   posneg_write_changed(file text)
include_guard(GLOBAL)
cmake_policy(VERSION 3.18...3.25) # the plain build runs it too

# Records name in table, with a value for each field its call names (a
# field not given is empty). The names stand in the property TABLEs, in
# the order recorded; a field in TABLE_NAME_FIELD, the field in lower case.
function(posneg_record table name single multi)
  cmake_parse_arguments(PARSE_ARGV 4 record "" "${single}" "${multi}")
  if(record_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${table} ${name}: no field takes '${record_UNPARSED_ARGUMENTS}'")
  endif()
  get_property(names GLOBAL PROPERTY ${table}s)
  if(name IN_LIST names)
    message(FATAL_ERROR "${table} ${name} is recorded twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY ${table}s ${name})
  foreach(field IN LISTS single multi)
    string(TOLOWER ${field} property)
    set_property(GLOBAL PROPERTY ${table}_${name}_${property} "${record_${field}}")
  endforeach()
endfunction()

# Sets out_var to the names of table, in the order recorded.
function(posneg_record_names table out_var)
  get_property(names GLOBAL PROPERTY ${table}s)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Sets out_var to a field (in lower case) of the record name of table.
function(posneg_record_field table name field out_var)
  get_property(value GLOBAL PROPERTY ${table}_${name}_${field})
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets PREFIXfield to each field (in lower case) of the record name of table.
function(posneg_record_fields table name prefix)
  foreach(field IN LISTS ARGN)
    get_property(value GLOBAL PROPERTY ${table}_${name}_${field})
    set(${prefix}${field} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

# Sets out_var to the lines that a command prints, one item each; the rest
# is execute_process()'s. It stops where the command fails, unless RESULT
# names the variable that takes its status; ERROR names one that takes
# what it says on standard error.
function(posneg_lines out_var)
  cmake_parse_arguments(PARSE_ARGV 1 lines "" "RESULT;ERROR" "")
  set(error "")
  if(lines_ERROR)
    set(error ERROR_VARIABLE says)
  endif()
  execute_process(${lines_UNPARSED_ARGUMENTS} OUTPUT_VARIABLE text RESULT_VARIABLE failed ${error})
  if(failed AND NOT lines_RESULT)
    list(JOIN lines_UNPARSED_ARGUMENTS " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
  if(lines_RESULT)
    set(${lines_RESULT} "${failed}" PARENT_SCOPE)
  endif()
  if(lines_ERROR)
    set(${lines_ERROR} "${says}" PARENT_SCOPE)
  endif()
endfunction()

# Sets out_var to command, a record's command on a file, with the file's
# path put for {path}, its folder for {dir} and its name for {name}.
function(posneg_file_command command path out_var)
  get_filename_component(dir ${path} DIRECTORY)
  get_filename_component(name ${path} NAME)
  string(REPLACE "{path}" "${path}" command "${command}")
  string(REPLACE "{dir}" "${dir}" command "${command}")
  string(REPLACE "{name}" "${name}" command "${command}")
  set(${out_var} "${command}" PARENT_SCOPE)
endfunction()

# Writes text to file only when it changes, so that nothing made of the
# file is made anew. (CMake 3.18, which runs this too, has no
# file(COPY_FILE ... ONLY_IF_DIFFERENT), and file(CONFIGURE) would take
# the text's @...@ for variables.)
function(posneg_write_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()
