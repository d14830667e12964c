#!/usr/bin/env python3
"""Writes the small textures the sample levels use (Data/Assets/textures/Levels/ and Flow/)."""
import os
import sys

from pngfile import write_png


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Assets", "textures", "Levels")
    write_png(os.path.join(root, "checker.png"), 32, 32,
        lambda x, y: (200, 200, 200, 255) if (x // 8 + y // 8) % 2 else (60, 60, 80, 255))
    write_png(os.path.join(root, "glow.png"), 16, 16,
        lambda x, y: (255, 240, 200, max(0, 255 - 32 * int(((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5))))
    flow = os.path.join(root, "..", "Flow")
    write_png(os.path.join(flow, "redx.png"), 32, 32,
              lambda x, y: (230, 20, 20, 255) if abs(x - y) < 4 or abs(x + y - 31) < 4 else (0, 0, 0, 0))
    write_png(os.path.join(flow, "bubble.png"), 32, 16,
              lambda x, y: (255, 255, 255, 255) if 2 <= x < 30 and 2 <= y < 14 else (0, 0, 0, 0))
    # The character-select cursors, the splash logo and the screens' pictures: tools/gen-screen-art.py.
    return 0


if __name__ == "__main__":
    sys.exit(main())
