#!/usr/bin/env python3
"""Sets the gameplay data of the shipped match: Level_1's characters, enemies' node maps, band,
ally and stage bomb, and the prefabs the match spawns (enemies, bombs, rockets, explosions,
laser, particles).

It edits only the fields and objects it owns and leaves every other field as it is in the file
(the stage's look and sound are set elsewhere), so it can run again at any time:

  python3 tools/gen-match-data.py          (from the repository root)

Level_1 is written in the level saver's form (tools/levelfile.py); prefabs keep their own form.
Every number written is one a 32-bit float holds exactly, so the files load and save unchanged.

What the match holds, by object:
- Player1_Urban and Player2_Boombox: their skeletons (urban, boombox), hit reactions, knock-down,
  damage skins, a health bar and a status icon in a corner of the screen, and a full kit: three
  punches, two kicks, air and running variants, and four specials (Urban: taser, electrify,
  quick attack, laser; Boombox: stomp, lure, bomb, rocket); dust, jump, landing and hit effects.
- BandSinger and BandDrummer: the band members the enemies attack; they pass their damage to
  "Band" and raise the red danger lights BandRedLeft and BandRedRight when hit quickly.
- Stage_Nodes (MiniCrash, type 0), Stage_Nodes_Crash (type 1) and Stage_Nodes_HiHat (type 2, the
  flying enemies' attack nodes): the paths over the floor and through the air.
- Stage_Ally: the monkey that fights the enemy nearest to the band.
- Stage_Bomb: a fused bomb that explodes on its own or when hit.
"""
import copy
import functools
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelfile  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
FLOOR = -368.0  # top of Stage_Floor's collider line


# ---- files ------------------------------------------------------------------------------------

def load(rel):
    path = os.path.join(ROOT, rel)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return json.loads(text), text


def save(rel, value, original):
    """Writes in the file's own form: the level saver's, or plain two-space JSON."""
    path = os.path.join(ROOT, rel)
    if levelfile.dumps(json.loads(original)) == original:
        text = levelfile.dumps(value)
    else:
        indent = 1 if json.dumps(json.loads(original), indent=1) + "\n" == original else 2
        text = json.dumps(value, indent=indent) + ("\n" if original.endswith("\n") else "")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# The order in which the level saver writes an object's components.
COMPONENT_ORDER = ["Name", "Properties", "Transform", "CameraTarget", "CameraPathController", "Renderable", "RigidBody",
                   "ColliderCircle", "ColliderPolygon", "ColliderLine", "Speaker", "Listener",
                   "CharacterMovementController", "CharacterInput", "Health", "SpineAnimator", "ParticleSystem",
                   "Parallax", "AI", "Combat", "UIComponent", "Spawner", "ControlIcon", "ShadowCaster", "MonkeyAI",
                   "MotionBlurEffect", "Movement", "AudioBump", "Bomb", "UtiliMove", "OverTime", "Laser", "Explosion",
                   "NodeMap", "VFXEmitter", "Light", "RotateTowards", "LoadingScreen", "Follow", "ScoreText",
                   "ClickCheck", "ImageToggler", "ReviveEffect", "SplashScreenAnimator"]


def in_saver_order(obj):
    """Components in the saver's order; combos by name, as the saver keeps them."""
    rank = {key: i for i, key in enumerate(COMPONENT_ORDER)}
    if "Combat" in obj:
        obj["Combat"]["Combos"] = dict(sorted(obj["Combat"]["Combos"].items()))
    return dict(sorted(obj.items(), key=lambda item: rank.get(item[0], len(rank))))


def find(level, name):
    for obj in level["GameObjects"]:
        if obj["Name"] == name:
            return obj
    return None


def put(level, obj, after=None):
    """Replaces the object of the same name, or adds it (after the named object, else last)."""
    objects = level["GameObjects"]
    for i, old in enumerate(objects):
        if old["Name"] == obj["Name"]:
            objects[i] = obj
            return obj
    index = len(objects)
    if after:
        index = next((i + 1 for i, o in enumerate(objects) if o["Name"] == after), index)
    objects.insert(index, obj)
    return obj


def transform(x, y, z=0.0, sx=100.0, sy=100.0):
    return {"Position": [x, y, z], "Scale": [sx, sy], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]}


