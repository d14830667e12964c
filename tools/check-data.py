#!/usr/bin/env python3
"""Checks that every name in the game's data resolves.

Loads every level (levels/**/*.json) and prefab (Prefab/*.json) of a data folder and reports each
name that the game would look up and not find:
  - animation and skin names against the skeleton of the object's SpineAnimator (including the
    animations the code plays for the object's components), and the skeleton's attachments
    against its atlas;
  - sound events against the banks (AudioAssets/GUIDS.txt events that a bank defines), with the
    object name appended where the game appends it, and a Speaker's sounds;
  - textures, fonts, skeleton files, prefabs and levels against the files;
  - combo names the input, the enemy and the ally AI start against the object's Combat, and
    special-effect names against the effect table;
  - node-map types: a level that holds or spawns an enemy of a type needs a NodeMap of that type;
  - on-death action and button action names against their handler tables;
  - UI paths against the UI tree of the object's UIComponent.
The handler and effect tables are read from the game's sources, so they cannot drift apart.

  tools/check-data.py [DATA]    checks DATA (defaults to Data/ of this checkout)
  tools/check-data.py --self-test
                                plants one broken name of each kind in a copy of Data/ and fails
                                unless each one is reported
Exit status 0 when every name resolves, 1 with one line per fault otherwise: file, object,
component and field, then what does not resolve. Faults of the shipped data listed in
tools/check-data-known.txt are printed but do not fail; a listed fault that no longer occurs is
printed so that its line is removed.
"""
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE = os.path.join(ROOT, "Source")
KNOWN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-data-known.txt")
IMAGE_EXTENSIONS = (".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr", ".dds", ".gif", ".psd", ".pic")

# Animations the code plays by name, per component or on-death action that plays them, with the
# source unit that holds the names (each name is checked to appear there as a literal).
CODE_ANIMATIONS = {
    "CharacterMovementController": ("CharacterMovementController.cpp",
                                    ["idle", "run", "jump", "jump_1", "jump_2", "jump_3"]),
    "Stun": ("DeadBehaviors.cpp", ["idle", "death", "death_idle", "recover"]),
    "Robot Die": ("DeadBehaviors.cpp", ["Shutdown_Mini"]),
}
# Combos started by name: by an input action, by an enemy type's behaviour tree, by the ally.
INPUT_COMBOS = {"Punch": "Punches", "Kick": "Kicks", "Special1": "Special 1", "Special2": "Special 2",
                "Special3": "Special 3", "Special4": "Special 4"}
AI_COMBOS = {0: ["Punches", "Pushes"], 1: ["Punches", "Pushes"], 2: ["Bomb", "Rocket"]}
MONKEY_COMBOS = ["Punches", "Kicks"]
COMBO_SOURCES = [("CharacterInput.cpp", list(INPUT_COMBOS.values())), ("AI.cpp", ["Punches", "Pushes", "Bomb", "Rocket"]),
                 ("MonkeyAI.cpp", MONKEY_COMBOS)]
# The Spawner's prefab fields and the enemy type each one spawns.
SPAWNER_PREFABS = {"PMiniCrash": 0, "PCrash": 1, "PHiHat": 2}
# The spawn session's count of each enemy type; a session at NEVER seconds or later never comes.
SESSION_COUNTS = {0: "NumMiniCrash", 1: "NumBigCrash", 2: "NumHiHat"}
NEVER = 1e6
# Sound fields played as the field's text followed by the object's name.
SUFFIXED_SOUNDS = {
    "Health": ["HeavySFX", "MediumSFX", "LightSFX", "DeathSFX", "AvengeSFX", "ReviveSFX"],
    "CharacterMovementController": ["MoveSFX", "JumpSFX", "LandSFX", "SlideSFX"],
}


# ---- reading ----------------------------------------------------------------------------------

