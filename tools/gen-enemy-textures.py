#!/usr/bin/env python3
"""Writes the sample enemies' sprites into Data/Assets/textures: enemy_minicrash.png (a small red
cymbal-shaped body), enemy_crash.png (a big orange one) and enemy_hihat.png (a pale blue flyer with
wings). Pure Python (zlib), so a fresh checkout regenerates them byte for byte:
tools/gen-enemy-textures.py [DATA_ROOT]"""
import math
import os
import sys

from pngfile import write_png


SIZE = 64


def body(colour, wings=False):
    def pixel(x, y):
        u = (x + 0.5) / SIZE * 2 - 1
        v = (y + 0.5) / SIZE * 2 - 1
        # An upright ellipse with a dark rim and two eyes near the top.
        d = math.sqrt((u / 0.7) ** 2 + (v / 0.95) ** 2)
        if wings and abs(v + 0.2) < 0.15 and 0.6 < abs(u) < 1.0:
            return (230, 240, 255, 200)
        if d > 1.0:
            return (0, 0, 0, 0)
        for ex in (-0.25, 0.25):
            if (u - ex) ** 2 + (v + 0.35) ** 2 < 0.02:
                return (255, 255, 255, 255)
        shade = 1.0 - 0.35 * d
        if d > 0.88:
            shade = 0.4
        return (colour[0] * shade, colour[1] * shade, colour[2] * shade, 255)

    return pixel


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    folder = os.path.join(root, "Assets", "textures")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "enemy_minicrash.png"), SIZE, SIZE, body((220, 60, 50)))
    write_png(os.path.join(folder, "enemy_crash.png"), SIZE, SIZE, body((240, 150, 40)))
    write_png(os.path.join(folder, "enemy_hihat.png"), SIZE, SIZE, body((120, 170, 230), wings=True))


if __name__ == "__main__":
    main()
