# kit_embed_resources(TARGET <target> LIST <resources.list> [BASE <dir>] [FUNCTION <name>])
#
# Builds the files named in LIST (one path a line, relative to BASE, which defaults to the
# list's folder) into TARGET. At build time a generated source holds each file's bytes and a
# function FUNCTION (default embedResourcesFromList) returning the records, in list order, as
# std::span<const kit::EmbeddedResource>. The function is declared in the generated header
# "<FUNCTION>.h", which is on TARGET's include path.
function(kit_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET;LIST;BASE;FUNCTION" "" ${ARGN})
  set(KIT_EMBED_SCRIPT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_resources.cmake)
  if(NOT ARG_TARGET OR NOT ARG_LIST)
    message(FATAL_ERROR "kit_embed_resources needs TARGET and LIST")
  endif()
  get_filename_component(list_file ${ARG_LIST} ABSOLUTE)
  if(NOT ARG_BASE)
    get_filename_component(ARG_BASE ${list_file} DIRECTORY)
  endif()
  get_filename_component(base ${ARG_BASE} ABSOLUTE)
  if(NOT ARG_FUNCTION)
    set(ARG_FUNCTION embedResourcesFromList)
  endif()

  # The list decides the dependencies, so a changed list configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} paths)
  set(inputs)
  foreach(path IN LISTS paths)
    string(STRIP "${path}" path)
    if(path)
      list(APPEND inputs ${base}/${path})
    endif()
  endforeach()

  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/kit_embedded/${ARG_FUNCTION})
  set(header ${out_dir}/${ARG_FUNCTION}.h)
  set(source ${out_dir}/${ARG_FUNCTION}.cpp)
  file(CONFIGURE OUTPUT ${header} CONTENT "#pragma once
#include <span>

#include \"kit.h\"

// Built-in files of ${ARG_LIST}, in list order.
std::span<const kit::EmbeddedResource> ${ARG_FUNCTION}();
")
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DBASE=${base} -DFUNCTION=${ARG_FUNCTION}
            -DOUTPUT=${source} -P ${KIT_EMBED_SCRIPT}
    DEPENDS ${list_file} ${inputs} ${KIT_EMBED_SCRIPT}
    COMMENT "Embedding the files of ${ARG_LIST}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${source})
  target_include_directories(${ARG_TARGET} PRIVATE ${out_dir})
endfunction()
