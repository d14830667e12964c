#!/usr/bin/python3
"""Sets the look of the flow's levels (Data/levels/kssplash.json, Level_CharacterSelect.json,
Level_HowTo_Keyboard.json, credits.json, Level_1.json) to the pictures of tools/gen-screen-art.py:
backdrops, portraits, cursors with their players' labels, the how-to picture, the credits roll and
the prompts of each screen; Level_1's stage pictures (floor, crate, crowd, band riser, lift), its
song timer bar and its intro camera path;
the stage, camera, skeletons, health bars and speakers of the fight, abilities and enemies samples.
Only the look is set; the objects' behaviour stays as the files have it.
The files keep their form (comment lines, then the JSON indented by two)."""
import importlib.util
import json
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
LEVELS = os.path.join(TOOLS, "..", "Data", "levels")
PREFABS = os.path.join(TOOLS, "..", "Data", "Prefab")
spec = importlib.util.spec_from_file_location("menus", os.path.join(TOOLS, "gen-menus.py"))
menus = importlib.util.module_from_spec(spec)
spec.loader.exec_module(menus)
spec = importlib.util.spec_from_file_location("match", os.path.join(TOOLS, "gen-match-data.py"))
match = importlib.util.module_from_spec(spec)
spec.loader.exec_module(match)

CREAM = [1.0, 0.95, 0.86, 1.0]
# Pictures are loaded with their colour multiplied by alpha (the texture files' default).
PICTURE_BLEND = "BlendPreMulAlpha"
AMBER = [1.0, 0.65, 0.24, 1.0]
DIM = [0.8, 0.8, 0.85, 1.0]
# The backdrop colour of the plain screens, as the frame shows it after its gamma pass squares it.
NIGHT = [0.3, 0.25, 0.42, 1.0]


def edit(name, change, folder=LEVELS):
    path = os.path.join(folder, name)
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
    material["BlendMode"] = PICTURE_BLEND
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
        icon["Material"] = {"BaseTexture": "Flow/icon_middle.png", "BlendMode": PICTURE_BLEND, "__Shader": "Simple"}
        icon["Children"] = {"Label": menus.text((0.62, 0.3, 0), (0.55, 0.32), "P" + player, CREAM)}
    replace(objects, prompts("CharSelect_Prompts", [
        ((0, 450, 0), (900, 90), "Choose your fighters", CREAM),
        ((0, -400, 0), (1400, 50), "P1: A / D to choose, E to lock in     P2: J / L to choose, O to lock in", AMBER),
        ((0, -470, 0), (700, 50), "Both locked in? Press Space", CREAM),
    ]))


def banner(position, size, words, colour):
    """A screen-space banner centred on the screen: a button-shaped plate in the colour, its words
    in dark letters, over the character select's pictures and cursors."""
    plate = menus.image(position, size, menus.material(colour, "button.png"),
                        children={"Label": menus.text((0, 0, 0), (0.8, 0.6), words, [0.1, 0.1, 0.14, 1.0])})
    return {"Alignment": 48, "Offset": [0.0, 0.0, 6.0], "Scale": [1.0, 1.0], "Rotation": 0.0, "InWorldSpace": False,
            "InfluencedByTransform": False, "Children": {"Banner": plate}}


def lock_banners():
    """What lock-in adds: "LOCKED IN" across the chosen portrait, between the two players' cursors
    (160 high, at y 150 and -150), and once both players are in, a READY banner between the portraits."""
    for file, x, colour in (("Prefab_LockedUrban.json", -400, [0.25, 0.6, 1.0, 1.0]),
                            ("Prefab_LockedBoombox.json", 400, [1.0, 0.65, 0.24, 1.0])):
        edit(file, lambda named, objects, x=x, colour=colour: objects[0].update(
            UIComponent=banner((x, 0, 0), (320, 80), "LOCKED IN", colour)), PREFABS)
    edit("Prefab_ConfirmControls.json", lambda named, objects: objects[0].update(
        UIComponent=banner((0, 0, 0), (340, 110), "READY!", [0.45, 0.9, 0.45, 1.0])), PREFABS)


