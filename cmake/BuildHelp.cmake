# Compiles the help project docs/help/ORV_Office.hhp into the program's help file with chmcmd.
# Runs in script mode: cmake -DCHMCMD=... -DSOURCE_DIR=... -DSTAGE_DIR=... -DOUTPUT=... -P BuildHelp.cmake
# The project is compiled in a staging copy, so that nothing chmcmd writes lands in the source tree.
# chmcmd's notes and warnings go to a log file; only errors stop the build.
cmake_minimum_required(VERSION 3.25)

foreach(var CHMCMD SOURCE_DIR STAGE_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildHelp.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${STAGE_DIR}")

set(log "${STAGE_DIR}/chmcmd.log")
execute_process(
  COMMAND "${CHMCMD}" ORV_Office.hhp
  WORKING_DIRECTORY "${STAGE_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
file(WRITE "${log}" "${out}")

set(compiled "${STAGE_DIR}/ORV_Office.CHM")
set(signature "")
if(EXISTS "${compiled}")
  file(READ "${compiled}" signature LIMIT 4 HEX)
endif()
string(REGEX MATCHALL "(^|\n)Error:[^\n]*" errors "${out}")
if(NOT result EQUAL 0 OR NOT signature STREQUAL "49545346" OR errors)
  message(FATAL_ERROR "chmcmd could not compile the help project (exit ${result}):\n${out}")
endif()

string(REGEX MATCHALL "(^|\n)Warning:[^\n]*" warnings "${out}")
list(LENGTH warnings warning_count)
if(warning_count GREATER 0)
  message("chmcmd: ${warning_count} warning(s) while compiling the help, see ${log}")
endif()

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${compiled}" "${OUTPUT}")
