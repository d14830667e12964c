#!/usr/bin/env python3
"""Writes the colour-correction look-up tables the texture manager loads at start-up.

Each table is a 16x16x16 volume, one PNG per blue slice ("00.png" .. "15.png", so that name order is
depth order) in Data/Assets/textures/Color Correction/<name>/. Texel (r, g, b) holds the corrected
colour of the input colour (r, g, b) / 15; inputs and outputs are gamma-encoded values, and the
texture is read as sRGB so sampling returns linear light.

Run from anywhere: python3 tools/gen-color-correction.py [--out FOLDER]
"""
import argparse
import colorsys
import os

from pngfile import RGB, png_bytes

SIZE = 16


def identity(r, g, b):
    return r, g, b


def inverted(r, g, b):
    return 1.0 - r, 1.0 - g, 1.0 - b


def hue(degrees):
    def rotate(r, g, b):
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        return colorsys.hsv_to_rgb((h + degrees / 360.0) % 1.0, s, v)
    return rotate


def monochrome(r, g, b):
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    return y, y, y


def no_blue(r, g, b):
    return r, g, 0.0


# In the order of TextureManager::CCLUT.
TABLES = [
    ("Default", identity),
    ("Inverted", inverted),
    ("Hue_60", hue(60)),
    ("Hue_120", hue(120)),
    ("Hue_180", hue(180)),
    ("Hue_240", hue(240)),
    ("Hue_300", hue(300)),
    ("Monochrome", monochrome),
    ("NoBlue", no_blue),
]


def byte(value):
    return max(0, min(255, int(round(value * 255.0))))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "Data", "Assets", "textures", "Color Correction"))
    args = parser.parse_args()
    for name, correct in TABLES:
        folder = os.path.join(args.out, name)
        os.makedirs(folder, exist_ok=True)
        for b in range(SIZE):
            rows = []
            for g in range(SIZE):
                row = bytearray()
                for r in range(SIZE):
                    out = correct(r / (SIZE - 1), g / (SIZE - 1), b / (SIZE - 1))
                    row += bytes(byte(c) for c in out)
                rows.append(bytes(row))
            with open(os.path.join(folder, "%02d.png" % b), "wb") as f:
                f.write(png_bytes(SIZE, SIZE, rows, RGB))


if __name__ == "__main__":
    main()
