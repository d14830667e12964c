#!/usr/bin/python3
"""Writes the main menu and its overlay levels (Data/levels/mainmenu.json, pausemenu.json, confirm.json,
mm_optionsmenu.json, mm_controlsmenu.json, mm_greybackground.json) and the textures they draw
(Data/Assets/textures/UI/Menus/). Edit this script and run it again rather than the files it writes.

Layering (UIComponent Offset z; a greater z draws on top and takes the input first): main menu 1,
pause backdrop 5, pause menu 6, menu backdrop 10, options and controls menus 11, confirmation 20.
The button actions find these objects by name, and only objects whose names begin with "Pause_"
are updated while the game is paused."""
import json
import os
import sys

import artkit

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
TEXTURES = "UI/Menus/"
FONT = "UI_Fonts_Graffiti_Fill_v2.ttf"
LABEL_FONT = "UI_Fonts_Handwriting_v1.ttf"

# ---------------------------------------------------------------------------------------------
# Textures


# Rows of the controls pictures, top to bottom, as the legend texts of the menu list them.
CONTROL_ROWS = ["Move", "Jump", "Punch", "Kick", "Specials", "Pause"]
ROW_HEIGHT = 64
PICTURE = (720, ROW_HEIGHT * (len(CONTROL_ROWS) + 1))
KEY_FILL, KEY_RIM = (246, 244, 250, 255), (60, 54, 84, 255)


def key(picture, cx, cy, name, width=56):
    picture.rounded((cx - width / 2, cy - 24, cx + width / 2, cy + 28), 9, (0, 0, 0, 120))
    picture.rounded((cx - width / 2, cy - 26, cx + width / 2, cy + 24), 9, KEY_FILL, KEY_RIM, 3)
    picture.text((cx, cy - 1), name, 26 if len(name) < 3 else 19, artkit.INK)


def row_centre(row):
    return ROW_HEIGHT * (row + 1) + ROW_HEIGHT // 2


def keyboard_picture():
    """Both keyboard players' keys, one row per control, a column per player."""
    picture = artkit.Picture(*PICTURE)
    for x, name, colour in ((200, "P1", artkit.URBAN), (540, "P2", artkit.BOOMBOX)):
        picture.rounded((x - 60, 12, x + 60, 52), 18, colour + (255,))
        picture.text((x, 32), name, 28, artkit.INK)
    players = [
        [["A", "D"], ["W"], ["Q"], ["E"], ["1", "2", "3", "4"], ["ESC"]],
        [["J", "L"], ["I"], ["U"], ["O"], ["5", "6", "7", "8"], ["ESC"]],
    ]
    for column, keys in zip((200, 540), players):
        for row, names in enumerate(keys):
            width = 84 if names == ["ESC"] else 56
            start = column - (len(names) - 1) * 33
            for i, name in enumerate(names):
                key(picture, start + i * 66, row_centre(row), name, width)
    return picture


def controller_picture():
    """The controller's stick, face buttons, direction pad and menu button, one per row."""
    picture = artkit.Picture(*PICTURE)
    cx = PICTURE[0] // 2
    rows = [row_centre(row) for row in range(len(CONTROL_ROWS))]
    dark, light = KEY_RIM, (150, 146, 170, 255)
    # Move: the left stick.
    picture.ellipse((cx - 28, rows[0] - 28, cx + 28, rows[0] + 28), dark)
    picture.ellipse((cx - 20, rows[0] - 20, cx + 20, rows[0] + 20), light)
    picture.text((cx, rows[0]), "LS", 20, artkit.INK)
    # Jump, punch, kick: the face buttons in their usual colours.
    for row, name, colour in ((1, "A", (60, 190, 80, 255)), (2, "X", (60, 120, 230, 255)), (3, "B", (220, 60, 60, 255))):
        picture.ellipse((cx - 26, rows[row] - 26, cx + 26, rows[row] + 26), colour, artkit.CREAM + (255,), 3)
        picture.text((cx, rows[row]), name, 28, artkit.CREAM)
    # Specials: the direction pad.
    picture.rounded((cx - 11, rows[4] - 30, cx + 11, rows[4] + 30), 5, dark)
    picture.rounded((cx - 30, rows[4] - 11, cx + 30, rows[4] + 11), 5, dark)
    picture.rounded((cx - 7, rows[4] - 26, cx + 7, rows[4] + 26), 3, light)
    picture.rounded((cx - 26, rows[4] - 7, cx + 26, rows[4] + 7), 3, light)
    # Pause: the menu button.
    picture.rounded((cx - 60, rows[5] - 22, cx + 60, rows[5] + 22), 12, KEY_FILL, dark, 3)
    picture.text((cx, rows[5]), "MENU", 22, artkit.INK)
    return picture