def material(colour=None, texture=None, blend=None):
    """A material as the saver writes it: parameters in name order, "__Shader" last."""
    m = {}
    if colour:
        m["ColorScalar"] = list(colour)
    if texture:
        m["BaseTexture"] = texture
    if blend:
        m["BlendMode"] = blend
    m["__Shader"] = "Simple"
    return dict(sorted(m.items()))


def static_body():
    return {"IsDynamic": False, "TerminalVelocity": -1.0, "InverseMass": 0.0, "DragCoefficient": -1.0,
            "Restitution": 0.0, "FrictionCoefficient": 100.0, "GravityScalar": 0.0}


def box(half_w, half_h, group, trigger=False):
    return {"PointOffsets": [[-half_w, -half_h], [half_w, -half_h], [half_w, half_h], [-half_w, half_h]],
            "IsTriggerOnly": trigger, "ColliderGroup": group}


def animator(kind):
    return {"AtlasFile": kind + ".atlas", "SkeletonFile": kind + ".json", "IdleAnimationName": "idle",
            "SkinName": "normal", "Material": {"__Shader": "Simple"}}


# ---- combat -----------------------------------------------------------------------------------

def frame(duration, actionable=False, hitboxes=(), effect="None", settings=None, shake=0.0, one_shot=False,
          sound=""):
    return {"Duration": duration, "Actionable": actionable, "Invulnerable": False, "SuperArmor": False,
            "SoundEffect": sound, "OneShotAltEffect": one_shot, "Camera Shake Strength": shake,
            "AltEffect": effect, "AltEffectSettings": settings if settings is not None else {"None": None},
            "Hitboxes": list(hitboxes)}


def hitbox(damage, knockback, offset=(100.0, 0.0), half=(60.0, 60.0), stun=0.25, shake=(0.0, 0.0),
           knock_down=False, rumble=0.0):
    return {"OffsetCenter": list(offset), "HalfSize": list(half), "Damage": damage, "Knockback": list(knockback),
            "Hitstop": 0.0625, "Rumble Time User": 0, "Rumble Strength User": 0.0,
            "Rumble Time Victim": 150 if rumble else 0, "Rumble Strength Victim": rumble,
            "Camera Shake Time": shake[0], "Camera Shake Strength": shake[1], "Invulnerability Time": 0.125,
            "Stun Time": stun, "Knock Down": knock_down}


def attack(animation, frames, window=0.75, movement=False):
    return {"ComboWindow": window, "Animation": animation, "ResetComboTimer": True, "AllowMovement": movement,
            "AllowInput": True, "LoopingAnimation": False, "AnimationTimescale": 1.0, "KeyFrames": frames}


def strike(animation, damage, knockback, offset=(100.0, 0.0), half=(60.0, 60.0), wind=0.0625, recover=0.125,
           shake=(0.0, 0.0), knock_down=False, rumble=0.0, window=0.75, sound=""):
    return attack(animation, [frame(wind), frame(0.125, hitboxes=[hitbox(damage, knockback, offset, half, shake=shake,
                                                                          knock_down=knock_down, rumble=rumble)],
                                                 sound=sound),
                              frame(recover, actionable=True)], window)


def special(animation, effect, settings, duration=0.5, one_shot=True, hitboxes=()):
    return [attack(animation, [frame(0.0625), frame(duration, effect=effect, settings=settings, one_shot=one_shot,
                                                    hitboxes=hitboxes, shake=4.0),
                               frame(0.125, actionable=True)], window=0.5)]


def spawn(name, prefab, offset, velocity=(0.0, 0.0), target_band=False, laser=False):
    return {"Offset": list(offset), "Name": name, "Prefab": prefab, "Velocity": list(velocity),
            "TargetBand": target_band, "IsLaser": laser}


def swing_sound(combos):
    """The sound the character's blows already play (the audio data sets it), or none."""
    for attacks in combos.values():
        for a in attacks:
            for f in a["KeyFrames"]:
                if f.get("SoundEffect"):
                    return f["SoundEffect"]
    return ""


