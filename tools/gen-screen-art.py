#!/usr/bin/python3
"""Draws the pictures of the game's screens into Data/Assets/textures (run with Debian's Python,
which has python3-pil): the stage backdrops of the menus and the match, the title, buttons, panels
and knob of the menus, the studio splash, the character-select portraits and cursors, the how-to
picture, the credits roll and the stage's floor, crate, band riser and lift. Deterministic; run it again after an
edit. Text is set in the shipped DejaVu fonts (Data/Assets/Font, Bitstream Vera / DejaVu licence)."""
import math
import random
import sys

from PIL import Image, ImageDraw

from artkit import (AMBER, BOLD, BOOMBOX, CREAM, CYAN, HAND, INDIGO, INK, MAGENTA, NIGHT, URBAN, VIOLET,
                    Picture)

WIDE = (1280, 720)


def beams(picture, sources, length, spread, strength=0.35):
    """Light cones from the truss downwards."""
    layer = picture.layer()
    d = ImageDraw.Draw(layer)
    for (x, y), angle, colour in sources:
        a0, a1 = math.radians(angle - spread), math.radians(angle + spread)
        tip = [(x * 2, y * 2)]
        for a in (a0, a1):
            tip.append(((x + math.sin(a) * length) * 2, (y + math.cos(a) * length) * 2))
        d.polygon(tip, fill=colour + (int(255 * strength),))
    picture.add_light(layer, 18)


def truss(picture, y, width):
    picture.rounded((0, y - 10, width, y + 10), 3, (52, 46, 70, 255))
    for x in range(0, width, 40):
        picture.line([(x, y - 10), (x + 20, y + 10), (x + 40, y - 10)], (80, 72, 100, 255), 3)


def speaker_stack(picture, x, floor, scale=1.0):
    w, h = 150 * scale, 110 * scale
    for i in range(3):
        top = floor - (i + 1) * h
        picture.rounded((x, top, x + w, top + h - 6), 8, (26, 22, 40, 255), (70, 62, 96, 255), 3)
        for cx in (x + w * 0.3, x + w * 0.7):
            cy = top + h * 0.45
            r = h * 0.3
            picture.ellipse((cx - r, cy - r, cx + r, cy + r), (14, 12, 22, 255), (90, 80, 120, 255), 3)
            picture.ellipse((cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35), (60, 54, 84, 255))


def crowd(picture, floor, count, seed, colour=(10, 8, 18, 255), height=120):
    rng = random.Random(seed)
    width = picture.size[0]
    for i in range(count):
        x = (i + rng.random() * 0.8) * width / count
        h = height * (0.7 + 0.4 * rng.random())
        top = floor - h
        r = h * 0.17
        picture.ellipse((x - r, top, x + r, top + 2 * r), colour)
        picture.rounded((x - r * 1.6, top + 1.8 * r, x + r * 1.6, floor + 40), r, colour)
        if rng.random() < 0.35:
            side = rng.choice((-1, 1))
            picture.line([(x + side * r, top + 2.4 * r), (x + side * r * 2.2, top - r * 0.8)], colour, r * 0.7)


def stage_backdrop(with_crowd):
    """The concert stage seen from the pit: truss and lights, speaker stacks, a back wall of lights."""
    p = Picture(*WIDE)
    p.gradient(NIGHT + (255,), INDIGO + (255,))
    rng = random.Random(4)
    # Back wall: a grid of small bulbs.
    for row in range(7):
        for col in range(24):
            x, y = 40 + col * 52 + (row % 2) * 26, 120 + row * 46
            warm = (col + row) % 3
            colour = (AMBER, MAGENTA, CYAN)[warm]
            p.ellipse((x - 3, y - 3, x + 3, y + 3), colour + (int(90 + 80 * rng.random()),))
    for x in (160, 420, 640, 860, 1120):
        p.glow((x, 70), 40, CREAM, 0.5)
    beams(p, [((160, 70), 20, MAGENTA), ((420, 70), -10, AMBER), ((640, 70), 0, CREAM),
              ((860, 70), 12, AMBER), ((1120, 70), -22, CYAN)], 760, 9, 0.22)
    truss(p, 60, WIDE[0])
    floor = 560
    speaker_stack(p, 30, floor)
    speaker_stack(p, WIDE[0] - 180, floor)
    # The stage's front edge.
    p.gradient((38, 28, 62, 255), (16, 12, 28, 255), (0, floor, WIDE[0], WIDE[1]))
    p.line([(0, floor), (WIDE[0], floor)], AMBER + (200,), 3)
    if with_crowd:
        crowd(p, WIDE[1], 22, 7, (30, 22, 52, 255), 150)
        crowd(p, WIDE[1] + 30, 16, 8, (8, 6, 14, 255), 190)
    return p