def how_to(named, objects):
    backdrop(named["HowTo_Background"], "UI/Menus/menu_backdrop.png", DIM)
    ui = named["HowTo_Controls"]["UIComponent"]
    ui["Alignment"] = 48
    keys = ui["Children"]["Keys"]
    keys["Position"] = [0.0, 40.0, 0.0]
    keys["Scale"] = [1440.0, 810.0]
    keys["Material"] = {"BaseTexture": "Flow/howto_keyboard.png", "BlendMode": PICTURE_BLEND, "__Shader": "Simple"}
    # The keyboard picture is the one this screen shows; the controller has the controls menu.
    ui["Children"]["Pad"]["ShouldDraw"] = False
    replace(objects, prompts("HowTo_Prompts", [((0, -440, 0), (700, 56), "Press Space to start", AMBER)]))


def credits(named, objects):
    named["Credits_Background"]["Renderable"]["Material"]["ColorScalar"] = NIGHT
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
    named["Splash_Background"]["Renderable"]["Material"]["ColorScalar"] = NIGHT
    textured(named["Splash_Logo"], "UI/fwsplash/fwsplash.png")


# Level_1 is kept as the level saver writes it (and is made by the match's generator), so its look
# is set in the text, field by field: the stage's backdrop object, and the pictures of the floor,
# the crate and the crowd.
STAGE_BACKDROP = """      "Name": "Stage_Backdrop",
      "Properties": {},
      "Transform": {
        "Position": [0.0, 136.0, 50.0],
        "Scale": [3200.0, 1800.0],
        "Rotation": 0.0,
        "CenterPoint": [0.5, 0.5]
      },
      "Renderable": {
        "Mesh": null,
        "AnimationTimescale": 0.0,
        "UpdateFullFrameFB": false,
        "UseFullScreenMesh": false,
        "Material": {
          "BaseTexture": "Levels/stage_backdrop.png",
          "__Shader": "Simple"
        }
      }
    }, {
"""
STAGE_PICTURES = {"Stage_Floor": ("Levels/stage_floor.png", False), "Stage_Crate": ("Levels/crate.png", False),
                  "Stage_Crowd": ("Levels/stage_crowd.png", True), "Band": ("Levels/riser.png", True)}


def stage_look(text):
    if '"Name": "Stage_Backdrop"' not in text:
        text = text.replace('  "GameObjects": [{\n', '  "GameObjects": [{\n' + STAGE_BACKDROP, 1)
    lines = text.split("\n")
    name = None
    for i, line in enumerate(lines):
        if line.startswith('      "Name": "'):
            name = line.split('"')[3]
        elif name == "Stage_Lift" and line.strip() == '"BaseTexture": "Levels/checker.png",':
            lines[i] = line.replace("checker.png", "lift.png")
        elif name == "Stage_Crowd" and line.strip().startswith('"Position": [0.0, -300.0'):
            # The crowd stands in the pit below the stage's edge, not over the fighters' feet.
            lines[i] = line.replace("-300.0", "-470.0")
        elif name in STAGE_PICTURES and line.strip() == '"Material": {' and '"BaseTexture"' not in lines[i + 1]:
            texture, blend = STAGE_PICTURES[name]
            indent = line[:len(line) - len(line.lstrip())] + "  "
            added = [indent + '"BaseTexture": "%s",' % texture]
            if blend:
                added.append(indent + '"BlendMode": "%s",' % PICTURE_BLEND)
            lines[i + 1:i + 1] = added
            # A tint would darken the picture: the crowd's plain colour goes.
            for j in range(i + 1, i + 6):
                if lines[j].strip().startswith('"ColorScalar"'):
                    del lines[j]
                    break
            name = None
    return "\n".join(lines)