def player_combos(kind, sound=""):
    blow = functools.partial(strike, sound=sound)
    combos = {
        "Punches": [blow("punch_1", 10.0, (200.0, 50.0)),
                    blow("punch_2", 10.0, (200.0, 50.0)),
                    blow("punch_3", 20.0, (600.0, 300.0), recover=0.25, shake=(0.25, 10.0), knock_down=True,
                           rumble=0.5)],
        "Kicks": [blow("kick_1", 15.0, (400.0, 100.0), offset=(110.0, -40.0), half=(70.0, 50.0)),
                  blow("kick_2", 25.0, (700.0, 400.0), offset=(110.0, -20.0), half=(70.0, 60.0), recover=0.25,
                         shake=(0.25, 12.0), knock_down=True, rumble=0.5)],
        "Air Punches": [blow("air_punch", 15.0, (300.0, -200.0), offset=(90.0, -30.0))],
        "Air Kicks": [blow("air_kick", 20.0, (400.0, -400.0), offset=(80.0, -80.0), half=(70.0, 70.0))],
        "Running Punches": [blow("running_punch", 15.0, (700.0, 200.0), offset=(110.0, 0.0))],
        "Running Kicks": [blow("running_kick", 20.0, (500.0, 500.0), offset=(110.0, -60.0), knock_down=True)],
    }
    if kind == "urban":
        combos["Special 1"] = special("special_1", "UrbanTaser", {
            "Time": 0.5, "Chain Radius": 500.0, "Chain Decay": 0.5, "Damage Per Second": 60.0, "Max Distance": 900.0,
            "Center": [100.0, 0.0], "Max Enemies Affected": -1})
        combos["Special 2"] = special("special_2", "UrbanElectrify", {
            "Time": 3.0, "Damage Multiplier": 2.0, "Knockback Multiplier": 1.5, "Speed Multiplier": 1.5,
            "Health Regain": 1.0, "VFX Offset": [50.0, 20.0]})
        combos["Special 3"] = special("special_3", "UrbanQuickAttack", {"TopSpeed": 2500.0, "EasingFunction": "LinIn"},
                                      duration=0.25, one_shot=False,
                                      hitboxes=[hitbox(20.0, (600.0, 200.0), half=(80.0, 60.0))])
        combos["Special 4"] = special("special_4", "SpawnObject", spawn("UrbanLaser", "Prefab_Laser.json",
                                                                         (60.0, 50.0, 0.0), laser=True))
    else:
        combos["Special 1"] = special("special_1", "BoomboxStomp", {
            "Facing": 1, "TopSpeed": 2000.0, "LifeTime": 0.5, "Damage": 20.0, "Knockback": [400.0, 300.0],
            "Offset": [200.0, 0.0], "HalfSize": [80.0, 60.0], "EasingFunction": "LinIn", "SoundEffect": ""})
        combos["Special 2"] = special("special_2", "BoomboxLure", {"Radius": 3000.0, "MaxEnemies": -1})
        combos["Special 3"] = special("special_3", "SpawnObject", spawn("BoomboxBomb", "Prefab_Bomb.json",
                                                                         (80.0, 100.0, 0.0), (600.0, 800.0)))
        combos["Special 4"] = special("special_4", "SpawnObject", spawn("BoomboxRocket", "Prefab_Rocket.json",
                                                                         (80.0, 60.0, 0.0), (1200.0, 200.0)))
    return combos


# ---- health -----------------------------------------------------------------------------------

def set_health_feedback(health, skins=True, icons=True, bar=True):
    health.update({"HitFront": "hit_front", "HitBack": "hit_back", "HitKnockDown": "knock_down",
                   "HasKnockDown": True})
    if skins:
        health.update({"FullHealthThreshold": 66.0, "FullHealthSkin": "normal", "LowHealthThreshold": 33.0,
                       "MedHealthSkin": "damaged", "LowHealthSkin": "wrecked", "UsesDamageSkins": True})
    if icons:
        health.update({"Use Status Icons": True, "Status Icon Path": "Status",
                       "Status Icons": [{"Threshold": 75.0, "Material": material((1.0, 0.75, 0.0, 1.0), "glow.png")},
                                        {"Threshold": 40.0, "Material": material((1.0, 0.125, 0.0, 1.0), "glow.png")}]})
    if bar:
        health["HealthBarPath"] = "HealthBar"
        health["DamageShakePaths"] = [{"Path to Shake": {"Path": "HealthBar"}, "Shake Amplitude": 6.0,
                                       "Shake Time": 0.25}]
    health["Death Camera Shake Strength"] = 20.0
    health["Death Camera Shake Time"] = 0.5