def strip_comments(text):
    """JSON with // and /* */ comments (as the game's reader allows) -> plain JSON."""
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 2
                continue
            in_string = c != '"'
            i += 1
        elif c == '"':
            in_string = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_json(path):
    with open(path, encoding="utf-8-sig") as f:
        return json.loads(strip_comments(f.read()))


def resolve(root, relative):
    """The game's data-path rule: exact path, else each component matched case-insensitively;
    None when nothing exists or the path leaves root."""
    relative = relative.replace("\\", "/")
    if not relative or relative.startswith("/") or (len(relative) > 1 and relative[1] == ":"):
        return None
    parts = os.path.normpath(relative).replace("\\", "/").split("/")
    if parts[0] == "..":
        return None
    current = root
    for part in parts:
        candidate = os.path.join(current, part)
        if not os.path.exists(candidate):
            if not os.path.isdir(current):
                return None
            matches = [e for e in sorted(os.listdir(current)) if e.lower() == part.lower()]
            if not matches:
                return None
            candidate = os.path.join(current, matches[0])
        current = candidate
    return current


def source_file(name):
    for folder, _, files in os.walk(SOURCE):
        if name in files:
            return os.path.join(folder, name)
    raise SystemExit("check-data: %s not found under %s" % (name, SOURCE))


def source_text(name):
    with open(source_file(name), encoding="utf-8") as f:
        return f.read()


def table_names(unit, pattern, what):
    """The string keys of a table in a source unit; stops when the table cannot be read."""
    names = set(re.findall(pattern, source_text(unit)))
    if not names:
        raise SystemExit("check-data: cannot read the %s from %s" % (what, unit))
    return names


def code_tables():
    tables = {
        "dead": table_names("DeadBehaviors.cpp", r'\{"([^"]+)", [A-Z]\w+\}', "on-death actions"),
        "button": table_names("ButtonActions.cpp", r'\{"([^"]+)", &\w+\}', "button actions"),
        "effect": table_names("EffectTable.cpp", r't\.emplace\("([^"]+)", &\w+\)', "effect table"),
    }
    for key, (unit, names) in CODE_ANIMATIONS.items():
        text = source_text(unit)
        for name in names:
            if '"%s"' % name not in text:
                raise SystemExit("check-data: %s no longer plays \"%s\" (%s): update CODE_ANIMATIONS" % (unit, name, key))
    for unit, names in COMBO_SOURCES:
        text = source_text(unit)
        for name in names:
            if '"%s"' % name not in text:
                raise SystemExit("check-data: %s no longer starts the combo \"%s\": update this script" % (unit, name))
    return tables


def bank_events(data):
    """Short names of the events that GUIDS.txt lists and a bank defines."""
    defined = set()
    desktop = os.path.join(data, "AudioAssets", "Desktop")
    if os.path.isdir(desktop):
        for entry in sorted(os.listdir(desktop)):
            if entry.endswith(".bank"):
                try:
                    bank = read_json(os.path.join(desktop, entry))
                    defined.update(e.get("path", "") for e in bank.get("events", []))
                except (ValueError, AttributeError):
                    pass
    events = set()
    guids = os.path.join(data, "AudioAssets", "GUIDS.txt")
    if os.path.isfile(guids):
        with open(guids, encoding="utf-8") as f:
            for line in f:
                path = line.rstrip("\r\n").split(" ", 1)[-1]
                if "event:" in path and path in defined:
                    events.add(path.rsplit("/", 1)[-1])
    return events


