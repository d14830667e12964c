#!/usr/bin/env python3
"""Writes the sample skeleton under Data/Assets/spine/: sample.json (skeleton, 3.7 JSON export
format), sample.atlas (text atlas) and sample.png (its page).

The skeleton is small on purpose but uses what the animators draw and the runtime reads:
- bones root, jump_bone (the jump height), body, head, arm;
- slots cape (weighted mesh over body and arm), body (region), head (unweighted mesh) and
  glow (region, additive blending);
- skins "default", "normal" (both complete), "damaged" and "wrecked" (only the body differs; the
  rest comes from the skeleton's default skin, which the loader sets to "normal");
- every animation the characters, enemies, band and ally play, with bezier and stepped curves,
  colour, attachment and draw-order keys.

Setup pose (world units, y up): body region x -16..16, y 30..78; head mesh y 80..112; the cape
hangs from the body towards the arm, down to x -20, y 38. The whole is 36 x 82 units.

Run from the repository root: python3 tools/gen-spine-sample.py
"""
import json
import os

from pngfile import png_bytes

OUT = os.path.join(os.path.dirname(__file__), "..", "Data", "Assets", "spine")
PAGE_W, PAGE_H = 128, 128

# Regions: name -> (x, y, width, height, rotated). A rotated region is packed turned a quarter
# counter-clockwise, so it takes height x width on the page.
REGIONS = {
    "body": (2, 2, 32, 48, False),
    "body_damaged": (36, 2, 32, 48, False),
    "body_wrecked": (70, 2, 32, 48, False),
    "head": (2, 52, 32, 32, False),
    "cape": (36, 52, 24, 48, True),
    "glow": (86, 52, 16, 16, False),
}

COLOURS = {
    "body": (60, 120, 220),
    "body_damaged": (220, 160, 40),
    "body_wrecked": (200, 40, 40),
    "head": (230, 200, 170),
    "cape": (40, 160, 80),
    "glow": (255, 255, 160),
}


