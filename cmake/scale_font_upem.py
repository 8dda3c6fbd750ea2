"""Redraws a TrueType font's outlines and metrics on a grid of UNITS to the em, in place.

    python3 scale_font_upem.py FONT.ttf UNITS
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

path, units = sys.argv[1], int(sys.argv[2])
font = TTFont(path)
scale_upem(font, units)
font.save(path)