class Skeleton:
    def __init__(self, data, atlas_name, skeleton_name):
        self.error = None
        self.animations, self.skins = set(), set()
        self.missing_regions = []
        spine = os.path.join(data, "Assets", "spine")
        skeleton_path = resolve(spine, skeleton_name) if skeleton_name else None
        atlas_path = resolve(spine, atlas_name) if atlas_name else None
        if not skeleton_path or not os.path.isfile(skeleton_path):
            self.error = "skeleton \"%s\" is not a file in Assets/spine" % skeleton_name
            return
        if not atlas_path or not os.path.isfile(atlas_path):
            self.error = "atlas \"%s\" is not a file in Assets/spine" % atlas_name
            return
        try:
            skeleton = read_json(skeleton_path)
        except ValueError as e:
            self.error = "skeleton \"%s\" does not read: %s" % (skeleton_name, e)
            return
        self.animations = set(skeleton.get("animations", {}))
        skins = skeleton.get("skins", {})
        if isinstance(skins, list):  # the newer export form
            skins = {s.get("name"): s.get("attachments", {}) for s in skins}
        self.skins = set(skins)
        regions, pages = self.atlas_regions(atlas_path)
        for page in pages:
            if not os.path.isfile(os.path.join(os.path.dirname(atlas_path), page)):
                self.missing_regions.append("page image \"%s\"" % page)
        for skin in skins.values():
            for slot in skin.values():
                for name, attachment in slot.items():
                    if attachment.get("type", "region") in ("region", "mesh"):
                        region = attachment.get("path", name)
                        if region not in regions:
                            self.missing_regions.append("region \"%s\"" % region)

    @staticmethod
    def atlas_regions(path):
        regions, pages, expect_page = set(), [], True
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\r\n")
                if not line.strip():
                    expect_page = True
                elif expect_page:
                    pages.append(line.strip())
                    expect_page = False
                elif ":" not in line:
                    regions.add(line.strip())
        return regions, pages


def children(element):
    """(name, element) of a UI element's children (a JSON object keyed by name)."""
    found = element.get("Children") or {}
    return list(found.items()) if isinstance(found, dict) else []


# ---- checking ---------------------------------------------------------------------------------

