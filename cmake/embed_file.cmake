# Turns a file into a C++ byte array compiled into a target, so the program carries the data
# and never reads the file at run time.
#
#   hop_embed_file(TARGET hop_game FILE /path/to/data.ttf NAMESPACE hop::content SYMBOL kData)
#
# defines, in a source generated in the build tree,
#   const unsigned char NAMESPACE::SYMBOL[];   the bytes
#   const std::size_t NAMESPACE::SYMBOLSize;    how many
# The caller declares them in a header of its own.
#
# The same file runs in script mode (cmake -P) to write the source when the input changes.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # 24 bytes a line keeps the generated file readable in an editor.
  string(REPEAT "0x[0-9a-f][0-9a-f]," 24 line)
  string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
  get_filename_component(name "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${name} by cmake/embed_file.cmake; do not edit.\n"
    "#include <cstddef>\n\n"
    "namespace ${NAMESPACE} {\n"
    "extern const unsigned char ${SYMBOL}[];\n"
    "extern const std::size_t ${SYMBOL}Size;\n"
    "const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
    "const std::size_t ${SYMBOL}Size = ${size};\n"
    "}  // namespace ${NAMESPACE}\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(HOP_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(hop_embed_file)
  # GENERATED: the file is made by a rule of this build, so it need not exist yet.
  cmake_parse_arguments(EMBED "GENERATED" "TARGET;FILE;NAMESPACE;SYMBOL" "" ${ARGN})
  if(NOT EMBED_GENERATED AND NOT EXISTS "${EMBED_FILE}")
    message(FATAL_ERROR "hop_embed_file: ${EMBED_FILE} is missing (see scripts/build-packages.txt)")
  endif()
  set(out ${CMAKE_BINARY_DIR}/embedded/${EMBED_SYMBOL}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_FILE} -DOUTPUT=${out} -DNAMESPACE=${EMBED_NAMESPACE}
            -DSYMBOL=${EMBED_SYMBOL} -P ${HOP_EMBED_SCRIPT}
    DEPENDS ${EMBED_FILE} ${HOP_EMBED_SCRIPT}
    COMMENT "Embedding ${EMBED_FILE}"
    VERBATIM)
  target_sources(${EMBED_TARGET} PRIVATE ${out})
endfunction()