def hud(corner, colour, max_health):
    """A health bar and a status icon in a top corner of the screen: corner -1 left, +1 right. The
    bar is full at the character's MaxHealth, as Health sets it, so the level loads unchanged."""
    def slider():
        return {"Position": [corner * -230.0, 0.0, 0.0], "Scale": [360.0, 24.0], "Rotation": 0.0, "ShakeTime": 0.0,
                "ShakeAmplitude": 6.0, "ShakeFrequency": 0.03125, "Type": "Slider", "Interactable": False,
                "MinValue": 0.0, "MaxValue": max_health, "CurrentValue": max_health, "Step": 0.0,
                "FrontColor": list(colour),
                "BackColor": [0.0, 0.0, 0.0, 0.625], "OptionalKnob": None, "OptionalBackMaterial": None,
                "FrontMaterials": [], "InvertPercentage": False, "EventType": "", "EventData": "",
                "Centered": False, "UpElementName": "", "DownElementName": "", "Selected": False,
                "ShakeTimeOnHover": 0.0, "Children": {}}

    return {"Alignment": 1 if corner < 0 else 2, "Offset": [corner * -40.0, -60.0, 5.0], "Scale": [1.0, 1.0],
            "Rotation": 0.0, "InWorldSpace": False, "InfluencedByTransform": False,
            "Children": {
                "HealthBar": slider(),
                "Status": {"Position": [corner * -450.0, 0.0, 0.0], "Scale": [56.0, 56.0], "Rotation": 0.0,
                           "ShakeTime": 0.0, "ShakeAmplitude": 6.0, "ShakeFrequency": 0.03125, "Type": "Image",
                           "Material": material((0.25, 1.0, 0.25, 1.0), "glow.png"), "ShouldDraw": True,
                           "Children": {}}}}


def vfx():
    sprite = lambda colour, texture: {"Material": material(colour, texture, "Add")}
    return {"Type": 15, "RunLifeTime": 0.25, "RunOffset": [40.0, -80.0, 0.5], "RunScale": [80.0, 40.0],
            "RunAniScale": 30.0, "RunMaterial": sprite((0.75, 0.625, 0.5, 0.75), "Effects/dust.png"),
            "JumpLifeTime": 0.25, "JumpOffset": [0.0, -90.0, 0.5], "JumpScale": [140.0, 60.0], "JumpAniScale": 30.0,
            "JumpMaterial": sprite((0.875, 0.875, 1.0, 0.75), "Effects/dust.png"),
            "LandOffset": [0.0, -90.0, 0.5], "LandScale": [180.0, 60.0], "LandLifeTime": 0.25, "LandAniScale": 30.0,
            "LandMaterial": sprite((0.75, 0.625, 0.5, 0.75), "Effects/dust.png"),
            "HitOffset": [0.0, 0.0, 0.5], "HitLifeTime": 0.125, "HitAniScale": 30.0, "HitScale": [80.0, 80.0],
            "HitDamageScale": 2.0, "HitMaterial": sprite((1.0, 0.875, 0.5, 1.0), "Effects/hit.png")}


# ---- Level_1 ----------------------------------------------------------------------------------

def players(level):
    for name, kind, corner, colour, x in (("Player1_Urban", "urban", -1, (0.25, 0.75, 1.0, 1.0), -400.0),
                                          ("Player2_Boombox", "boombox", 1, (1.0, 0.5, 0.125, 1.0), 400.0)):
        p = find(level, name)
        facing = p["CharacterMovementController"]["Facing"]
        p["Transform"]["Scale"] = [200.0 * facing, 200.0]
        p["SpineAnimator"] = dict(animator(kind), Material=p["SpineAnimator"].get("Material", {"__Shader": "Simple"}))
        set_health_feedback(p["Health"])
        p["Health"]["HealthRegain"] = 1.0  # a player who keeps out of trouble recovers slowly
        p["Combat"]["Combos"] = player_combos(kind, swing_sound(p["Combat"]["Combos"]))
        p["VFXEmitter"] = vfx()
        p["UIComponent"] = hud(corner, colour, p["Health"]["MaxHealth"])


# A Health copied from a player's keeps none of the player's sounds (they are the player's voice).
NO_SOUNDS = {"HeavySFX": "", "MediumSFX": "", "LightSFX": "", "DeathSFX": "", "AvengeSFX": "", "ReviveSFX": ""}