class Checker:
    def __init__(self, data):
        self.data = os.path.abspath(data)
        self.tables = code_tables()
        self.events = bank_events(self.data)
        self.skeletons = {}
        self.faults = []

    def fault(self, where, text):
        self.faults.append("%s: %s" % (where, text))

    def skeleton(self, atlas, skeleton):
        key = (atlas, skeleton)
        if key not in self.skeletons:
            self.skeletons[key] = Skeleton(self.data, atlas, skeleton)
        return self.skeletons[key]

    def file(self, folder, name):
        return resolve(os.path.join(self.data, folder) if folder else self.data, name)

    def check_file(self, where, folder, name, what):
        found = self.file(folder, name)
        if not found or not os.path.isfile(found):
            self.fault(where, "%s \"%s\" is not a file in %s" % (what, name, folder or "the data folder"))
            return None
        return found

    def check_sound(self, where, name, speaker=()):
        if name and name not in self.events:
            self.fault(where, "sound event \"%s\" is in no bank" % name)

    def check_suffixed_sound(self, where, prefix, object_name, speaker):
        """A sound played as prefix + object name: an event of that name, or a Speaker sound
        (whose instance carries that name) that is an event."""
        if not prefix:
            return
        if prefix in speaker:
            self.check_sound(where, prefix)
        elif prefix + object_name not in self.events:
            self.fault(where, "sound event \"%s\" (\"%s\" + the object's name) is in no bank and no Speaker sound"
                       % (prefix + object_name, prefix))

    # Textures named anywhere in a component: any string ending in an image extension.
    def check_textures(self, where, value, configs):
        if isinstance(value, dict):
            for k, v in value.items():
                self.check_textures("%s.%s" % (where, k), v, configs)
        elif isinstance(value, list):
            for v in value:
                self.check_textures(where, v, configs)
        elif isinstance(value, str) and value.lower().endswith(IMAGE_EXTENSIONS) and value not in configs:
            self.check_file(where, "Assets/textures", value, "texture")

    def check_fonts(self, where, value):
        if isinstance(value, dict):
            for k, v in value.items():
                if k == "FontName" and isinstance(v, str) and v:
                    self.check_file("%s.%s" % (where, k), "Assets/Font", v, "font")
                else:
                    self.check_fonts("%s.%s" % (where, k), v)
        elif isinstance(value, list):
            for v in value:
                self.check_fonts(where, v)

    def ui_elements(self, ui):
        """Every path of the UI tree of a UIComponent, "A", "A/B", ..."""
        paths = set()

        def walk(element, prefix):
            for name, child in children(element):
                path = prefix + name
                paths.add(path)
                walk(child, path + "/")

        walk(ui, "")
        return paths

    def check_ui_path(self, where, path, tree):
        if tree is None or not path:
            return
        if path.rstrip("/") not in tree:
            self.fault(where, "UI path \"%s\" is not in the object's UIComponent tree" % path)

    def check_action(self, where, table, name, data_text, kind):
        if name not in self.tables[table]:
            self.fault(where, "%s \"%s\" is not in the %s table" % (kind, name, kind))
            return
        if name == "Load Level" and data_text:
            self.check_file(where, "levels", data_text, "level")
        elif name in ("Add Level", "Add Level At Transform") and data_text:
            # Relative to levels/, and may reach the rest of the data folder ("../Prefab/x.json").
            self.check_file(where, "", "levels/" + data_text, "added level")
        elif name == "Play Sound" and data_text:
            self.check_sound(where, data_text)
        elif name == "Open Confirm" and data_text:
            # "|question|action|data": the yes button runs that action.
            parts = data_text.split("|")
            if len(parts) >= 3 and parts[2]:
                self.check_action(where, "button", parts[2], parts[3] if len(parts) > 3 else "", kind)

    def check_level(self, rel, document, is_level):
        configs = set()
        for imported in document.get("TextureImports", []) or []:
            found = self.check_file("%s: TextureImports" % rel, "", imported, "texture import")
            if found:
                try:
                    configs |= self.check_texture_configs(os.path.relpath(found, self.data), read_json(found))
                except ValueError as e:
                    self.fault("%s: TextureImports" % rel, "\"%s\" does not read: %s" % (imported, e))
        configs |= self.check_texture_configs(rel, document)
        settings = document.get("Settings", {}) or {}
        if settings.get("Music"):
            self.check_sound("%s: Settings.Music" % rel, settings["Music"])
        if settings.get("NextLevel"):
            self.check_file("%s: Settings.NextLevel" % rel, "levels", settings["NextLevel"], "level")
        objects = document.get("GameObjects", []) or []
        for obj in objects:
            self.check_object(rel, obj, configs)
        if is_level:
            self.check_node_maps(rel, objects)

    def check_texture_configs(self, rel, document):
        names = set()
        for config in document.get("Textures", []) or []:
            if not isinstance(config, dict):
                continue
            names.add(config.get("Name", ""))
            for frame in config.get("FrameFileNames", []) or []:
                self.check_file("%s: Textures \"%s\" FrameFileNames" % (rel, config.get("Name", "")),
                                "Assets/textures", frame, "texture")
        return names

    def check_object(self, rel, obj, configs):
        name = obj.get("Name", "GameObject")
        at = lambda component, field: "%s: object \"%s\": %s.%s" % (rel, name, component, field)
        speaker = set((obj.get("Speaker") or {}).get("Sounds", []) or [])
        ui = obj.get("UIComponent")
        tree = self.ui_elements(ui) if isinstance(ui, dict) else None

        for component, value in obj.items():
            if component in ("Name", "Properties"):
                continue
            self.check_textures("%s: object \"%s\": %s" % (rel, name, component), value, configs)
            self.check_fonts("%s: object \"%s\": %s" % (rel, name, component), value)

        # Animations and skins.
        animator = obj.get("SpineAnimator")
        health = obj.get("Health") or {}
        combat = obj.get("Combat") or {}
        if isinstance(animator, dict):
            skeleton = self.skeleton(animator.get("AtlasFile", ""), animator.get("SkeletonFile", ""))
            if skeleton.error:
                self.fault(at("SpineAnimator", "SkeletonFile"), skeleton.error)
            else:
                for region in skeleton.missing_regions:
                    self.fault(at("SpineAnimator", "AtlasFile"), "the skeleton's %s is not in the atlas" % region)
                wanted = [("SpineAnimator", "IdleAnimationName", animator.get("IdleAnimationName", ""))]
                for combo, attacks in (combat.get("Combos") or {}).items():
                    for i, attack in enumerate(attacks):
                        if attack.get("Animation"):
                            wanted.append(("Combat", "Combos[\"%s\"][%d].Animation" % (combo, i), attack["Animation"]))
                if "Health" in obj:
                    wanted += [("Health", "HitFront", health.get("HitFront", "")),
                               ("Health", "HitBack", health.get("HitBack", ""))]
                    if health.get("HasKnockDown"):
                        wanted.append(("Health", "HitKnockDown", health.get("HitKnockDown", "")))
                played_by = [c for c in CODE_ANIMATIONS if c in obj]
                played_by += [b.get("HandlerName") for b in health.get("DeadBehaviors", []) or []
                              if b.get("HandlerName") in CODE_ANIMATIONS]
                for source in played_by:
                    for anim in CODE_ANIMATIONS[source][1]:
                        wanted.append((source if source in obj else "Health",
                                       source if source in obj else "DeadBehaviors \"%s\"" % source, anim))
                for component, field, anim in wanted:
                    if anim not in skeleton.animations:
                        self.fault(at(component, field), "animation \"%s\" is not in skeleton \"%s\""
                                   % (anim, animator.get("SkeletonFile", "")))
                skins = [("SpineAnimator", "SkinName", animator.get("SkinName", ""))]
                if health.get("UsesDamageSkins"):
                    skins += [("Health", f, health.get(f, "")) for f in ("FullHealthSkin", "MedHealthSkin", "LowHealthSkin")]
                for component, field, skin in skins:
                    if skin not in skeleton.skins:
                        self.fault(at(component, field), "skin \"%s\" is not in skeleton \"%s\""
                                   % (skin, animator.get("SkeletonFile", "")))

        # Sounds.
        for component, fields in SUFFIXED_SOUNDS.items():
            for field in fields:
                if component in obj:
                    self.check_suffixed_sound(at(component, field), obj[component].get(field, ""), name, speaker)
        for sound in speaker:
            self.check_sound(at("Speaker", "Sounds"), sound)
        for combo, attacks in (combat.get("Combos") or {}).items():
            for i, attack in enumerate(attacks):
                for k, frame in enumerate(attack.get("KeyFrames", []) or []):
                    where = at("Combat", "Combos[\"%s\"][%d].KeyFrames[%d]" % (combo, i, k))
                    self.check_suffixed_sound(where + ".SoundEffect", frame.get("SoundEffect", ""), name, speaker)
                    effect = frame.get("AltEffect", "None")
                    if effect not in self.tables["effect"]:
                        self.fault(where + ".AltEffect", "effect \"%s\" is not in the effect table" % effect)
                    settings = frame.get("AltEffectSettings") or {}
                    if effect == "SpawnObject" and settings.get("Prefab"):
                        self.check_file(where + ".AltEffectSettings.Prefab", "Prefab", settings["Prefab"], "prefab")
                    if effect == "BoomboxStomp" and settings.get("SoundEffect"):
                        self.check_sound(where + ".AltEffectSettings.SoundEffect", settings["SoundEffect"])
        splash = obj.get("SplashScreenAnimator") or {}
        if splash.get("InitSound"):
            self.check_sound(at("SplashScreenAnimator", "InitSound"), splash["InitSound"])
        if splash.get("FrametimesFile"):
            self.check_file(at("SplashScreenAnimator", "FrametimesFile"), "", splash["FrametimesFile"], "file")

        # Combos started by name.
        combos = set((combat.get("Combos") or {}).keys())
        input_component = obj.get("CharacterInput") or {}
        actions = set()
        for group in ("ComputerKeyDigitalMappings", "JoystickDigitalMappings", "AnalogToDigitalMappings"):
            actions |= {m.get("Action") for m in input_component.get(group, []) or []}
        for action in sorted(a for a in actions if a in INPUT_COMBOS):
            if "Combat" in obj and INPUT_COMBOS[action] not in combos:
                self.fault(at("Combat", "Combos"), "no combo \"%s\", which the mapped action \"%s\" starts"
                           % (INPUT_COMBOS[action], action))
        ai = obj.get("AI")
        if isinstance(ai, dict):
            for combo in AI_COMBOS.get(ai.get("Type", 0), []):
                if combo not in combos:
                    self.fault(at("Combat", "Combos"), "no combo \"%s\", which enemy type %s attacks with"
                               % (combo, ai.get("Type", 0)))
        if "MonkeyAI" in obj:
            for combo in MONKEY_COMBOS:
                if combo not in combos:
                    self.fault(at("Combat", "Combos"), "no combo \"%s\", which the ally attacks with" % combo)

        # Actions.
        for i, behavior in enumerate(health.get("DeadBehaviors", []) or []):
            self.check_action(at("Health", "DeadBehaviors[%d].HandlerName" % i), "dead",
                              behavior.get("HandlerName", ""), behavior.get("HandlerData", ""), "on-death action")
        if isinstance(ui, dict):
            self.check_ui_actions(rel, name, ui)

        # Prefabs.
        spawner = obj.get("Spawner") or {}
        for field in SPAWNER_PREFABS:
            if spawner.get(field):
                self.check_file(at("Spawner", field), "Prefab", spawner[field], "prefab")

        # UI paths.
        if "Health" in obj:
            self.check_ui_path(at("Health", "HealthBarPath"), health.get("HealthBarPath", ""), tree)
            if health.get("Use Status Icons"):
                self.check_ui_path(at("Health", "Status Icon Path"), health.get("Status Icon Path", ""), tree)
                if tree is None:
                    self.fault(at("Health", "Use Status Icons"), "status icons need a UIComponent on the object")
            for field in ("DamageShakePaths", "DeathShakePaths", "ReviveShakePaths", "PermaDeathShakePaths"):
                for shake in health.get(field, []) or []:
                    path = shake.get("PathToShake", "")
                    path = path.get("Path", "") if isinstance(path, dict) else path
                    self.check_ui_path(at("Health", field), path, tree)
        for component in ("ScoreText", "ControlIcon", "ImageToggler"):
            value = obj.get(component)
            if isinstance(value, dict):
                self.check_component_paths(at(component, "Path"), value, tree)

    def check_component_paths(self, where, value, tree):
        if isinstance(value, dict):
            for k, v in value.items():
                if k == "Path" and isinstance(v, str):
                    self.check_ui_path(where, v, tree)
                else:
                    self.check_component_paths(where, v, tree)
        elif isinstance(value, list):
            for v in value:
                self.check_component_paths(where, v, tree)

    def check_ui_actions(self, rel, name, ui):
        def walk(element, path):
            for child_name, child in children(element):
                child_path = path + "/" + child_name if path else child_name
                for key in ("OnDownSound", "OnHoverSound"):
                    if child.get(key):
                        self.check_sound("%s: object \"%s\": UIComponent \"%s\".%s" % (rel, name, child_path, key), child[key])
                for i, action in enumerate(child.get("Functions", []) or []):
                    if isinstance(action, dict) and "HandlerName" in action:
                        self.check_action("%s: object \"%s\": UIComponent \"%s\".Functions[%d].HandlerName" % (rel, name, child_path, i),
                                          "button", action.get("HandlerName", ""), action.get("HandlerData", ""), "button action")
                walk(child, child_path)

        walk(ui, "")

    def spawnable_types(self, objects, seen=None):
        """Enemy types of the AIs among objects and of the prefabs they spawn: (type, origin)."""
        seen = set() if seen is None else seen
        found = []
        for obj in objects:
            name = obj.get("Name", "GameObject")
            ai = obj.get("AI")
            if isinstance(ai, dict):
                found.append((ai.get("Type", 0), "object \"%s\"" % name))
            spawner = obj.get("Spawner") or {}
            if spawner:
                for field, kind in SPAWNER_PREFABS.items():
                    if not any(session.get(SESSION_COUNTS[kind], 0) > 0 and session.get("Time", 0) < NEVER
                               for session in spawner.get("SpawnSessions", []) or []):
                        continue
                    prefab = spawner.get(field)
                    found += [(t, "object \"%s\": Spawner.%s \"%s\"" % (name, field, prefab))
                              for t, _ in self.prefab_types(prefab, seen)]
            for attacks in ((obj.get("Combat") or {}).get("Combos") or {}).values():
                for attack in attacks:
                    for frame in attack.get("KeyFrames", []) or []:
                        settings = frame.get("AltEffectSettings") or {}
                        if frame.get("AltEffect") == "SpawnObject" and settings.get("Prefab"):
                            found += [(t, "object \"%s\": SpawnObject \"%s\"" % (name, settings["Prefab"]))
                                      for t, _ in self.prefab_types(settings["Prefab"], seen)]
        return found

    def prefab_types(self, prefab, seen):
        if not prefab or prefab in seen:
            return []
        seen.add(prefab)
        path = self.file("Prefab", prefab)
        if not path or not os.path.isfile(path):
            return []
        try:
            return self.spawnable_types(read_json(path).get("GameObjects", []) or [], seen)
        except ValueError:
            return []

    def check_node_maps(self, rel, objects):
        maps = {(o.get("NodeMap") or {}).get("Type", 0) for o in objects if isinstance(o.get("NodeMap"), dict)}
        reported = set()
        for enemy_type, origin in self.spawnable_types(objects):
            if enemy_type not in maps and enemy_type not in reported:
                reported.add(enemy_type)
                self.fault("%s: %s: AI.Type" % (rel, origin),
                           "enemy type %s has no NodeMap of Type %s in the level" % (enemy_type, enemy_type))

    def run(self):
        files = []
        for folder in ("levels", "Prefab"):
            base = os.path.join(self.data, folder)
            for dirpath, dirnames, names in os.walk(base):
                dirnames.sort()
                files += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(".json")]
        for path in files:
            rel = os.path.relpath(path, self.data).replace(os.sep, "/")
            try:
                document = read_json(path)
            except ValueError as e:
                self.fault(rel, "does not read as JSON: %s" % e)
                continue
            if not isinstance(document, dict):
                self.fault(rel, "is not a JSON object")
                continue
            if "GameObjects" not in document and "Textures" in document:
                self.check_texture_configs(rel, document)
                continue
            self.check_level(rel, document, rel.startswith("levels/"))
        return self.faults


