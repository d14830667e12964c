#!/usr/bin/env python3
"""Writes the sample sound banks: Data/AudioAssets/Desktop/Master.bank (our JSON manifest),
Data/AudioAssets/GUIDS.txt and short generated sounds (tones, chords, noise bursts) under
Data/AudioAssets/Desktop/Sounds. Deterministic: running it again gives the same files."""
import json
import math
import os
import random
import struct
import uuid
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "AudioAssets")
RATE = 11025
NAMESPACE = uuid.UUID("6f1d6c52-5d8e-4c1b-9a51-3b2f7c0e9d11")

BUSES = ["bus:/Unpaused/Music", "bus:/Unpaused/SFX", "bus:/Paused/Music", "bus:/Paused/SFX", "bus:/Death"]


def chord(freqs, seconds, amp=0.25):
    n = int(RATE * seconds)
    return [amp * sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs) for i in range(n)]


def tone(freq, seconds, amp=0.5, sweep=0.0):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        f = freq + sweep * i / n
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / 40) * (1.0 - i / n)
        out.append(amp * env * math.sin(phase))
    return out


def noise(seconds, amp=0.5, seed=1):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    return [amp * (1.0 - i / n) * (rng.random() * 2 - 1) for i in range(n)]


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


# name: (event path, bus, loop, 3d, parameters, sound)
EVENTS = {
    "Stage": ("event:/Music/Stage", "bus:/Unpaused/Music", True, False, {}, chord([220, 277.18, 329.63], 1.0)),
    "Menu": ("event:/Music/Menu", "bus:/Paused/Music", True, False, {"Parameter 1": 0.0},
             chord([196, 246.94, 293.66], 1.0)),
    "Pause": ("event:/Music/Pause", "bus:/Paused/Music", True, False, {}, chord([174.61, 220, 261.63], 1.0)),
    "Load": ("event:/UI/Load", "bus:/Paused/SFX", False, False, {}, tone(440, 0.3, sweep=440)),
    "on_down": ("event:/UI/on_down", "bus:/Paused/SFX", False, False, {}, tone(660, 0.08)),
    "on_hover": ("event:/UI/on_hover", "bus:/Paused/SFX", False, False, {}, tone(880, 0.05, amp=0.3)),
    "Hi-Hat_BombFuse": ("event:/SFX/Hi-Hat_BombFuse", "bus:/Unpaused/SFX", True, True, {}, noise(0.25, 0.2, 2)),
    "Hi-Hat_BombExplode": ("event:/SFX/Hi-Hat_BombExplode", "bus:/Unpaused/SFX", False, True, {},
                           noise(0.4, 0.8, 3)),
    "Hi-Hat_Move": ("event:/SFX/Hi-Hat_Move", "bus:/Unpaused/SFX", False, True, {}, noise(0.1, 0.3, 4)),
    "HiHat_Move": ("event:/SFX/HiHat_Move", "bus:/Unpaused/SFX", False, True, {}, noise(0.1, 0.3, 5)),
    "Platform_Move": ("event:/SFX/Platform_Move", "bus:/Unpaused/SFX", True, True, {}, tone(110, 0.3, 0.3)),
    "Crash_Movement": ("event:/SFX/Crash_Movement", "bus:/Unpaused/SFX", False, True, {}, noise(0.15, 0.5, 6)),
    "Firework": ("event:/SFX/Firework", "bus:/Unpaused/SFX", False, True, {}, noise(0.3, 0.6, 7)),
    "Band_Low": ("event:/SFX/Band_Low", "bus:/Unpaused/SFX", False, False, {}, tone(330, 0.3, sweep=-110)),
    "Band_Danger": ("event:/SFX/Band_Danger", "bus:/Unpaused/SFX", True, False, {}, tone(990, 0.25, 0.4)),
    "Crowd": ("event:/Crowd/Crowd", "bus:/Unpaused/SFX", True, False, {}, noise(0.5, 0.15, 8)),
    "Crowd_Victory": ("event:/Crowd/Crowd_Victory", "bus:/Unpaused/SFX", False, False, {}, noise(0.5, 0.4, 9)),
    "Crowd_Failure": ("event:/Crowd/Crowd_Failure", "bus:/Unpaused/SFX", False, False, {}, noise(0.5, 0.3, 10)),
    "Victory_VO": ("event:/VO/Victory_VO", "bus:/Unpaused/SFX", False, False, {}, tone(523.25, 0.4, sweep=262)),
    "Failure_VO": ("event:/VO/Failure_VO", "bus:/Death", False, False, {}, tone(261.63, 0.4, sweep=-130)),
}


def main():
    desktop = os.path.join(ROOT, "Desktop")
    events, guid_lines = [], []
    for bus in BUSES:
        guid_lines.append("{%s} %s" % (uuid.uuid5(NAMESPACE, bus), bus))
    for name, (path, bus, loop, is3d, params, samples) in EVENTS.items():
        guid = "{%s}" % uuid.uuid5(NAMESPACE, path)
        sound = "Sounds/%s.wav" % name
        write_wav(os.path.join(desktop, sound), samples)
        events.append({"path": path, "guid": guid, "sound": sound, "bus": bus, "loop": loop, "volume": 1.0,
                       "3d": is3d, "parameters": params})
        guid_lines.append("%s %s" % (guid, path))
    with open(os.path.join(desktop, "Master.bank"), "w") as f:
        json.dump({"buses": BUSES, "events": events}, f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "GUIDS.txt"), "w") as f:
        f.write("\n".join(guid_lines) + "\n")


if __name__ == "__main__":
    main()