def title():
    p = Picture(1000, 240)
    # Cage bars behind the words.
    for x in range(60, 960, 60):
        p.rounded((x, 20, x + 12, 220), 6, (60, 52, 90, 230))
    p.rounded((30, 14, 970, 34), 8, (80, 70, 110, 240))
    p.rounded((30, 206, 970, 226), 8, (80, 70, 110, 240))
    p.text((500, 122), "RATTLE CAGE", 118, CREAM, outline=MAGENTA, outline_width=6, shadow=(0, 0, 0, 200))
    return p


def button():
    """White and light grey so the state colours of a button tint it; a dark rim reads on any backdrop."""
    p = Picture(400, 80)
    p.rounded((2, 4, 398, 78), 22, (0, 0, 0, 110))
    p.rounded((2, 2, 398, 74), 22, (250, 250, 252, 255), (40, 34, 60, 255), 4)
    p.rounded((10, 8, 390, 36), 14, (255, 255, 255, 90))
    return p


def panel():
    p = Picture(1100, 860)
    p.rounded((0, 0, 1100, 860), 36, (18, 14, 34, 240), AMBER + (255,), 8)
    p.rounded((20, 20, 1080, 840), 26, None, (255, 255, 255, 30), 2)
    return p


def knob():
    p = Picture(64, 64)
    p.ellipse((4, 6, 62, 64), (0, 0, 0, 100))
    p.ellipse((2, 2, 60, 60), (255, 255, 255, 255), (40, 34, 60, 255), 5)
    p.ellipse((18, 14, 36, 28), (255, 255, 255, 160))
    return p


def splash():
    """The studio's mark: a lit forge-spark in a ring above the studio's name."""
    p = Picture(640, 360)
    p.glow((320, 140), 60, AMBER, 0.4)
    p.ellipse((250, 70, 390, 210), None, AMBER + (255,), 8)
    p.polygon([(320, 92), (342, 140), (320, 188), (298, 140)], CREAM + (255,))
    p.polygon([(272, 140), (320, 128), (368, 140), (320, 152)], AMBER + (255,))
    p.text((320, 268), "FERROWICK", 64, CREAM, shadow=(0, 0, 0, 180))
    p.text((320, 318), "games", 30, AMBER, name=HAND)
    return p


def figure(p, cx, base, colour, boombox):
    """A fighter's portrait: a stylised figure with a cap (Urban) or a boombox on the shoulder."""
    dark = tuple(int(c * 0.45) for c in colour) + (255,)
    main = colour + (255,)
    skin = (232, 190, 150, 255)
    p.ellipse((cx - 70, base - 14, cx + 70, base + 14), (0, 0, 0, 90))
    p.rounded((cx - 46, base - 200, cx - 10, base), 14, dark)          # legs
    p.rounded((cx + 10, base - 200, cx + 46, base), 14, dark)
    p.rounded((cx - 70, base - 400, cx + 70, base - 180), 40, main)    # body
    p.rounded((cx - 110, base - 390, cx - 62, base - 240), 22, main)   # arms
    p.rounded((cx + 62, base - 390, cx + 110, base - 240), 22, main)
    p.ellipse((cx - 118, base - 262, cx - 70, base - 214), skin)         # fists
    p.ellipse((cx + 70, base - 262, cx + 118, base - 214), skin)
    p.ellipse((cx - 56, base - 520, cx + 56, base - 400), skin)          # head
    p.ellipse((cx - 28, base - 476, cx - 12, base - 456), INK + (255,))
    p.ellipse((cx + 12, base - 476, cx + 28, base - 456), INK + (255,))
    p.line([(cx - 18, base - 430), (cx, base - 424), (cx + 18, base - 430)], INK + (255,), 5)
    if boombox:
        top = base - 470
        p.line([(cx + 60, top), (cx + 80, top - 30), (cx + 150, top - 30), (cx + 170, top)], CREAM + (255,), 6)
        p.rounded((cx + 40, top, cx + 190, top + 90), 12, (40, 36, 52, 255), CREAM + (255,), 4)
        for x in (cx + 78, cx + 152):
            p.ellipse((x - 26, top + 19, x + 26, top + 71), (20, 18, 28, 255), colour + (255,), 5)
    else:
        p.rounded((cx - 62, base - 540, cx + 60, base - 490), 24, dark)
        p.rounded((cx - 10, base - 506, cx + 100, base - 488), 8, dark)