def band(level):
    """Two band members that forward their damage to Band and raise the danger lights; Band
    itself is the riser they stand on."""
    find(level, "Band")["Transform"]["Position"] = [0.0, FLOOR + 60.0, 3.0]
    template = find(level, "Player1_Urban")
    previous = "Band"
    for name, x, kind_scale in (("BandSinger", -180.0, 180.0), ("BandDrummer", 180.0, -180.0)):
        health = copy.deepcopy(template["Health"])
        health.update(NO_SOUNDS)
        health.update({"MaxHealth": 100.0, "Team": 1, "HealthRegain": 0.0, "DeathTimer": 0.0, "Forward Damage": "Band", "UsesDamageCapacitor": True,
                       "DamageCapacitorReduction": 2.0, "DamageCapacitorThresholdUp": 30.0,
                       "DamageCapacitorThresholdDown": 4.0, "DamageCapacitorProximitySpeed": 4.0,
                       "OnDeathStat": "NONE", "OnReviveStat": "NONE", "DeadBehaviors": []})
        set_health_feedback(health, skins=False, icons=False, bar=False)
        health["UsesDamageSkins"] = False
        health["Use Status Icons"] = False
        health["Status Icon Path"] = ""
        health["Status Icons"] = []
        health["HealthBarPath"] = ""
        health["DamageShakePaths"] = []
        health["Death Camera Shake Strength"] = 0.0
        health["Death Camera Shake Time"] = 0.0
        put(level, {"Name": name, "Properties": {}, "Transform": transform(x, FLOOR + 90.0, 3.5, kind_scale, 180.0),
                    "RigidBody": static_body(), "ColliderPolygon": box(40.0, 90.0, 32, trigger=True),
                    "Health": health, "SpineAnimator": animator("band")}, after=previous)
        previous = name
    # The danger lights hang over the band members and follow them.
    for name, member, x in (("BandRedLeft", "BandSinger", -450.0), ("BandRedRight", "BandDrummer", 450.0)):
        put(level, {"Name": name, "Properties": {}, "Transform": transform(x, 150.0, 4.0, 0.0, 0.0),
                    "Light": {"Material": material((1.0, 0.125, 0.0, 1.0), "glow.png"), "Mesh": None},
                    "UtiliMove": {"Max Size": [400.0, 400.0], "Shake By CenterPoint?": False, "Shake Strength": 0.0,
                                  "Should Shake?": False, "Sizing": False, "Sizing Speed": 0.5, "Up": False},
                    "Follow": {"FixedOffset": [x / 3.0, 400.0, 0.5], "Object to Follow": member, "UseOffset": True}},
            after=previous)
        previous = name


def node(x, y, links, attack=False):
    return {"Position": [x, y], "HiHatAttack": attack,
            "Connections": [{"BeginPoint": [x, y], "EndPoint": list(end), "NeedsJump": jump} for end, jump in links]}


def walk_map(y, xs):
    """Nodes along the floor at height y, each joined to its neighbours."""
    nodes = []
    for i, x in enumerate(xs):
        links = [((xs[j], y), False) for j in (i - 1, i + 1) if 0 <= j < len(xs)]
        nodes.append(node(x, y, links))
    return nodes


def node_maps(level):
    xs = [-900.0, -450.0, 0.0, 450.0, 900.0]
    stage = find(level, "Stage_Nodes")
    stage["NodeMap"]["Type"] = 0
    stage["NodeMap"]["Nodes"] = walk_map(FLOOR + 60.0, xs)
    crash = put(level, dict(copy.deepcopy(stage), Name="Stage_Nodes_Crash"), after="Stage_Nodes")
    crash["NodeMap"]["Type"] = 1
    crash["NodeMap"]["Nodes"] = walk_map(FLOOR + 80.0, xs)
    hihat = put(level, dict(copy.deepcopy(stage), Name="Stage_Nodes_HiHat"), after="Stage_Nodes_Crash")
    hihat["NodeMap"]["Type"] = 2
    high, low = FLOOR + 500.0, FLOOR + 160.0
    # Two lanes: the flight lane high over the stage and attack nodes low over the band members,
    # within reach of a player's punch.
    points = {"in_r": (800.0, high), "top_r": (300.0, high), "top_l": (-300.0, high), "in_l": (-800.0, high),
              "atk_r": (300.0, low), "atk_l": (-300.0, low), "atk_m": (0.0, low + 40.0)}
    links = {"in_r": ["top_r"], "top_r": ["in_r", "top_l", "atk_r"], "top_l": ["in_l", "top_r", "atk_l"],
             "in_l": ["top_l"], "atk_r": ["top_r", "atk_m"], "atk_l": ["top_l", "atk_m"], "atk_m": ["atk_l", "atk_r"]}
    hihat["NodeMap"]["Nodes"] = [node(*points[k], [(points[e], False) for e in links[k]], attack=k.startswith("atk"))
                                 for k in points]