def write_textures():
    """The controls pictures; the buttons, panels and knob are drawn by tools/gen-screen-art.py."""
    keyboard_picture().save(TEXTURES + "controls_keyboard.png")
    controller_picture().save(TEXTURES + "controls_controller.png")


# ---------------------------------------------------------------------------------------------
# Levels

WHITE = [1.0, 1.0, 1.0, 1.0]
# Opaque sprites draw first and keep the nearest (smallest) z; a backdrop therefore sits far back,
# behind every sprite and every UI layer (UI z is its Offset z).
BACKDROP_Z = 50.0
TEXT_COLOUR = [0.95, 0.95, 0.95, 1.0]
# Button state colours: active, inactive, active hover, pressed (toggled on), down, pressed hover.
BUTTON_BLENDS = [
    [0.55, 0.55, 0.65, 1.0],
    [0.3, 0.3, 0.3, 1.0],
    [0.95, 0.6, 0.3, 1.0],
    [0.35, 0.75, 0.4, 1.0],
    [0.8, 0.35, 0.2, 1.0],
    [0.5, 0.95, 0.55, 1.0],
]


def transform(position=(0.0, 0.0, 0.0), scale=(1.0, 1.0)):
    return {"Position": [float(v) for v in position], "Scale": [float(v) for v in scale], "Rotation": 0.0,
            "CenterPoint": [0.5, 0.5]}


def material(colour=WHITE, texture=None, blend=True):
    made = {"ColorScalar": [float(c) for c in colour]}
    if texture:
        made["BaseTexture"] = TEXTURES + texture
    if blend:
        # Pictures are loaded with their colour multiplied by alpha, plain colours are not.
        made["BlendMode"] = "BlendPreMulAlpha" if texture else "Blend"
    made["__Shader"] = "Simple"
    return made


def element(kind, position, scale, children=None, **fields):
    made = {"Position": [float(v) for v in position], "Scale": [float(v) for v in scale], "Rotation": 0.0,
            "ShakeTime": 0.0, "ShakeAmplitude": 8.0, "ShakeFrequency": 0.03, "Type": kind}
    made.update(fields)
    made["Children"] = children or {}
    return made


def image(position, scale, mat=None, should_draw=True, children=None):
    return element("Image", position, scale, children, Material=mat, ShouldDraw=should_draw)


def text(position, scale, words, colour=TEXT_COLOUR, font=FONT):
    return element("Text", position, scale, Text=words, FontName=font, Material=material(colour, blend=False))


def button(position, scale, label, actions, up="", down="", left="", right="", selected=False, toggle=False):
    """A button drawn by its background image and labelled by a text child (child sizes are
    fractions of the button's)."""
    children = {
        "Background": image((0, 0, 0), (1, 1), material(BUTTON_BLENDS[0], "button.png")),
        "Label": text((0, 0, 0), (0.8, 0.62), label, [0.1, 0.1, 0.14, 1.0]),
    }
    return element("Button", position, scale, children,
                   Functions=[{"HandlerName": name, "HandlerData": data} for name, data in actions],
                   IsActive=True, Blends=BUTTON_BLENDS, Materials=[],
                   UpElementName=up, DownElementName=down, LeftElementName=left, RightElementName=right,
                   Selected=selected, Toggleable=toggle, IsPressed=False,
                   OnDownSound="on_down", OnHoverSound="on_hover", OnHoverButtonShakeTime=0.15)


def slider(position, scale, buses, up="", down="", selected=False):
    """A bus volume slider: every change sends "BusVolumeChanged" for each bus, and the first
    update reads the value back from the first bus."""
    return element("Slider", position, scale,
                   Interactable=True, MinValue=0.0, MaxValue=1.0, CurrentValue=1.0, Step=0.05,
                   FrontColor=[0.95, 0.6, 0.3, 1.0], BackColor=[0.2, 0.2, 0.26, 1.0],
                   OptionalKnob={"Material": material(texture="knob.png"),
                                 "OptionalSelectedMaterial": {"Material": material([1.0, 0.75, 0.4, 1.0],
                                                                                   "knob.png")},
                                 "Scale": 1.6},
                   OptionalBackMaterial=None, FrontMaterials=[], InvertPercentage=False,
                   EventType="BusVolumeChanged", EventData=";".join(buses), Centered=False,
                   UpElementName=up, DownElementName=down, Selected=selected, ShakeTimeOnHover=0.15)


def ui_object(name, z, children, extra=None):
    """A screen-space UI tree anchored at the screen centre; `z` is its layer."""
    made = {"Name": name, "Properties": {}, "Transform": transform(),
            "UIComponent": {"Alignment": 48, "Offset": [0.0, 0.0, float(z)], "Scale": [1.0, 1.0], "Rotation": 0.0,
                            "InWorldSpace": False, "InfluencedByTransform": False, "Children": children}}
    if extra:
        made.update(extra)
    return made


