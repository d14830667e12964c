#!/usr/bin/env python3
"""Writes the world textures the engine and the sample level use into Data/Assets/textures:
glow.png (the lights' soft white disc), shadow_circle.png (the shadow casters' dark disc) and the
sample level's sprites (a crate, a platform strip, a hill layer, a sky). Pure Python (zlib), so a
fresh checkout regenerates them byte for byte: tools/gen-world-textures.py [DATA_ROOT]"""
import math
import os
import sys

from pngfile import write_png


def radial(width, height, x, y):
    dx = (x + 0.5) / width * 2 - 1
    dy = (y + 0.5) / height * 2 - 1
    return math.sqrt(dx * dx + dy * dy)


def glow(x, y):
    d = radial(64, 64, x, y)
    a = max(0.0, 1 - d) ** 2 * 255
    return (255, 255, 255, a)


def shadow(x, y):
    d = radial(64, 32, x, y)
    a = max(0.0, min(1.0, (1 - d) * 3)) * 200
    return (0, 0, 0, a)


def crate(x, y):
    edge = x < 4 or y < 4 or x > 59 or y > 59 or abs(x - y) < 3 or abs(63 - x - y) < 3
    return (120, 80, 40, 255) if edge else (200, 150, 80, 255)


def platform(x, y):
    top = y < 6
    return (90, 200, 90, 255) if top else (110, 90, 70, 255)


def hills(x, y):
    h = 20 + 8 * math.sin(x / 64 * 2 * math.pi * 2)
    return (60, 110, 160, 255) if y > 64 - h else (0, 0, 0, 0)


def sky(x, y):
    t = y / 31
    return (60 + 60 * t, 80 + 80 * t, 160 + 60 * t, 255)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    folder = os.path.join(root, "Assets", "textures")
    os.makedirs(folder, exist_ok=True)
    for name, size, fn in [
        ("glow.png", (64, 64), glow),
        ("shadow_circle.png", (64, 32), shadow),
        ("sample_crate.png", (64, 64), crate),
        ("sample_platform.png", (64, 16), platform),
        ("sample_hills.png", (64, 64), hills),
        ("sample_sky.png", (4, 32), sky),
    ]:
        write_png(os.path.join(folder, name), size[0], size[1], fn)


if __name__ == "__main__":
    main()
