#!/usr/bin/python3
"""Sets the look of the flow's levels (Data/levels/kssplash.json, Level_CharacterSelect.json,
Level_HowTo_Keyboard.json, credits.json) to the pictures of tools/gen-screen-art.py: backdrops,
portraits, cursors with their players' labels, the how-to picture, the credits roll and the
prompts of each screen. Only the look is set; the objects' behaviour stays as the files have it.
The files keep their form (comment lines, then the JSON indented by two)."""
import importlib.util
import json
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
LEVELS = os.path.join(TOOLS, "..", "Data", "levels")
spec = importlib.util.spec_from_file_location("menus", os.path.join(TOOLS, "gen-menus.py"))
menus = importlib.util.module_from_spec(spec)
spec.loader.exec_module(menus)

CREAM = [1.0, 0.95, 0.86, 1.0]
AMBER = [1.0, 0.65, 0.24, 1.0]
DIM = [0.8, 0.8, 0.85, 1.0]


def edit(name, change):
    path = os.path.join(LEVELS, name)
    with open(path) as f:
        lines = f.read().split("\n")
    comment = [line for line in lines if line.startswith("//")]
    body = json.loads("\n".join(line for line in lines if not line.startswith("//")))
    change({o["Name"]: o for o in body["GameObjects"]}, body["GameObjects"])
    with open(path, "w", newline="\n") as f:
        f.write("".join(line + "\n" for line in comment) + json.dumps(body, indent=2) + "\n")


def backdrop(obj, texture, colour):
    """A full-screen picture far behind every sprite and UI layer: opaque sprites keep the nearest
    z, so a backdrop at a small z would hide what stands in front of it."""
    obj["Transform"]["Position"][2] = menus.BACKDROP_Z
    textured(obj, texture, colour)


def textured(obj, texture, colour=None):
    material = {"BaseTexture": texture}
    if colour:
        material = {"ColorScalar": colour, **material}
    material["BlendMode"] = "Blend"
    material["__Shader"] = "Simple"
    obj["Renderable"]["Material"] = material


def prompts(name, texts):
    """A screen-space UI object with a line of text per (position, size, words, colour)."""
    children = {}
    for i, (position, size, words, colour) in enumerate(texts):
        children["Prompt %d" % i] = menus.text(position, size, words, colour)
    return menus.ui_object(name, 1, children)


def replace(objects, made):
    objects[:] = [o for o in objects if o["Name"] != made["Name"]] + [made]


def character_select(named, objects):
    backdrop(named["CharSelect_Background"], "UI/Menus/menu_backdrop.png", DIM)
    textured(named["CharSelect_Urban"], "Flow/select_urban.png")
    textured(named["CharSelect_Boombox"], "Flow/select_boombox.png")
    for player in ("1", "2"):
        icon = named["Player%s_Icon" % player]["UIComponent"]["Children"]["Image"]
        # The cursor shows the middle picture until it first moves (the control icon sets it then).
        icon["Material"] = {"BaseTexture": "Flow/icon_middle.png", "BlendMode": "Blend", "__Shader": "Simple"}
        icon["Children"] = {"Label": menus.text((0.62, 0.3, 0), (0.55, 0.32), "P" + player, CREAM)}
    replace(objects, prompts("CharSelect_Prompts", [
        ((0, 450, 0), (900, 90), "Choose your fighters", CREAM),
        ((0, -400, 0), (1400, 50), "P1: A / D to choose, E to lock in     P2: J / L to choose, O to lock in", AMBER),
        ((0, -470, 0), (700, 50), "Both locked in? Press Space", CREAM),
    ]))


def how_to(named, objects):
    backdrop(named["HowTo_Background"], "UI/Menus/menu_backdrop.png", DIM)
    ui = named["HowTo_Controls"]["UIComponent"]
    ui["Alignment"] = 48
    keys = ui["Children"]["Keys"]
    keys["Position"] = [0.0, 40.0, 0.0]
    keys["Scale"] = [1440.0, 810.0]
    keys["Material"] = {"BaseTexture": "Flow/howto_keyboard.png", "BlendMode": "Blend", "__Shader": "Simple"}
    # The keyboard picture is the one this screen shows; the controller has the controls menu.
    ui["Children"]["Pad"]["ShouldDraw"] = False
    replace(objects, prompts("HowTo_Prompts", [((0, -440, 0), (700, 56), "Press Space to start", AMBER)]))


def credits(named, objects):
    named["Credits_Background"]["Renderable"]["Material"]["ColorScalar"] = [0.07, 0.055, 0.14, 1.0]
    named["Credits_Background"]["Transform"]["Position"][2] = menus.BACKDROP_Z
    names = named["Credits_Names"]
    # The roll keeps its picture's shape (1200 x 1500); the camera drifts from its top to its end.
    names["Transform"]["Scale"] = [1200.0, 1500.0]
    textured(names, "Flow/credits.png")
    nodes = named["Credits_Camera"]["CameraPathController"]["Nodes"]
    nodes[0]["Position"] = [0.0, 300.0, 0.0]
    nodes[1]["Position"] = [0.0, -300.0, 0.0]


def splash(named, objects):
    named["Splash_Background"]["Transform"]["Position"][2] = menus.BACKDROP_Z
    named["Splash_Background"]["Renderable"]["Material"]["ColorScalar"] = [0.07, 0.055, 0.14, 1.0]
    textured(named["Splash_Logo"], "UI/fwsplash/fwsplash.png")


def main():
    edit("kssplash.json", splash)
    edit("Level_CharacterSelect.json", character_select)
    edit("Level_HowTo_Keyboard.json", how_to)
    edit("credits.json", credits)
    return 0


if __name__ == "__main__":
    sys.exit(main())