def read_known():
    """The faults of the shipped data that are listed as known (one per line; # starts a comment)."""
    if not os.path.isfile(KNOWN):
        return set()
    with open(KNOWN, encoding="utf-8") as f:
        return {line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")}


# ---- self-test --------------------------------------------------------------------------------

def first_object(document, component):
    for obj in document["GameObjects"]:
        if component in obj:
            return obj
    raise SystemExit("check-data self-test: no %s in the sample level" % component)


def plant(data):
    """Breaks one name of each kind in a copy of the data; returns the texts that must appear."""
    level_path = os.path.join(data, "levels", "Level_1.json")
    level = read_json(level_path)
    expected = []
    player = first_object(level, "CharacterInput")
    player["Combat"]["Combos"]["Punches"][0]["Animation"] = "planted_animation"
    at = "object \"%s\": " % player["Name"]
    expected.append(at + "Combat.Combos[\"Planted Combo\"][0].Animation: animation \"planted_animation\"")
    player["SpineAnimator"]["SkinName"] = "planted_skin"
    expected.append(at + "SpineAnimator.SkinName: skin \"planted_skin\"")
    player.setdefault("Speaker", {"Sounds": [], "VelocityOn": False})["Sounds"] = ["Planted_Sound"]
    expected.append(at + "Speaker.Sounds: sound event \"Planted_Sound\"")
    player["Combat"]["Combos"]["Punches"][0]["KeyFrames"][0]["AltEffect"] = "PlantedEffect"
    expected.append(at + "Combat.Combos[\"Planted Combo\"][0].KeyFrames[0].AltEffect: effect \"PlantedEffect\"")
    player["Combat"]["Combos"]["Planted Combo"] = player["Combat"]["Combos"].pop("Punches")
    expected.append(at + "Combat.Combos: no combo \"Punches\", which the mapped action \"Punch\"")
    dead = first_object(level, "Health")
    dead["Health"]["DeadBehaviors"] = [{"HandlerName": "Planted Action", "HandlerData": "", "CallEveryFrame": False}]
    expected.append("object \"%s\": Health.DeadBehaviors[0].HandlerName: on-death action \"Planted Action\"" % dead["Name"])
    renderable = first_object(level, "Renderable")
    renderable["Renderable"]["Material"]["BaseTexture"] = "planted_texture.png"
    expected.append("object \"%s\": Renderable.Material.BaseTexture: texture \"planted_texture.png\"" % renderable["Name"])
    level["Settings"]["NextLevel"] = "planted_level.json"
    expected.append("Settings.NextLevel: level \"planted_level.json\"")
    spawner = first_object(level, "Spawner")
    spawner["Spawner"]["PCrash"] = "planted_prefab.json"
    expected.append("object \"%s\": Spawner.PCrash: prefab \"planted_prefab.json\"" % spawner["Name"])
    for obj in level["GameObjects"]:
        if "NodeMap" in obj:
            obj["NodeMap"]["Type"] = 7
    expected.append("enemy type 0 has no NodeMap of Type 0")
    level["GameObjects"].append({
        "Name": "PlantedUI", "Properties": {},
        "Health": {"HealthBarPath": "Planted/Bar", "DeadBehaviors": []},
        "UIComponent": {"Children": {"Bar": {"Type": "Text", "Children": {}, "FontName": "planted_font.ttf"}}}})
    expected.append("object \"PlantedUI\": Health.HealthBarPath: UI path \"Planted/Bar\"")
    expected.append("object \"PlantedUI\": UIComponent.Children.Bar.FontName: font \"planted_font.ttf\"")
    with open(level_path, "w", encoding="utf-8") as f:
        json.dump(level, f, indent=1)
    return expected


def self_test():
    with tempfile.TemporaryDirectory() as temp:
        data = os.path.join(temp, "Data")
        shutil.copytree(os.path.join(ROOT, "Data"), data)
        expected = plant(data)
        result = subprocess.run([sys.executable, os.path.abspath(__file__), data], capture_output=True, text=True)
        missing = [e for e in expected if e not in result.stdout]
        if result.returncode != 1 or missing:
            print(result.stdout + result.stderr)
            print("check-data self-test failed (exit status %d); not reported: %s" % (result.returncode, missing))
            return 1
    print("check-data self-test: all %d planted names reported" % len(expected))
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    data = argv[1] if len(argv) > 1 else os.path.join(ROOT, "Data")
    if not os.path.isdir(data):
        print("check-data: no data folder %s" % data)
        return 1
    faults = Checker(data).run()
    known = read_known() if os.path.samefile(data, os.path.join(ROOT, "Data")) else set()
    for fault in faults:
        print(("known, not yet fixed: " if fault in known else "") + fault)
    for line in sorted(known - set(faults)):
        print("fixed, remove from %s: %s" % (os.path.basename(KNOWN), line))
    failing = [f for f in faults if f not in known]
    if failing:
        print("check-data: %d names do not resolve" % len(failing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
