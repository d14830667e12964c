#!/usr/bin/python3
"""Draws the engine's logo that the editor's About window shows, into
Data/Assets/textures/sharpened_transparent.png (run with Debian's Python, which has python3-pil):
a spark struck from an anvil over the engine's name, on a clear ground. The window draws it at
491 by 262.5 pixels; it is stored at twice that, so it stays sharp on a scaled display.
Deterministic; run it again after an edit. Text is set in the shipped DejaVu fonts
(Data/Assets/Font, Bitstream Vera / DejaVu licence)."""
import math
import sys

from artkit import AMBER, BOLD, CREAM, HAND, INK, MAGENTA, VIOLET, Picture

SIZE = (982, 525)


def spark(picture, centre, radius, colour):
    """A four-pointed star with thin diagonal rays."""
    cx, cy = centre
    points = []
    for i in range(8):
        angle = math.pi / 2 * (i // 2) + (math.pi / 4 if i % 2 else 0.0)
        r = radius if i % 2 == 0 else radius * 0.22
        points.append((cx + math.cos(angle) * r, cy - math.sin(angle) * r))
    picture.polygon(points, colour)
    for i in range(4):
        angle = math.pi / 4 + math.pi / 2 * i
        inner, outer = radius * 0.3, radius * 0.62
        picture.line([(cx + math.cos(angle) * inner, cy - math.sin(angle) * inner),
                      (cx + math.cos(angle) * outer, cy - math.sin(angle) * outer)], colour, 4)


def anvil(picture, cx, top):
    """The anvil's face, horn, waist and foot, with a rim of light along the face."""
    body = (88, 76, 128, 255)
    rim = (170, 156, 214, 255)
    picture.polygon([(cx - 150, top), (cx + 120, top), (cx + 120, top + 42), (cx - 110, top + 42),
                     (cx - 190, top + 12)], body)
    picture.polygon([(cx + 120, top), (cx + 175, top + 8), (cx + 120, top + 30)], body)
    picture.polygon([(cx - 60, top + 42), (cx + 60, top + 42), (cx + 40, top + 92), (cx - 40, top + 92)], body)
    picture.rounded((cx - 110, top + 88, cx + 110, top + 118), 8, body)
    picture.line([(cx - 186, top + 10), (cx - 150, top + 2), (cx + 120, top + 2), (cx + 170, top + 9)], rim, 4)


def logo():
    p = Picture(*SIZE)
    cx = SIZE[0] // 2
    p.glow((cx, 150), 150, AMBER, 0.55)
    p.glow((cx, 150), 70, MAGENTA, 0.35)
    anvil(p, cx, 170)
    # Sparks flying off the strike point.
    for angle, length, size in ((-35, 120, 16), (-70, 150, 12), (-110, 135, 14), (-150, 110, 10), (-20, 80, 9)):
        a = math.radians(angle)
        spark(p, (cx + math.cos(a) * length, 160 + math.sin(a) * length), size, CREAM + (255,))
    spark(p, (cx, 120), 62, CREAM + (255,))
    spark(p, (cx, 120), 30, AMBER + (255,))
    p.text((cx, 375), "GLIMMERFORGE", 90, CREAM, outline=VIOLET + (255,), outline_width=5,
           shadow=INK + (210,))
    p.text((cx, 465), "the engine of Rattle Cage", 46, AMBER, name=HAND, shadow=INK + (200,))
    return p


def main():
    logo().save("sharpened_transparent.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
