#!/usr/bin/env python3
"""Writes the sample enemies' sprites into Data/Assets/textures: enemy_minicrash.png (a small red
cymbal-shaped body), enemy_crash.png (a big orange one) and enemy_hihat.png (a pale blue flyer with
wings), and the match's effect sprites in Effects/: dust.png (a soft grey puff), hit.png (a
star burst), spark.png (a round glow for particles, laser and blasts), bomb.png (a black bomb with
a fuse) and rocket.png (a rocket pointing +x). Pure Python (zlib), so a fresh checkout regenerates
them byte for byte: tools/gen-enemy-textures.py [DATA_ROOT]"""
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


def radial(u, v):
    return math.sqrt(u * u + v * v)


def effect(kind):
    """Effect sprites, white or coloured, premultiplied where they are additive."""
    def pixel(x, y):
        u = (x + 0.5) / SIZE * 2 - 1
        v = (y + 0.5) / SIZE * 2 - 1
        d = radial(u, v)
        if kind == "dust":
            a = max(0.0, 1.0 - d) ** 1.5 * (0.75 + 0.25 * math.sin(7 * u + 5 * v))
            return (200, 190, 180, 255 * a)
        if kind == "spark":
            a = max(0.0, 1.0 - d) ** 2
            return (255 * a, 255 * a, 255 * a, 255 * a)
        if kind == "hit":
            rays = abs(math.cos(4 * math.atan2(v, u)))
            a = max(0.0, 1.0 - d / (0.35 + 0.65 * rays ** 4))
            return (255 * a, 255 * a, 255 * a, 255 * a)
        if kind == "bomb":
            if abs(u - 0.35) < 0.08 and -0.95 < v < -0.55:
                return (250, 200, 60, 255)  # the fuse, at the top
            if d > 0.75:
                return (0, 0, 0, 0)
            shade = 1.0 if (u + 0.3) ** 2 + (v + 0.3) ** 2 < 0.02 else 0.25
            return (255 * shade, 255 * shade, 255 * shade, 255)
        # rocket: a body along +x with a red nose and fins
        if abs(v) < 0.22 and -0.8 < u < 0.55:
            return (230, 230, 235, 255)
        if abs(v) < 0.22 * (1.0 - (u - 0.55) / 0.4) and 0.55 <= u < 0.95:
            return (220, 50, 40, 255)
        if -0.95 < u < -0.6 and abs(v) < 0.5 - (u + 0.95):
            return (220, 50, 40, 255)
        return (0, 0, 0, 0)

    return pixel


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    folder = os.path.join(root, "Assets", "textures")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "enemy_minicrash.png"), SIZE, SIZE, body((220, 60, 50)))
    write_png(os.path.join(folder, "enemy_crash.png"), SIZE, SIZE, body((240, 150, 40)))
    write_png(os.path.join(folder, "enemy_hihat.png"), SIZE, SIZE, body((120, 170, 230), wings=True))
    for kind in ("dust", "hit", "spark", "bomb", "rocket"):
        write_png(os.path.join(folder, "Effects", kind + ".png"), SIZE, SIZE, effect(kind))


if __name__ == "__main__":
    main()