def backdrop(name, z, alpha):
    return ui_object(name, z, {"Backdrop": image((0, 0, 0), (1920, 1080), material([0.12, 0.12, 0.14, alpha]))})


def panel(size, children=None):
    """A dark, rounded panel with an amber rim; children are placed in the panel's units."""
    return image((0, 0, 0), size, material(texture="panel.png"), children=children)


def level(comment, objects, settings=None):
    # Files without settings are read as the older level form and reported, so overlays carry an
    # empty set; adding a file's objects leaves the running level's settings alone.
    body = {"Settings": settings or {}}
    body["GameObjects"] = objects
    lines = "".join("// " + line + "\n" for line in comment.split("\n"))
    return lines + json.dumps(body, indent=2) + "\n"


def pause_menu():
    rows = ["Resume Button", "Options Button", "Controls Button", "Quit Button"]
    actions = [
        [("Close Pause", "")],
        [("Open Options", "")],
        [("Open Controls", "")],
        [("Open Confirm", "|Quit to the main menu?|Load Level|mainmenu.json")],
    ]
    labels = ["Resume", "Options", "Controls", "Quit to menu"]
    children = {"Panel": panel((640, 640)), "Title": text((0, 230, 0), (420, 90), "Paused")}
    for i, name in enumerate(rows):
        children[name] = button((0, 90 - i * 110, 0), (420, 84), labels[i], actions[i],
                                up=rows[i - 1] if i > 0 else "", down=rows[i + 1] if i + 1 < len(rows) else "",
                                selected=i == 0)
    return level("The pause menu, added over the running level while the game is paused; Esc or a\n"
                 "controller's Menu button, or the resume button, closes it.",
                 [backdrop("Pause_GreyBackground", 5, 0.6), ui_object("Pause_PauseMenu", 6, children)])


def confirm():
    buttons = {
        "Yes Button": button((-0.22, 0, 0), (0.36, 0.26), "Yes", [], right="No Button"),
        "No Button": button((0.22, 0, 0), (0.36, 0.26), "No", [("Close Confirm", "")], left="Yes Button",
                            selected=True),
    }
    canvas = panel((900, 400), {
        "Confirm Text": text((0, 0.2, 0), (0.85, 0.22), "Are you sure?"),
        "Buttons": image((0, -0.22, 0), (1, 1), should_draw=False, children=buttons),
    })
    # The dialogue dims what lies under it itself: closing it destroys this one object.
    dim = image((0, 0, 0), (1920, 1080), material([0.05, 0.05, 0.07, 0.5]))
    return level("A yes/no question. Opening it sets the question and the yes button's action; no closes it.",
                 [ui_object("Pause_ConfirmDialogue", 20, {"Backdrop": dim, "Confirm Canvas": canvas})])


def grey_background():
    return level("The backdrop the options and controls menus put under themselves.",
                 [backdrop("GreyBackground", 10, 0.7)])


def options_menu():
    music = ["bus:/Unpaused/Music", "bus:/Paused/Music"]
    effects = ["bus:/Unpaused/SFX", "bus:/Paused/SFX", "bus:/Death"]
    children = {
        "Panel": panel((1100, 860)),
        "Title": text((0, 350, 0), (440, 90), "Options"),
        "Master Label": text((-300, 220, 0), (280, 56), "Volume", font=LABEL_FONT),
        "Master Slider": slider((150, 220, 0), (520, 28), ["bus:/"], up="Back Button", down="Music Slider",
                                selected=True),
        "Music Label": text((-300, 130, 0), (280, 56), "Music", font=LABEL_FONT),
        "Music Slider": slider((150, 130, 0), (520, 28), music, up="Master Slider", down="Effects Slider"),
        "Effects Label": text((-300, 40, 0), (280, 56), "Effects", font=LABEL_FONT),
        "Effects Slider": slider((150, 40, 0), (520, 28), effects, up="Music Slider", down="Color Right Button"),
        "Color Label": text((-300, -60, 0), (280, 56), "Colours", font=LABEL_FONT),
        "Color Left Button": button((-60, -60, 0), (80, 70), "<", [("Change Color Filter", "l")], up="Effects Slider",
                                    down="Fullscreen Button", right="Color Right Button"),
        "Color Text": text((150, -60, 0), (300, 56), "Default"),
        "Color Right Button": button((360, -60, 0), (80, 70), ">", [("Change Color Filter", "r")],
                                     up="Effects Slider", down="Fullscreen Button", left="Color Left Button"),
        "Fullscreen Button": button((0, -180, 0), (420, 84), "Full screen", [("Fullscreen", "")],
                                    up="Color Right Button", down="Back Button", toggle=True),
        "Back Button": button((0, -310, 0), (420, 84), "Back", [("Close Options", "")], up="Fullscreen Button",
                              down="Master Slider"),
    }
    return level("The options menu: bus volumes, the colour filter and full screen. Opening it puts the\n"
                 "grey backdrop under it and points the back button at closing it.",
                 [ui_object("Pause_OptionsMenu", 11, children)])