def ally(level):
    a = find(level, "Stage_Ally")
    a.pop("Renderable", None)
    a.pop("Follow", None)
    a["Transform"]["Scale"] = [120.0, 120.0]
    a["SpineAnimator"] = animator("ally")
    a["Combat"]["Combos"] = {"Punches": [strike("punch_1", 10.0, (300.0, 100.0), offset=(70.0, 0.0)),
                                         strike("punch_2", 10.0, (400.0, 200.0), offset=(70.0, 0.0))],
                             "Kicks": [strike("kick_1", 15.0, (500.0, 200.0), offset=(70.0, -20.0))]}
    health = copy.deepcopy(find(level, "Player1_Urban")["Health"])
    health.update(NO_SOUNDS)
    health.update({"MaxHealth": 150.0, "Team": 1, "HealthRegain": 4.0, "DeathTimer": 0.0, "OnDeathStat": "NONE", "OnReviveStat": "NONE",
                   "Use Status Icons": False, "Status Icon Path": "", "Status Icons": [], "HealthBarPath": "",
                   "DamageShakePaths": [], "UsesDamageSkins": False,
                   "DeadBehaviors": [{"HandlerName": "Destroy Object", "HandlerData": "", "CallEveryFrame": False}]})
    a["Health"] = health
    a["MonkeyAI"] = {"AttackRange": 110.0, "Model": 0, "MarkovMachine": {"CurrentState": 1, "States": [
        {"Type": 1, "Paths": [{"Destination": 2, "Percentage": 25.0}, {"Destination": 3, "Percentage": 25.0},
                              {"Destination": 5, "Percentage": 50.0}]},
        {"Type": 2, "Paths": [{"Destination": 1, "Percentage": 50.0}, {"Destination": 5, "Percentage": 50.0}]},
        {"Type": 3, "Paths": [{"Destination": 1, "Percentage": 50.0}, {"Destination": 6, "Percentage": 50.0}]},
        {"Type": 4, "Paths": [{"Destination": 1, "Percentage": 100.0}]},
        {"Type": 5, "Paths": [{"Destination": 6, "Percentage": 50.0}, {"Destination": 1, "Percentage": 50.0}]},
        {"Type": 6, "Paths": [{"Destination": 4, "Percentage": 25.0}, {"Destination": 1, "Percentage": 75.0}]}]}}


def stage_bomb(level):
    b = find(level, "Stage_Bomb")
    h = b["Health"]
    h["Team"] = 0
    h["HealthRegain"] = -1.0
    h["DeadBehaviors"] = [{"HandlerName": "Add Level At Transform", "HandlerData": "../Prefab/Prefab_Explosion.json",
                           "CallEveryFrame": False},
                          {"HandlerName": "Bomb Explode", "HandlerData": "20 0.5", "CallEveryFrame": True}]


# ---- prefabs ----------------------------------------------------------------------------------

ENEMIES = {"Prefab/Prefab_EnemyMiniCrash.json": "minicrash", "Prefab/Prefab_EnemyCrash.json": "crash",
           "Prefab/Prefab_EnemyHiHat.json": "hihat"}


