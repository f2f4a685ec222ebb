# Fails when a C++ source under the given folders drifts from .clang-format, naming each such file and line.
# Run as a test: cmake -DSOURCE_DIR=<project> -DFOLDERS=src,tests,bench -DCLANG_FORMAT=<path> -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found (scripts/install-deps installs it)")
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
set(_files)
foreach(_folder IN LISTS FOLDERS)
  file(GLOB_RECURSE _found ${SOURCE_DIR}/${_folder}/*.cpp ${SOURCE_DIR}/${_folder}/*.hpp ${SOURCE_DIR}/${_folder}/*.h
       ${SOURCE_DIR}/${_folder}/*.mm)
  list(APPEND _files ${_found})
endforeach()
list(SORT _files)
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${_files}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE _result ERROR_VARIABLE _errors OUTPUT_QUIET)
list(LENGTH _files _count)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${_errors}\nThese files drift from .clang-format: run clang-format -i on them.")
endif()
message(STATUS "Formatting holds in ${_count} files")
