#!/usr/bin/env python3
"""Builds the small prompt-icon face the navigation hints use: one glyph
each for U+21CE (the controller's navigation), U+2424 and U+242B (the
keyboard's arrows), U+242E (accept), U+242F (exit) and U+FF26 (the apply key).
Usage: make_promptfont.py OUTPUT.ttf"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000


def rect(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def polygon(pen, points):
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def key_frame(pen):
    # A rounded-looking key cap: an outer square with a hole.
    polygon(pen, [(60, -60), (60, 760), (940, 760), (940, -60)])
    polygon(pen, [(140, 20), (860, 20), (860, 680), (140, 680)])


def glyph(draw):
    pen = TTGlyphPen(None)
    draw(pen)
    return pen.glyph()


def navigate(pen):  # a cross of four arrows
    rect(pen, 440, 100, 560, 600)
    rect(pen, 250, 290, 750, 410)
    polygon(pen, [(500, 720), (380, 600), (620, 600)])
    polygon(pen, [(500, -20), (620, 100), (380, 100)])
    polygon(pen, [(130, 350), (250, 470), (250, 230)])
    polygon(pen, [(870, 350), (750, 230), (750, 470)])


def up_down(pen):
    key_frame(pen)
    polygon(pen, [(500, 620), (300, 400), (700, 400)])
    polygon(pen, [(500, 80), (700, 300), (300, 300)])


def left_right(pen):
    key_frame(pen)
    polygon(pen, [(220, 350), (440, 550), (440, 150)])
    polygon(pen, [(780, 350), (560, 150), (560, 550)])


def enter(pen):
    key_frame(pen)
    rect(pen, 640, 200, 720, 560)
    rect(pen, 360, 200, 720, 280)
    polygon(pen, [(240, 240), (380, 380), (380, 100)])


def escape(pen):
    key_frame(pen)
    rect(pen, 300, 160, 380, 540)
    rect(pen, 300, 460, 700, 540)
    rect(pen, 300, 310, 620, 390)
    rect(pen, 300, 160, 700, 240)


def f_key(pen):
    key_frame(pen)
    rect(pen, 340, 120, 420, 580)
    rect(pen, 340, 500, 680, 580)
    rect(pen, 340, 320, 620, 400)


def main():
    glyphs = {".notdef": glyph(lambda pen: rect(pen, 100, 0, 500, 700)),
              "navigate": glyph(navigate), "updown": glyph(up_down), "leftright": glyph(left_right),
              "accept": glyph(enter), "exit": glyph(escape), "fkey": glyph(f_key)}
    order = list(glyphs)
    cmap = {0x21CE: "navigate", 0x2424: "updown", 0x242B: "leftright", 0x242E: "accept", 0x242F: "exit",
            0xFF26: "fkey"}
    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (EM, 60) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "promptfont", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