def portrait(name, colour, boombox):
    p = Picture(300, 600)
    p.rounded((0, 0, 300, 600), 28, (24, 18, 44, 255), colour + (255,), 6)
    p.gradient((0, 0, 0, 0), colour + (90,), (6, 300, 294, 594))
    p.glow((150, 260), 120, colour, 0.35)
    drawn = Picture(420, 640)
    figure(drawn, 190, 620, colour, boombox)
    small = drawn.image.resize((315 * 2, 480 * 2), Image.LANCZOS)
    layer = p.layer()
    layer.paste(small, (0, 30 * 2), small)
    p.paste(layer)
    p.rounded((20, 500, 280, 580), 20, (12, 10, 22, 230), colour + (255,), 4)
    p.text((150, 541), name, 40, CREAM)
    return p


def cursor(label, colour):
    p = Picture(128, 128)
    p.ellipse((6, 10, 122, 126), (0, 0, 0, 110))
    p.ellipse((4, 4, 120, 120), colour + (255,), CREAM + (255,), 8)
    p.text((62, 63), label, 54, CREAM, outline=INK, outline_width=3)
    return p


def key(p, cx, cy, label, width=64):
    p.rounded((cx - width / 2, cy - 28, cx + width / 2, cy + 32), 10, (0, 0, 0, 120))
    p.rounded((cx - width / 2, cy - 32, cx + width / 2, cy + 28), 10, (246, 244, 250, 255), (60, 54, 84, 255), 3)
    p.text((cx, cy - 2), label, 30 if len(label) < 3 else 22, INK)


def howto():
    """Both keyboard players' keys side by side, with what each does."""
    p = Picture(1600, 900)
    p.rounded((0, 0, 1600, 900), 40, (18, 14, 34, 235), AMBER + (255,), 8)
    p.text((800, 80), "HOW TO PLAY", 64, CREAM, outline=MAGENTA, outline_width=3)
    rows = [("Move", [["A", "D"], ["J", "L"]]), ("Jump", [["W"], ["I"]]), ("Punch", [["Q"], ["U"]]),
            ("Kick", [["E"], ["O"]]), ("Specials", [["1", "2", "3", "4"], ["5", "6", "7", "8"]]),
            ("Pause", [["ESC"], ["ESC"]])]
    columns = ((760, "PLAYER 1", URBAN), (1240, "PLAYER 2", BOOMBOX))
    for x, name, colour in columns:
        p.rounded((x - 200, 150, x + 200, 206), 20, colour + (255,))
        p.text((x, 178), name, 34, INK)
    for i, (what, keys) in enumerate(rows):
        y = 260 + i * 100
        p.text((420, y), what, 44, CREAM, name=HAND, anchor="rm")
        for (x, _, _), names in zip(columns, keys):
            width = 96 if names == ["ESC"] else 64
            start = x - (len(names) - 1) * 39
            for k, label in enumerate(names):
                key(p, start + k * 78, y, label, width)
    p.text((800, 850), "Protect the band until the song ends!", 36, AMBER, name=HAND)
    return p


CREDITS = [
    ("RATTLE CAGE", 96, CREAM), ("", 40, None),
    ("Game and engine", 44, AMBER), ("The Ferrowick team", 56, CREAM), ("", 40, None),
    ("Engine", 44, AMBER), ("Glimmerforge", 56, CREAM), ("", 40, None),
    ("Art, sound and music", 44, AMBER), ("Made by our own scripts", 56, CREAM), ("", 40, None),
    ("Fonts", 44, AMBER), ("DejaVu fonts (Bitstream Vera licence)", 48, CREAM), ("", 40, None),
    ("Built with", 44, AMBER), ("SDL2, Mesa, stb, RapidJSON, GLM, Dear ImGui", 44, CREAM), ("", 40, None),
    ("Thank you for playing!", 64, MAGENTA),
]