def song_timer(named):
    """The song's time left, top centre: SongTimer's health drains once a second over the song, and
    a health object's "HealthBar" slider follows its health. Level_1 loads and saves back unchanged,
    so every number here is one a 32-bit float holds exactly."""
    bar = menus.element("Slider", (0, 0, 0), (600, 22), Interactable=False, MinValue=0.0, MaxValue=100.0,
                        CurrentValue=100.0, Step=0.0, FrontColor=[0.875, 0.25, 0.5, 1.0],
                        BackColor=[0.0, 0.0, 0.0, 0.625], OptionalKnob=None, OptionalBackMaterial=None,
                        FrontMaterials=[], InvertPercentage=False, EventType="", EventData="", Centered=False,
                        UpElementName="", DownElementName="", Selected=False, ShakeTimeOnHover=0.0)
    # A text in the order the saver writes it, its plain material on the white texture.
    label = menus.element("Text", (0, 40, 0), (200, 40), FontName=menus.FONT, Text="SONG",
                          Material={"BaseTexture": "_color_white", "ColorScalar": [1.0, 0.9375, 0.875, 1.0],
                                    "__Shader": "Simple"})
    for element in (bar, label):
        element["ShakeFrequency"] = 0.03125
    ui = menus.ui_object("SongTimer", 5, {"HealthBar": bar, "Label": label})["UIComponent"]
    # Top centre: the top-left anchor with the horizontal centre.
    ui["Alignment"] = 33
    ui["Offset"] = [0.0, -70.0, 5.0]
    named["SongTimer"]["UIComponent"] = ui


def intro_camera(named):
    """The intro path's node z is the camera's zoom: a node at zoom 0 is never reached (the camera
    keeps its zoom), so the path would hold the camera at its first node for the whole match."""
    nodes = named["Stage_Intro_Camera"]["CameraPathController"]["Nodes"]
    for node, zoom in zip(nodes, (1.0, 1.25)):
        node["Position"][2] = zoom


def crowd_width(named):
    """The crowd strip as wide as its picture (tools/gen-screen-art.py), wider than any view."""
    named["Stage_Crowd"]["Transform"]["Scale"][0] = 3200.0


PAUSE_MENU = "levels/pausemenu.json"


def level_1():
    path = os.path.join(LEVELS, "Level_1.json")
    with open(path) as f:
        level = json.loads(stage_look(f.read()))
    # The lift no longer uses the checker: the saver writes only the configurations in use.
    level["Textures"] = [t for t in level["Textures"] if t["Name"] != "Levels/checker.png"]
    # The pause menu's pictures load with the stage, so that the first pause shows its panel at once.
    if PAUSE_MENU not in level["TextureImports"]:
        level["TextureImports"].append(PAUSE_MENU)
    named = {o["Name"]: o for o in level["GameObjects"]}
    song_timer(named)
    intro_camera(named)
    crowd_width(named)
    level["GameObjects"] = [match.in_saver_order(o) for o in level["GameObjects"]]
    with open(path, "w", newline="\n") as f:
        f.write(match.levelfile.dumps(level))


# The sample levels stand on a platform whose top is at y 0: their stage is Level_1's, raised by
# its floor's height. Objects of the look only: no collider, so the samples play as before. Below the
# backdrop, the pit in the colour of the picture's bottom edge (before the frame's gamma pass
# squares it) fills the camera's widest view (zoom 2) to its bottom.
SAMPLE_FLOOR = 368.0
PIT = [0.25, 0.21875, 0.328125, 1.0]
SAMPLE_STAGE = [
    ("Stage_Backdrop", (0.0, 136.0, 50.0), (3200.0, 1800.0), "Levels/stage_backdrop.png", None),
    ("Stage_Pit", (0.0, -1264.0, 50.0), (3840.0, 1000.0), None, None),
    ("Stage_Floor", (0.0, -400.0, 1.0), (3200.0, 64.0), "Levels/stage_floor.png", None),
    ("Stage_Crowd", (0.0, -470.0, 0.5), (3200.0, 200.0), "Levels/stage_crowd.png", PICTURE_BLEND),
]
# name: (skeleton, health bar corner and colour or None); the players, with a bar, have the
# camera's attention, and so has each sample's band.
BLUE_BAR = (-1, (0.25, 0.75, 1.0, 1.0))
ORANGE_BAR = (1, (1.0, 0.5, 0.125, 1.0))
SAMPLE_CHARACTERS = {
    "Level_Fight.json": {"Player1": ("urban", BLUE_BAR), "Player2": ("boombox", ORANGE_BAR)},
    "Level_Abilities.json": {"Urban": ("urban", BLUE_BAR), "Boombox": ("boombox", ORANGE_BAR), "Band": ("band", None),
                             "Enemy1": ("minicrash", None), "Enemy2": ("minicrash", None), "Rider": ("ally", None)},
    "Level_Enemies.json": {"BandDrummer": ("band", BLUE_BAR)},
}