def controls_menu():
    shrink = 1.05
    size = (PICTURE[0] * shrink, PICTURE[1] * shrink)
    position = (130, -10, 0)
    children = {
        "Panel": panel((1100, 860)),
        "Title": text((0, 350, 0), (440, 90), "Controls"),
        "Keyboard Image": image(position, size, material(texture="controls_keyboard.png")),
        "Controller Image": image(position, size, material(texture="controls_controller.png"), should_draw=False),
    }
    top = position[1] + size[1] / 2 - ROW_HEIGHT * shrink * 1.5
    for i, name in enumerate(CONTROL_ROWS):
        children[name + " Label"] = text((-380, top - i * ROW_HEIGHT * shrink, 0), (220, 48), name, font=LABEL_FONT)
    children["Back Button"] = button((0, -340, 0), (420, 84), "Back", [("Close Controls", "")], selected=True)
    toggler = {"ImageToggler": {"Keyboard Image Path": {"Path": "Keyboard Image"},
                                "Controller Image Path": {"Path": "Controller Image"}}}
    return level("The controls: keyboard keys or controller buttons, whichever was used last.",
                 [ui_object("Pause_ControlsMenu", 11, children, toggler)])


def main_menu():
    background = {"Name": "MainMenu_Background", "Properties": {}, "Transform": transform((0, 0, BACKDROP_Z), (1920, 1080)),
                  "Renderable": {"Mesh": None, "AnimationTimescale": 1.0, "UpdateFullFrameFB": False,
                                 "UseFullScreenMesh": False,
                                 "Material": {"BaseTexture": TEXTURES + "menu_backdrop.png", "__Shader": "Simple"}}}
    listener = {"Name": "MainMenu_Listener", "Properties": {}, "Transform": transform(),
                "Listener": {"VelocityOn": False}}
    music = {"Name": "MainMenu_Music", "Properties": {}, "Transform": transform(scale=(100, 100)),
             "ClickCheck": {"Intro Bypass": False}}
    title = ui_object("MainMenu_Title", 1, {
        "Title": image((0, 300, 0), (1000, 240), material(texture="title.png")),
    })
    rows = ["Play Button", "Options Button", "Controls Button", "Credits Button", "Quit Button"]
    labels = ["Play", "Options", "Controls", "Credits", "Quit"]
    actions = [
        [("Next Level", "")],
        [("Open Options", "")],
        [("Open Controls", "")],
        [("Load Level", "credits.json")],
        [("Open Confirm", "|Quit the game?|Quit Game")],
    ]
    buttons = {}
    for i, name in enumerate(rows):
        buttons[name] = button((0, 90 - i * 100, 0), (400, 80), labels[i], actions[i],
                               up=rows[i - 1] if i > 0 else "", down=rows[i + 1] if i + 1 < len(rows) else "",
                               selected=i == 0)
    menu = ui_object("MainMenu_Buttons", 1, buttons)
    # Enter starts the game from the keyboard, as the play button does.
    start = {"Name": "MainMenu_Start", "Properties": {}, "Transform": transform(scale=(100, 100)),
             "CharacterInput": {"AnalogMappings": [], "AnalogToDigitalMappings": [],
                                "ComputerKeyDigitalMappings": [{"Action": "SkipIntro", "Key": "Enter",
                                                                "Mode": "Release"}],
                                "JoystickDigitalMappings": []}}
    return level("The main menu: play (to character select, also Enter), options, controls, credits and quit,\n"
                 "by mouse or by a controller's stick and A; the menu music plays its menu variant.",
                 [background, listener, music, title, menu, start],
                 {"Music": "Menu", "Pausable": "false", "NextLevel": "Level_CharacterSelect.json",
                  "LoadingScreenEnabled": "true"})


def main():
    write_textures()
    levels = os.path.join(ROOT, "levels")
    for name, body in (("mainmenu.json", main_menu()), ("pausemenu.json", pause_menu()), ("confirm.json", confirm()),
                       ("mm_greybackground.json", grey_background()), ("mm_optionsmenu.json", options_menu()),
                       ("mm_controlsmenu.json", controls_menu())):
        with open(os.path.join(levels, name), "w", newline="\n") as out:
            out.write(body)
    return 0


if __name__ == "__main__":
    sys.exit(main())
