# Keeps only the glyphs the game draws (printable ASCII: its fonts bake no others), without
# the hinting, layout, kerning and naming tables its rasteriser never reads, so the program
# carries a few kilobytes of each typeface instead of most of a megabyte (Debian's fonttools
# has pyftsubset). The outlines are then drawn on a grid of 512 to the em rather than 2048:
# at the 64 pixels to the em the game bakes, a point moves by a sixteenth of a pixel at most,
# and the coordinates, small enough for a byte each far more often, weigh a fifth less gzipped.
#
#   hop_subset_font(SOURCE /path/to/font.ttf OUTPUT ${CMAKE_BINARY_DIR}/fonts/font.ttf)

find_program(HOP_PYFTSUBSET pyftsubset)
if(NOT HOP_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (Debian package fonttools, see scripts/build-packages.txt)")
endif()
# Debian's python, the one that has fonttools.
find_program(HOP_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

function(hop_subset_font)
  cmake_parse_arguments(FONT "" "SOURCE;OUTPUT" "" ${ARGN})
  if(NOT EXISTS "${FONT_SOURCE}")
    message(FATAL_ERROR "hop_subset_font: ${FONT_SOURCE} is missing (see scripts/build-packages.txt)")
  endif()
  add_custom_command(OUTPUT ${FONT_OUTPUT}
    COMMAND ${HOP_PYFTSUBSET} ${FONT_SOURCE} --unicodes=U+0020-007E --no-hinting --layout-features= --name-IDs=
            --drop-tables+=FFTM,GPOS,GSUB,GDEF,MATH,gasp
            --output-file=${FONT_OUTPUT}
    COMMAND ${HOP_PYTHON} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scale_font_upem.py ${FONT_OUTPUT} 512
    DEPENDS ${FONT_SOURCE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scale_font_upem.py
    COMMENT "Keeping the game's glyphs of ${FONT_SOURCE}"
    VERBATIM)
endfunction()
