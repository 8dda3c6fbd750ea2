# Keeps only the glyphs the game draws (printable ASCII: its fonts bake no others), without
# the hinting, layout, kerning and naming tables its rasteriser never reads, so the program
# carries a few kilobytes of each typeface instead of most of a megabyte (Debian's fonttools
# has pyftsubset).
#
#   hop_subset_font(SOURCE /path/to/font.ttf OUTPUT ${CMAKE_BINARY_DIR}/fonts/font.ttf)

find_program(HOP_PYFTSUBSET pyftsubset)
if(NOT HOP_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (Debian package fonttools, see scripts/build-packages.txt)")
endif()

function(hop_subset_font)
  cmake_parse_arguments(FONT "" "SOURCE;OUTPUT" "" ${ARGN})
  if(NOT EXISTS "${FONT_SOURCE}")
    message(FATAL_ERROR "hop_subset_font: ${FONT_SOURCE} is missing (see scripts/build-packages.txt)")
  endif()
  add_custom_command(OUTPUT ${FONT_OUTPUT}
    COMMAND ${HOP_PYFTSUBSET} ${FONT_SOURCE} --unicodes=U+0020-007E --no-hinting --layout-features= --name-IDs=
            --drop-tables+=FFTM,GPOS,GSUB,GDEF,MATH,gasp
            --output-file=${FONT_OUTPUT}
    DEPENDS ${FONT_SOURCE}
    COMMENT "Keeping the game's glyphs of ${FONT_SOURCE}"
    VERBATIM)
endfunction()
