# One static library per folder. Sources are globbed so that adding a file needs no CMake edit;
# EXCLUDE takes regular expressions matched against the file paths.
function(clicktrove_layer name dir)
  cmake_parse_arguments(L "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.hpp ${dir}/*.mm ${dir}/*.h)
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  set(_cpp ${srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.(cpp|mm)$")
  if(_cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LINK})
    clicktrove_rerun_automoc_on_new_files(${name} "${srcs}")
  else()
    # A folder with headers only (or nothing yet) still gives a target to link against.
    add_library(${name} INTERFACE ${srcs})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LINK})
  endif()
endfunction()

# AUTOMOC with Ninja does not notice a header with Q_OBJECT that a glob has just added to an existing build (the
# link then fails on a missing vtable). When the source list changes, the glob re-runs CMake; dropping the
# autogen stamp and parse cache then makes AUTOMOC scan again.
function(clicktrove_rerun_automoc_on_new_files target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" _text "${sources}")
  set(_old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} _old)
  endif()
  if(NOT _old STREQUAL _text)
    file(WRITE ${list_file} "${_text}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp
                ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/ParseCache.txt)
  endif()
endfunction()

# Stops the configuration when `target` reaches any of the libraries after it through its links, however
# indirectly. The walk runs once the whole project is read, so a link added later in another folder counts too.
function(clicktrove_refuse_link target)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
      CALL _clicktrove_check_refused_links [[${target}]] [[${ARGN}]])")
endfunction()

# The chain of links from `target` to one of `refused`, as "a -> b -> c", or "" when there is none.
function(_clicktrove_link_path target refused out)
  set(queue ${target})
  set(seen ${target})
  set(path_${target} ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(_imported ${current} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_links ${current} LINK_LIBRARIES)
    get_target_property(_interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS _links _interface)
      # A static library's private links reach the program that links it all the same.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "\\$<" OR NOT TARGET ${link} OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      set(path_${link} "${path_${current}} -> ${link}")
      if(link IN_LIST refused)
        set(${out} "${path_${link}}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(_clicktrove_check_refused_links target refused)
  _clicktrove_link_path(${target} "${refused}" path)
  if(path)
    list(JOIN refused " or " _names)
    message(FATAL_ERROR "${target} must not link ${_names}, but links ${path}")
  endif()
endfunction()
