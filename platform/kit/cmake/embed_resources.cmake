# Writes OUTPUT: a C++ source holding the bytes of the files listed in LIST (paths relative to
# BASE) and the function FUNCTION returning their records.
file(STRINGS ${LIST} paths)

set(arrays "")
set(records "")
set(index 0)
foreach(path IN LISTS paths)
  string(STRIP "${path}" path)
  if(NOT path)
    continue()
  endif()
  # name: after the last "/"; dir: before it, less a leading "res/" ("" when none or ".").
  get_filename_component(name "${path}" NAME)
  get_filename_component(dir "${path}" DIRECTORY)
  string(REGEX REPLACE "^res/" "" dir "${dir}")
  if(dir STREQUAL ".")
    set(dir "")
  endif()

  file(READ ${BASE}/${path} hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    string(APPEND arrays "const std::uint8_t data${index}[1] = {0};\n")
    set(size 0)
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
    math(EXPR size "${hex_length} / 2")
    string(APPEND arrays "const std::uint8_t data${index}[] = {\n${bytes}};\n")
  endif()
  string(APPEND records "    {\"${name}\", {data${index}, ${size}}, \"${dir}\"},\n")
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  set(body "    return {};\n")
else()
  set(body "    return records;\n")
  set(records "const kit::EmbeddedResource records[] = {\n${records}};\n")
endif()

file(WRITE ${OUTPUT}.tmp "// Generated from ${LIST}; do not edit.
#include \"${FUNCTION}.h\"

#include <cstdint>

namespace {
${arrays}
${records}
}  // namespace

std::span<const kit::EmbeddedResource> ${FUNCTION}() {
${body}}
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