def sample_stage(level):
    """The stage's pictures, a lamp, and the camera's centre with the listener."""
    for name, (x, y, z), scale, texture, blend in SAMPLE_STAGE:
        obj = {"Name": name, "Properties": {}, "Transform": match.transform(x, y + SAMPLE_FLOOR, z, *scale),
               "Renderable": {"Mesh": None, "AnimationTimescale": 0.0, "UpdateFullFrameFB": False,
                              "UseFullScreenMesh": False,
                              "Material": match.material(None if texture else PIT, texture, blend)}}
        if name == "Stage_Crowd":
            obj["Parallax"] = {"Movement Timescale": [1.0, 1.0], "Movement Time Offset": [0.5, 1.5],
                               "Movement Amount": [3.0, 4.0], "Parallax Scale": [1.0, 0.0]}
        match.put(level, obj)
    match.put(level, {"Name": "Stage_Lamp", "Properties": {}, "Transform": match.transform(-300.0, 568.0, 2.0, 512.0, 512.0),
                      "Light": {"Material": match.material(texture="Levels/glow.png"), "Mesh": None}})
    match.put(level, {"Name": "Stage_Camera", "Properties": {}, "Transform": match.transform(0.0, 300.0, 0.0, 1.0, 1.0),
                      "CameraTarget": {}, "Listener": {"VelocityOn": False}})


def sample_character(name, obj, kind, bar):
    """A skeleton twice the unit size (as tall as the collider) with its hit reactions; a player also
    gets a health bar, a speaker whose sounds tools/gen-audio-assets.py fills, and the camera's
    attention."""
    scale = obj["Transform"]["Scale"]
    obj["Transform"]["Scale"] = [200.0 if scale[0] > 0 else -200.0, 200.0]
    obj.pop("Renderable", None)
    obj["SpineAnimator"] = match.animator(kind)
    # A hit plays the skeleton's reaction; an empty name would ask for an animation it lacks.
    if "Health" in obj:
        for field, animation in (("HitFront", "hit_front"), ("HitBack", "hit_back")):
            obj["Health"][field] = obj["Health"][field] or animation
    # A special plays the skeleton's animation of its number ("Special 2": "special_2").
    for combo, attacks in obj.get("Combat", {}).get("Combos", {}).items():
        if combo.startswith("Special "):
            for attack in attacks:
                if attack["Animation"] == "special":
                    attack["Animation"] = "special_" + combo.split()[-1]
    if bar or name.startswith("Band"):
        obj["CameraTarget"] = {}
    if bar:
        obj.setdefault("Speaker", {"Sounds": [], "VelocityOn": False})
        obj["UIComponent"] = match.hud(*bar)
        obj["Health"]["HealthBarPath"] = "HealthBar"


def sample_lift(obj):
    """A moving platform drawn as Level_1's lift, over its collider."""
    points = obj["ColliderPolygon"]["PointOffsets"]
    obj["Transform"]["Scale"] = [max(p[0] for p in points) * 2.0, max(p[1] for p in points) * 2.0]
    obj["Renderable"] = {"Mesh": None, "AnimationTimescale": 0.0, "UpdateFullFrameFB": False,
                         "UseFullScreenMesh": False, "Material": match.material(texture="Levels/lift.png")}


def samples():
    for file, characters in SAMPLE_CHARACTERS.items():
        rel = "levels/" + file
        level, text = match.load(rel)
        sample_stage(level)
        if match.find(level, "MovingPlatform"):
            sample_lift(match.find(level, "MovingPlatform"))
        for name, (kind, bar) in characters.items():
            sample_character(name, match.find(level, name), kind, bar)
        level["GameObjects"] = [match.in_saver_order(o) for o in level["GameObjects"]]
        # The level saver's form, which tools/gen-audio-assets.py reads to fill the sound names.
        match.save(rel, level, match.levelfile.dumps(level))


def main():
    level_1()
    samples()
    edit("kssplash.json", splash)
    edit("Level_CharacterSelect.json", character_select)
    lock_banners()
    edit("Level_HowTo_Keyboard.json", how_to)
    edit("credits.json", credits)
    return 0


if __name__ == "__main__":
    sys.exit(main())