def region_pixel(name, px, py, width, height):
    """The colour of pixel (px, py) of a region's image (y down): a filled shape with a dark
    border and a light top-left corner mark, so orientation shows in pixel tests."""
    r, g, b = COLOURS[name]
    if px == 0 or py == 0 or px == width - 1 or py == height - 1:
        return (r // 3, g // 3, b // 3, 255)
    if px < width // 3 and py < height // 4:
        return (255, 255, 255, 255)
    if name == "glow":
        # A soft round spot, premultiplied.
        dx, dy = (px + 0.5) / width - 0.5, (py + 0.5) / height - 0.5
        a = max(0.0, 1.0 - 2.0 * (dx * dx + dy * dy) ** 0.5)
        return (int(r * a), int(g * a), int(b * a), int(255 * a))
    return (r, g, b, 255)


def page():
    pixels = [[(0, 0, 0, 0)] * PAGE_W for _ in range(PAGE_H)]
    for name, (x, y, w, h, rotated) in REGIONS.items():
        for py in range(h):
            for px in range(w):
                colour = region_pixel(name, px, py, w, h)
                if rotated:
                    # Turned a quarter counter-clockwise: image (px, py) -> packed (py, w - 1 - px).
                    pixels[y + (w - 1 - px)][x + py] = colour
                else:
                    pixels[y + py][x + px] = colour
    return png_bytes(PAGE_W, PAGE_H, (bytes(c for px in row for c in px) for row in pixels))


def atlas():
    lines = ["", "sample.png", f"size: {PAGE_W},{PAGE_H}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, (x, y, w, h, rotated) in REGIONS.items():
        lines += [name, f"  rotate: {'true' if rotated else 'false'}", f"  xy: {x}, {y}", f"  size: {w}, {h}",
                  f"  orig: {w}, {h}", "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


BONES = {"root": (0, 0), "jump_bone": (0, 0), "body": (0, 30), "head": (0, 80), "arm": (-10, 50)}  # world setup


def weighted(points):
    """points: [(world x, world y, [(bone, weight), ...])] -> the weighted vertex list."""
    out = []
    for x, y, weights in points:
        out.append(len(weights))
        for bone, weight in weights:
            bx, by = BONES[bone]
            out += [BONE_INDEX[bone], round(x - bx, 3), round(y - by, 3), weight]
    return out


BONE_NAMES = ["root", "jump_bone", "body", "head", "arm"]
BONE_INDEX = {name: i for i, name in enumerate(BONE_NAMES)}


def attachments(body_path):
    return {
        "cape": {"cape": {
            "type": "mesh", "width": 24, "height": 48,
            "uvs": [0, 0, 1, 0, 0, 0.5, 1, 0.5, 0, 1, 1, 1],
            "triangles": [0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4],
            "vertices": weighted([(-16, 74, [("body", 1)]), (-4, 74, [("body", 1)]),
                                  (-18, 56, [("body", 0.5), ("arm", 0.5)]), (-6, 56, [("body", 0.5), ("arm", 0.5)]),
                                  (-20, 38, [("arm", 1)]), (-8, 38, [("arm", 1)])]),
            "hull": 6}},
        "body": {"body": {"path": body_path, "x": 0, "y": 24, "width": 32, "height": 48}},
        "head": {"head": {
            "type": "mesh", "width": 32, "height": 32,
            "uvs": [0, 1, 1, 1, 1, 0, 0, 0, 0.5, 0.5],
            "triangles": [0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4],
            "vertices": [-16, 0, 16, 0, 16, 32, -16, 32, 0, 16],
            "hull": 4}},
        "glow": {"glow": {"x": 0, "y": 16, "width": 16, "height": 16}},
    }


BEZIER = [0.25, 0, 0.75, 1]


def rotate(*keys):
    return [dict({"time": t, "angle": a}, **({"curve": c} if c else {})) for t, a, c in keys]


def xy(*keys):
    return [dict({"time": t, "x": x, "y": y}, **({"curve": c} if c else {})) for t, x, y, c in keys]


def animations():
    return {
        "idle": {"bones": {
            "body": {"translate": xy((0, 0, 0, BEZIER), (0.5, 0, 2, BEZIER), (1, 0, 0, None))},
            "head": {"rotate": rotate((0, 0, BEZIER), (0.5, 5, BEZIER), (1, 0, None))}}},
        "run": {"bones": {
            "body": {"rotate": rotate((0, -10, None), (0.6, -10, None))},
            "arm": {"rotate": rotate((0, 0, None), (0.15, 30, None), (0.45, -30, None), (0.6, 0, None))},
            "jump_bone": {"translate": xy((0, 0, 0, "stepped"), (0.15, 0, 4, "stepped"), (0.3, 0, 0, "stepped"),
                                          (0.45, 0, 4, "stepped"), (0.6, 0, 0, None))}}},
        "jump": {"bones": {"jump_bone": {"translate": xy((0, 0, 0, BEZIER), (0.3, 0, 20, None))}}},
        "jump_1": {"bones": {"jump_bone": {"translate": xy((0, 0, 20, BEZIER), (0.3, 0, 60, None))}}},
        "jump_2": {"bones": {"jump_bone": {"translate": xy((0, 0, 60, None), (0.5, 0, 60, None))},
                             "arm": {"rotate": rotate((0, 45, None), (0.5, 45, None))}}},
        "jump_3": {"bones": {"jump_bone": {"translate": xy((0, 0, 60, None), (0.2, 0, 0, "stepped"),
                                                           (0.3, 0, 0, None))}}},
        "attack": {"bones": {"arm": {"rotate": rotate((0, 0, BEZIER), (0.2, 120, None), (0.5, 0, None))}}},
        "attack_1": {"bones": {"arm": {"rotate": rotate((0, 0, None), (0.15, -90, None), (0.4, 0, None))},
                               "body": {"translate": xy((0, 0, 0, None), (0.15, 6, 0, None), (0.4, 0, 0, None))}}},
        "attack_2": {"bones": {"arm": {"rotate": rotate((0, 0, None), (0.3, 170, None), (0.6, 0, None))}},
                     "drawOrder": [{"time": 0.1, "offsets": [{"slot": "cape", "offset": 2}]}, {"time": 0.5}]},
        "hit_front": {"bones": {"body": {"rotate": rotate((0, 0, None), (0.1, -15, None), (0.3, 0, None))}},
                      "slots": {"body": {"color": [{"time": 0, "color": "ff4040ff"}, {"time": 0.3, "color": "ffffffff"}]}}},
        "hit_back": {"bones": {"body": {"rotate": rotate((0, 0, None), (0.1, 15, None), (0.3, 0, None))}},
                     "slots": {"body": {"color": [{"time": 0, "color": "ff4040ff"}, {"time": 0.3, "color": "ffffffff"}]}}},
        "knock_down": {"bones": {"body": {"rotate": rotate((0, 0, BEZIER), (0.4, 90, None), (0.8, 90, None)),
                                          "translate": xy((0, 0, 0, None), (0.4, 0, -20, None))}}},
        "death": {"bones": {"body": {"rotate": rotate((0, 0, BEZIER), (0.6, 90, None))}},
                  "slots": {"glow": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.8, "color": "ffffff00"}],
                                     "attachment": [{"time": 0.8, "name": None}]}}},
        "death_idle": {"bones": {"body": {"rotate": rotate((0, 90, None), (1, 90, None))}},
                       "slots": {"glow": {"attachment": [{"time": 0, "name": None}]}}},
        "recover": {"bones": {"body": {"rotate": rotate((0, 90, BEZIER), (0.8, 0, None))}},
                    "slots": {"glow": {"attachment": [{"time": 0.6, "name": "glow"}]}}},
        "Shutdown_Mini": {"bones": {"body": {"scale": xy((0, 1, 1, BEZIER), (0.6, 0.8, 0.8, None))}},
                          "slots": {"glow": {"color": [{"time": 0, "color": "ffffffff"},
                                                       {"time": 0.6, "color": "40404000"}]}}},
    }


def skeleton():
    body = attachments("body")
    bones = [{"name": "root"}, {"name": "jump_bone", "parent": "root"},
             {"name": "body", "parent": "jump_bone", "y": 30, "length": 48},
             {"name": "head", "parent": "body", "y": 50, "length": 32},
             {"name": "arm", "parent": "body", "x": -10, "y": 20, "length": 20}]
    return {
        "skeleton": {"hash": "rattlecage-sample", "spine": "3.7.94", "width": 36, "height": 82, "images": ""},
        "bones": bones,
        "slots": [{"name": "cape", "bone": "body", "attachment": "cape"},
                  {"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "head", "bone": "head", "attachment": "head"},
                  {"name": "glow", "bone": "head", "attachment": "glow", "blend": "additive"}],
        "skins": {
            "default": body,
            "normal": attachments("body"),
            "damaged": {"body": {"body": {"path": "body_damaged", "x": 0, "y": 24, "width": 32, "height": 48}}},
            "wrecked": {"body": {"body": {"path": "body_wrecked", "x": 0, "y": 24, "width": 32, "height": 48}}},
        },
        "animations": animations(),
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "sample.png"), "wb") as f:
        f.write(page())
    with open(os.path.join(OUT, "sample.atlas"), "w", newline="\n") as f:
        f.write(atlas())
    with open(os.path.join(OUT, "sample.json"), "w", newline="\n") as f:
        json.dump(skeleton(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