def credits():
    p = Picture(1200, 1500)
    y = 80
    for words, size, colour in CREDITS:
        if words:
            p.text((600, y), words, size, colour, name=HAND if colour == AMBER else BOLD, shadow=(0, 0, 0, 200))
        y += size * 1.45
    return p


def floor():
    """The stage floor: dark planks with a lit amber edge, tiled along the stage."""
    p = Picture(512, 128)
    p.gradient((70, 52, 86, 255), (30, 22, 42, 255))
    for x in range(0, 512, 128):
        p.line([(x, 16), (x, 128)], (20, 14, 30, 255), 3)
    p.rounded((0, 0, 512, 14), 4, AMBER + (255,))
    p.rounded((0, 14, 512, 20), 2, (0, 0, 0, 120))
    return p


def crate():
    p = Picture(128, 128)
    p.rounded((2, 2, 126, 126), 10, (36, 34, 48, 255), (150, 140, 170, 255), 6)
    p.line([(14, 14), (114, 114)], (110, 100, 130, 255), 8)
    p.line([(114, 14), (14, 114)], (110, 100, 130, 255), 8)
    p.rounded((30, 50, 98, 78), 6, AMBER + (255,))
    p.text((64, 64), "AMP", 20, INK)
    return p


def riser():
    """The band's riser (300 x 120 on the stage): a dark box with speaker grilles and an amber trim."""
    p = Picture(500, 200)
    p.rounded((0, 0, 500, 200), 10, (44, 34, 66, 255), (20, 14, 30, 255), 4)
    p.rounded((0, 0, 500, 18), 6, AMBER + (255,))
    for cx in (90, 250, 410):
        p.ellipse((cx - 52, 50, cx + 52, 154), (22, 16, 34, 255), (120, 100, 150, 255), 5)
        p.ellipse((cx - 18, 84, cx + 18, 120), (70, 56, 96, 255))
    return p


def lift():
    """The moving platform (200 x 30 on the stage): a steel plate with hazard stripes."""
    p = Picture(400, 60)
    p.rounded((0, 0, 400, 60), 8, (70, 66, 88, 255), (24, 20, 34, 255), 3)
    for x in range(-40, 400, 40):
        p.line([(x, 56), (x + 30, 4)], AMBER + (255,), 10)
    p.rounded((0, 14, 400, 46), 4, (52, 48, 70, 255))
    return p


def crowd_strip():
    """The crowd in front of the stage, on a clear ground (it sways with the Parallax component and
    follows the camera across, so it is as wide as the widest view of the stage)."""
    p = Picture(3200, 200)
    crowd(p, 240, 50, 11, (44, 34, 74, 255), 150)
    crowd(p, 270, 37, 12, (16, 12, 28, 255), 180)
    return p


def main():
    stage_backdrop(True).save("UI/Menus/menu_backdrop.png", "RGB")
    stage_backdrop(False).save("Levels/stage_backdrop.png", "RGB")
    title().save("UI/Menus/title.png")
    button().save("UI/Menus/button.png")
    panel().save("UI/Menus/panel.png")
    knob().save("UI/Menus/knob.png")
    splash().save("UI/fwsplash/fwsplash.png")
    portrait("URBAN", URBAN, False).save("Flow/select_urban.png")
    portrait("BOOMBOX", BOOMBOX, True).save("Flow/select_boombox.png")
    cursor("U", URBAN).save("Flow/icon_urban.png")
    cursor("B", BOOMBOX).save("Flow/icon_boombox.png")
    cursor("?", VIOLET).save("Flow/icon_middle.png")
    howto().save("Flow/howto_keyboard.png")
    credits().save("Flow/credits.png")
    floor().save("Levels/stage_floor.png")
    crate().save("Levels/crate.png")
    riser().save("Levels/riser.png")
    lift().save("Levels/lift.png")
    crowd_strip().save("Levels/stage_crowd.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