def enemy(obj, kind):
    obj.pop("Renderable", None)
    obj["SpineAnimator"] = animator(kind)
    h = obj["Health"]
    h.update({"HitFront": "hit_front", "HitBack": "hit_back"})
    combos = obj["Combat"]["Combos"]
    combos["Punches"][0]["Animation"] = "punch_1"
    combos["Pushes"][0]["Animation"] = "push"
    if kind == "hihat":
        combos["Bomb"] = [attack("throw", [frame(0.25), frame(0.125, effect="SpawnObject", one_shot=True, settings=spawn(
            "HiHatBomb", "Prefab_Bomb.json", (0.0, -60.0, 0.0))), frame(0.5, actionable=True)])]
        combos["Rocket"] = [attack("shoot", [frame(0.25), frame(0.125, effect="SpawnObject", one_shot=True, settings=spawn(
            "HiHatRocket", "Prefab_Rocket.json", (60.0, -20.0, 0.0), (700.0, -100.0))), frame(0.5, actionable=True)])]
    else:
        h["DeathTimer"] = 0.75
        h["DeadBehaviors"] = [{"HandlerName": "Robot Die", "HandlerData": "", "CallEveryFrame": True}]


def fire(lifetime=1.0, count=60):
    """A burst of fire particles that the object's ReviveEffect timer removes."""
    emitter = {"MinParticleSettings": {"Lifetime": 0.5, "Scale": [40.0, 40.0], "Rotation": 0.0},
               "MaxParticleSettings": {"Lifetime": 1.0, "Scale": [90.0, 90.0], "Rotation": 6.0},
               "MinInterval": 0.0, "MaxInterval": 0.0, "MaxParticles": count, "AutoRemove": True,
               "SortMode": "Disabled",
               "Material": {"__Shader": "Simple", "BlendMode": "Add", "DepthTest": False, "ColorScalar": [1.0, 1.0, 1.0, 1.0],
                            "BaseTexture": "Effects/spark.png"},
               "Components": {
                   "EllipseSpawner": {"MinSettings": {"Size": [30.0, 30.0], "Depth": 0.5, "Rotation": 0.0},
                                      "MaxSettings": {"Size": [30.0, 30.0], "Depth": 0.5, "Rotation": 0.0}},
                   "Movement": {"MinSettings": {"Acceleration Angle": -1.5, "Acceleration Amount": 200.0,
                                                "Velocity Angle": 0.0, "Velocity Amount": 150.0,
                                                "Angular Velocity": -2.0, "Angular Acceleration": 0.0},
                                "MaxSettings": {"Acceleration Angle": -1.5, "Acceleration Amount": 200.0,
                                                "Velocity Angle": 6.25, "Velocity Amount": 600.0,
                                                "Angular Velocity": 2.0, "Angular Acceleration": 0.0}},
                   "SizeOverLifetime": {"Randomization Uniformity": 1.0,
                                        "MinSettings": {"EndScalar": [1.5, 1.5], "EndAdd": [0.0, 0.0]},
                                        "MaxSettings": {"EndScalar": [3.0, 3.0], "EndAdd": [0.0, 0.0]},
                                        "EaseX": "QuadOut", "EaseY": "QuadOut"},
                   "ColorOverLifetime": {"Randomization Uniformity": 1.0,
                                         "MinSettings": {"StartColor": [1.0, 0.875, 0.25, 1.0],
                                                         "EndColor": [0.625, 0.125, 0.0, 0.0]},
                                         "MaxSettings": {"StartColor": [1.0, 0.625, 0.125, 1.0],
                                                         "EndColor": [0.25, 0.0625, 0.0, 0.0]}}},
               "ParticleSpawnsMax": count}
    return {"ParticleSystem": {"Emitters": [{"Offset": [0.0, 0.0], "Emitter": emitter}]},
            "ReviveEffect": {"Timer": lifetime, "Turn Off Time": 0.0}}


def effect_object(name, lifetime, count):
    return dict({"Name": name, "Properties": {}, "Transform": transform(0.0, 0.0, 3.0, 1.0, 1.0)}, **fire(lifetime, count))


