#!/usr/bin/env python3
"""Writes the skeletons under Data/Assets/spine/: the sample skeleton sample.json (skeleton, 3.7
JSON export format), sample.atlas (text atlas) and sample.png (its page), and one skeleton of the
same form per character kind (urban, boombox, band, crash, minicrash, hihat, ally; see
CHARACTERS below).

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


# ---- the characters ---------------------------------------------------------------------------
#
# One skeleton per character kind, "<kind>.json", "<kind>.atlas" and "<kind>.png": a figure of
# torso, head, two arms, two legs and a prop (cap, speaker, cymbal ...), with the root at the
# middle of the figure, so that it stands centred on its object like the object's collider. Every
# kind has the same bones, slots, skins and animations, the names the levels and prefabs use:
# - bones root, jump_bone, hips, torso, head, arm_back, arm_front, leg_back, leg_front;
# - skins "default" and "normal" (complete), "damaged" and "wrecked" (only the torso differs);
# - CHARACTER_ANIMATIONS below. The figure faces +x; a limb hangs down at angle 0 and points
#   forward at 90.

# kind: (torso, limbs, head, prop colour, prop (width, height), figure scale)
CHARACTERS = {
    "urban": ((40, 170, 200), (30, 50, 90), (230, 190, 150), (230, 60, 60), (26, 10), 1.0),
    "boombox": ((235, 140, 40), (70, 40, 30), (190, 140, 100), (60, 60, 70), (30, 20), 1.1),
    "band": ((150, 70, 190), (50, 30, 70), (240, 210, 180), (250, 220, 60), (34, 8), 1.0),
    "crash": ((200, 160, 40), (110, 80, 20), (150, 150, 160), (240, 210, 90), (44, 8), 1.2),
    "minicrash": ((210, 180, 70), (120, 90, 30), (160, 160, 170), (250, 230, 120), (30, 6), 0.8),
    "hihat": ((170, 180, 190), (90, 100, 110), (200, 200, 210), (230, 230, 240), (36, 14), 0.9),
    "ally": ((90, 170, 70), (60, 100, 40), (170, 120, 80), (250, 240, 200), (16, 16), 0.8),
}
CHAR_PAGE = 128
CHAR_REGIONS = {  # name -> (x, y, width, height)
    "torso": (2, 2, 24, 36),
    "torso_damaged": (28, 2, 24, 36),
    "torso_wrecked": (54, 2, 24, 36),
    "head": (80, 2, 22, 22),
    "arm": (104, 2, 8, 28),
    "leg": (114, 2, 10, 40),
    "prop": (2, 44, 44, 20),
}
# bone: (parent, x, y) in the parent's frame (no bone is rotated in the setup pose).
CHAR_BONES = [("root", None, 0, 0), ("jump_bone", "root", 0, 0), ("hips", "jump_bone", 0, -6),
              ("torso", "hips", 0, 0), ("head", "torso", 0, 34), ("arm_back", "torso", -4, 30),
              ("arm_front", "torso", 4, 30), ("leg_back", "hips", -5, 0), ("leg_front", "hips", 5, 0)]
CHAR_SLOTS = [("leg_back", "leg_back", "leg"), ("arm_back", "arm_back", "arm"), ("torso", "torso", "torso"),
              ("leg_front", "leg_front", "leg"), ("head", "head", "head"), ("prop", "head", "prop"),
              ("arm_front", "arm_front", "arm")]


def char_colour(kind, region):
    torso, limbs, head, prop, _, _ = CHARACTERS[kind]
    return {"torso": torso, "torso_damaged": tuple(int(c * 0.75) + 40 for c in torso),
            "torso_wrecked": tuple(int(c * 0.45) + 90 if i == 0 else int(c * 0.45) for i, c in enumerate(torso)),
            "head": head, "arm": limbs, "leg": limbs, "prop": prop}[region]


def char_pixel(kind, region, px, py, width, height):
    r, g, b = char_colour(kind, region)
    if px == 0 or py == 0 or px == width - 1 or py == height - 1:
        return (r // 3, g // 3, b // 3, 255)
    if region.startswith("torso_") and (px + py) % 7 == 0:  # cracks of a damaged body
        return (40, 20, 20, 255)
    if region == "head" and py == height // 3 and px in (width // 2 + 2, width - 5):  # eyes, facing +x
        return (20, 20, 20, 255)
    return (r, g, b, 255)


def char_page(kind):
    pixels = [[(0, 0, 0, 0)] * CHAR_PAGE for _ in range(CHAR_PAGE)]
    prop_w, prop_h = CHARACTERS[kind][4]
    for name, (x, y, w, h) in CHAR_REGIONS.items():
        if name == "prop":
            w, h = prop_w, prop_h
        for py in range(h):
            for px in range(w):
                pixels[y + py][x + px] = char_pixel(kind, name, px, py, w, h)
    return png_bytes(CHAR_PAGE, CHAR_PAGE, (bytes(c for px in row for c in px) for row in pixels))


def char_atlas(kind):
    lines = ["", kind + ".png", f"size: {CHAR_PAGE},{CHAR_PAGE}", "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    prop_w, prop_h = CHARACTERS[kind][4]
    for name, (x, y, w, h) in CHAR_REGIONS.items():
        if name == "prop":
            w, h = prop_w, prop_h
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def char_attachments(kind, torso_region):
    prop_w, prop_h = CHARACTERS[kind][4]
    limb = lambda region, w, h: {region: {"x": 0, "y": -h / 2 + 2, "width": w, "height": h}}
    return {
        "leg_back": limb("leg", 10, 40), "leg_front": limb("leg", 10, 40),
        "arm_back": limb("arm", 8, 28), "arm_front": limb("arm", 8, 28),
        "torso": {"torso": {"path": torso_region, "x": 0, "y": 17, "width": 24, "height": 36}},
        "head": {"head": {"x": 2, "y": 10, "width": 22, "height": 22}},
        "prop": {"prop": {"x": 0, "y": 21 + prop_h / 2, "width": prop_w, "height": prop_h}},
    }


def keys(kind, *frames):
    """frames: (time, value) pairs for one timeline: rotate (value = angle) or translate (x, y)."""
    out = []
    for t, v in frames:
        key = {"time": t}
        if kind == "rotate":
            key["angle"] = v
        else:
            key["x"], key["y"] = v
        out.append(key)
    return out


def pose(duration, rotations=None, moves=None, flash=None, fade=None, scale=None):
    """An animation from 0 to duration: rotations {bone: [(t, angle)]}, moves {bone: [(t, (x, y))]};
    flash colours the torso red and back; fade turns every slot transparent (death)."""
    bones = {}
    for bone, frames in (rotations or {}).items():
        bones.setdefault(bone, {})["rotate"] = keys("rotate", *frames)
    for bone, frames in (moves or {}).items():
        bones.setdefault(bone, {})["translate"] = keys("translate", *frames)
    if scale:
        bones.setdefault("jump_bone", {})["scale"] = [{"time": t, "x": v, "y": v} for t, v in scale]
    animation = {"bones": bones}
    if flash:
        animation["slots"] = {"torso": {"color": [{"time": 0, "color": "ff4040ff"}, {"time": flash, "color": "ffffffff"}]}}
    if fade:
        animation["slots"] = {slot: {"color": [{"time": 0, "color": "ffffffff"}, {"time": fade[0], "color": fade[1]}]}
                              for slot, _, _ in CHAR_SLOTS}
    return animation


def swing(bone, angle, start=0.05, hit=0.12, end=0.35):
    return {bone: [(0, 0), (start, -angle / 3), (hit, angle), (end, 0)]}


def lying(t_down, angle=90):
    return {"torso": [(0, 0), (t_down, angle)], "leg_back": [(0, 0), (t_down, 20)], "leg_front": [(0, 0), (t_down, -10)]}


# Every animation a character plays: the movement controller's, the combos', the hit reactions'
# and the on-death actions'.
CHARACTER_ANIMATIONS = {
    "idle": pose(1.0, {"arm_back": [(0, -5), (0.5, 5), (1.0, -5)], "arm_front": [(0, 5), (0.5, -5), (1.0, 5)]},
                 {"torso": [(0, (0, 0)), (0.5, (0, 1.5)), (1.0, (0, 0))]}),
    "run": pose(0.5, {"leg_back": [(0, 35), (0.25, -35), (0.5, 35)], "leg_front": [(0, -35), (0.25, 35), (0.5, -35)],
                      "arm_back": [(0, -30), (0.25, 30), (0.5, -30)], "arm_front": [(0, 30), (0.25, -30), (0.5, 30)],
                      "torso": [(0, -8), (0.5, -8)]}),
    "jump": pose(0.3, {"leg_back": [(0, 0), (0.15, 40)], "leg_front": [(0, 0), (0.15, 60)],
                       "arm_back": [(0, 0), (0.15, 150)], "arm_front": [(0, 0), (0.15, 150)]}),
    "jump_1": pose(0.4, {"torso": [(0, 0), (0.2, 180), (0.4, 360)]}),
    "jump_2": pose(0.5, {"leg_back": [(0, 30), (0.5, 30)], "leg_front": [(0, 50), (0.5, 50)],
                         "arm_back": [(0, 120), (0.5, 120)], "arm_front": [(0, 120), (0.5, 120)]}),
    "jump_3": pose(0.2, {"leg_back": [(0, 30), (0.2, 0)], "leg_front": [(0, -30), (0.2, 0)]},
                   {"hips": [(0, (0, -8)), (0.2, (0, 0))]}),
    "fall": pose(0.5, {"leg_back": [(0, 10), (0.5, 10)], "leg_front": [(0, -10), (0.5, -10)],
                       "arm_back": [(0, 160), (0.5, 160)], "arm_front": [(0, 140), (0.5, 140)]}),
    "land": pose(0.2, {"leg_back": [(0, 30), (0.2, 0)], "leg_front": [(0, -30), (0.2, 0)]},
                 {"hips": [(0, (0, -8)), (0.2, (0, 0))]}),
    "punch_1": pose(0.35, swing("arm_front", 90)),
    "punch_2": pose(0.35, swing("arm_back", 90)),
    "punch_3": pose(0.45, dict(swing("arm_front", 100, hit=0.15, end=0.45), **swing("arm_back", 80, hit=0.15, end=0.45)),
                    {"torso": [(0, (0, 0)), (0.15, (6, 0)), (0.45, (0, 0))]}),
    "kick_1": pose(0.4, swing("leg_front", 90, hit=0.15, end=0.4), {"torso": [(0, (0, 0)), (0.15, (-4, 0)), (0.4, (0, 0))]}),
    "kick_2": pose(0.45, dict(swing("leg_back", 110, hit=0.18, end=0.45), torso=[(0, 0), (0.18, 20), (0.45, 0)])),
    "air_punch": pose(0.35, dict(swing("arm_front", 135), leg_back=[(0, 30), (0.35, 30)], leg_front=[(0, 50), (0.35, 50)])),
    "air_kick": pose(0.4, dict(swing("leg_front", 135, hit=0.15, end=0.4), arm_back=[(0, 120), (0.4, 120)])),
    "running_punch": pose(0.35, dict(swing("arm_front", 90), torso=[(0, -15), (0.12, -20), (0.35, -8)])),
    "running_kick": pose(0.4, dict(swing("leg_front", 70, hit=0.15, end=0.4), torso=[(0, -10), (0.4, -10)]),
                         {"hips": [(0, (0, 0)), (0.15, (0, -10)), (0.4, (0, 0))]}),
    "special_1": pose(0.5, {"arm_front": [(0, 0), (0.1, 90), (0.5, 90)], "arm_back": [(0, 0), (0.1, 90), (0.5, 90)]},
                      {"torso": [(0, (0, 0)), (0.1, (-4, 0)), (0.5, (0, 0))]}),
    "special_2": pose(0.6, {"arm_front": [(0, 0), (0.2, 180), (0.6, 180)], "arm_back": [(0, 0), (0.2, 180), (0.6, 180)]},
                      {"jump_bone": [(0, (0, 0)), (0.2, (0, 6)), (0.6, (0, 0))]}),
    "special_3": pose(0.4, {"torso": [(0, 0), (0.1, -30), (0.4, 0)], "arm_front": [(0, 0), (0.1, 100), (0.4, 0)]}),
    "special_4": pose(0.5, {"arm_front": [(0, 0), (0.1, 90), (0.4, 90), (0.5, 0)]},
                      {"arm_front": [(0, (0, 0)), (0.15, (-3, 0)), (0.5, (0, 0))]}),
    "push": pose(0.4, {"arm_front": [(0, 0), (0.15, 80), (0.4, 0)], "arm_back": [(0, 0), (0.15, 80), (0.4, 0)]},
                 {"torso": [(0, (0, 0)), (0.15, (5, 0)), (0.4, (0, 0))]}),
    "throw": pose(0.45, {"arm_front": [(0, 0), (0.15, 200), (0.3, 60), (0.45, 0)]}),
    "shoot": pose(0.4, {"arm_front": [(0, 0), (0.1, 90), (0.4, 90)]},
                  {"torso": [(0, (0, 0)), (0.12, (-6, 0)), (0.4, (0, 0))]}),
    "hit_front": pose(0.3, {"torso": [(0, 0), (0.1, 15), (0.3, 0)], "head": [(0, 0), (0.1, 10), (0.3, 0)]}, flash=0.3),
    "hit_back": pose(0.3, {"torso": [(0, 0), (0.1, -15), (0.3, 0)], "head": [(0, 0), (0.1, -10), (0.3, 0)]}, flash=0.3),
    "knock_down": pose(0.6, lying(0.4), {"jump_bone": [(0, (0, 0)), (0.4, (0, -30)), (0.6, (0, -30))]}),
    "get_up": pose(0.6, {"torso": [(0, 90), (0.6, 0)]}, {"jump_bone": [(0, (0, -30)), (0.6, (0, 0))]}),
    "death": pose(0.8, lying(0.5), {"jump_bone": [(0, (0, 0)), (0.5, (0, -30)), (0.8, (0, -30))]}, flash=0.5),
    "death_idle": pose(1.0, {"torso": [(0, 90), (1.0, 90)], "leg_back": [(0, 20), (1.0, 20)]},
                       {"jump_bone": [(0, (0, -30)), (1.0, (0, -30))]}),
    "recover": pose(0.8, {"torso": [(0, 90), (0.8, 0)]}, {"jump_bone": [(0, (0, -30)), (0.8, (0, 0))]}),
    "Shutdown_Mini": pose(0.6, {"head": [(0, 0), (0.6, -40)]}, scale=[(0, 1), (0.6, 0.7)],
                          fade=(0.6, "60606080")),
}


def character(kind):
    scale = CHARACTERS[kind][5]
    bones = []
    for name, parent, x, y in CHAR_BONES:
        bone = {"name": name}
        if parent:
            bone["parent"] = parent
        if x:
            bone["x"] = x
        if y:
            bone["y"] = y
        if name == "root" and scale != 1.0:
            bone["scaleX"] = bone["scaleY"] = scale
        bones.append(bone)
    full = char_attachments(kind, "torso")
    return {
        "skeleton": {"hash": "rattlecage-" + kind, "spine": "3.7.94", "width": 44, "height": 100, "images": ""},
        "bones": bones,
        "slots": [{"name": slot, "bone": bone, "attachment": attachment} for slot, bone, attachment in CHAR_SLOTS],
        "skins": {
            "default": full,
            "normal": char_attachments(kind, "torso"),
            "damaged": {"torso": {"torso": dict(full["torso"]["torso"], path="torso_damaged")}},
            "wrecked": {"torso": {"torso": dict(full["torso"]["torso"], path="torso_wrecked")}},
        },
        "animations": CHARACTER_ANIMATIONS,
    }


def write_characters():
    for kind in CHARACTERS:
        with open(os.path.join(OUT, kind + ".png"), "wb") as f:
            f.write(char_page(kind))
        with open(os.path.join(OUT, kind + ".atlas"), "w", newline="\n") as f:
            f.write(char_atlas(kind))
        with open(os.path.join(OUT, kind + ".json"), "w", newline="\n") as f:
            json.dump(character(kind), f, indent=1)
            f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_characters()
    with open(os.path.join(OUT, "sample.png"), "wb") as f:
        f.write(page())
    with open(os.path.join(OUT, "sample.atlas"), "w", newline="\n") as f:
        f.write(atlas())
    with open(os.path.join(OUT, "sample.json"), "w", newline="\n") as f:
        json.dump(skeleton(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