def prefabs():
    for rel, kind in ENEMIES.items():
        value, text = load(rel)
        enemy(value["GameObjects"][0], kind)
        save(rel, value, text)

    # Explosions: the blast, and a burst of fire that outlives it.
    value, text = load("Prefab/Prefab_Explosion.json")
    value["GameObjects"] = [value["GameObjects"][0], effect_object("ExplosionFire", 1.25, 80)]
    value["GameObjects"][0]["Renderable"]["Material"] = material((1.0, 0.5, 0.125, 0.5), "Effects/spark.png", "Add")
    save("Prefab/Prefab_Explosion.json", value, text)
    value, text = load("Prefab/Prefab_ExplosionParticle.json")
    value["GameObjects"] = [effect_object("ExplosionParticle", 1.0, 40)]
    save("Prefab/Prefab_ExplosionParticle.json", value, text)

    # Bombs show a fuse; rockets burn out and explode where they are.
    value, text = load("Prefab/Prefab_Bomb.json")
    value["GameObjects"][0]["Renderable"]["Material"] = material((0.25, 0.25, 0.25, 1.0), "Effects/bomb.png")
    save("Prefab/Prefab_Bomb.json", value, text)
    bomb = value["GameObjects"][0]
    value, text = load("Prefab/Prefab_Rocket.json")
    rocket = value["GameObjects"][0]
    rocket["Renderable"]["Material"] = material((1.0, 0.75, 0.5, 1.0), "Effects/rocket.png")
    health = copy.deepcopy(bomb["Health"])
    health["HealthRegain"] = -12.5
    health["DeadBehaviors"] = [dict(b) for b in bomb["Health"]["DeadBehaviors"]]
    rocket["Health"] = health
    value["GameObjects"] = [rocket]
    save("Prefab/Prefab_Rocket.json", value, text)

    # The laser's beam glows, with sparks where it starts.
    value, text = load("Prefab/Prefab_Laser.json")
    value["GameObjects"][0]["Renderable"]["Material"] = material((0.5, 1.0, 1.0, 1.0), "Effects/spark.png", "Add")
    value["GameObjects"] = [value["GameObjects"][0], effect_object("LaserSparks", 0.5, 30)]
    save("Prefab/Prefab_Laser.json", value, text)


# ---- the sample levels ------------------------------------------------------------------------

INPUT_ONLY_FOR_PLAYERS = ("Kick", "Special1", "Special2", "Special3", "Special4")


def samples():
    """The fight, abilities and enemies samples: every mapped action has its combo, every enemy
    its attacks and its node map. Combos the samples' tests tune (Punches) stay as they are."""
    value, text = load("levels/Level_Fight.json")
    for name, kind in (("Player1", "urban"), ("Player2", "boombox")):
        combos = find(value, name)["Combat"]["Combos"]
        kit = player_combos(kind)
        for combo in ("Kicks", "Special 1", "Special 2", "Special 3", "Special 4"):
            combos.setdefault(combo, kit[combo])
    value["GameObjects"] = [in_saver_order(obj) for obj in value["GameObjects"]]
    save("levels/Level_Fight.json", value, text)

    value, text = load("levels/Level_Abilities.json")
    for name, kind in (("Urban", "urban"), ("Boombox", "boombox")):
        find(value, name)["Combat"]["Combos"].setdefault("Kicks", player_combos(kind)["Kicks"])
    prefab, _ = load("Prefab/Prefab_EnemyMiniCrash.json")
    for name in ("Enemy1", "Enemy2"):
        obj = find(value, name)
        if "Combat" not in obj:
            obj["Combat"] = {"Combos": {}}
        for combo in ("Punches", "Pushes"):
            obj["Combat"]["Combos"].setdefault(combo, copy.deepcopy(prefab["GameObjects"][0]["Combat"]["Combos"][combo]))
    y = find(value, "Enemy1")["Transform"]["Position"][1]
    put(value, {"Name": "Nodes_MiniCrash", "NodeMap": {"DebugSize": 100.0, "Type": 0,
                                                        "Nodes": walk_map(y, [-400.0, 0.0, 400.0, 900.0])}},
        after="Enemy2")
    save("levels/Level_Abilities.json", value, text)

    # The enemies sample's band member only stands and punches.
    value, text = load("levels/Level_Enemies.json")
    drummer = find(value, "BandDrummer")["CharacterInput"]
    for group in ("ComputerKeyDigitalMappings", "JoystickDigitalMappings", "AnalogToDigitalMappings"):
        drummer[group] = [m for m in drummer.get(group, []) if m["Action"] not in INPUT_ONLY_FOR_PLAYERS]
    save("levels/Level_Enemies.json", value, text)


def main():
    samples()
    level, text = load("levels/Level_1.json")
    players(level)
    band(level)
    node_maps(level)
    ally(level)
    stage_bomb(level)
    level["GameObjects"] = [in_saver_order(obj) for obj in level["GameObjects"]]
    save("levels/Level_1.json", level, text)
    prefabs()


if __name__ == "__main__":
    main()
