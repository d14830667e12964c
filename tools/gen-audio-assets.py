#!/usr/bin/python3
"""Writes the game's sound banks: Data/AudioAssets/Desktop/Master.bank (our JSON manifest),
Data/AudioAssets/GUIDS.txt and every sound under Data/AudioAssets/Desktop/Sounds, all made here
from oscillators and noise (numpy), stereo at the mixer's 48 kHz, encoded as Ogg Vorbis by oggenc
(Debian packages python3-numpy and vorbis-tools). Then it fills the sound names of the shipped
levels' fields (see fill_levels). Deterministic: running it again gives the same files.

The stage song is SONG_BARS bars at SONG_BPM: 100 s, the length of the song timer of a match."""
import json
import os
import re
import subprocess
import sys
import tempfile
import uuid
import wave

import numpy as np

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
ROOT = os.path.join(DATA, "AudioAssets")
RATE = 48000
NAMESPACE = uuid.UUID("6f1d6c52-5d8e-4c1b-9a51-3b2f7c0e9d11")
BUSES = ["bus:/Unpaused/Music", "bus:/Unpaused/SFX", "bus:/Paused/Music", "bus:/Paused/SFX", "bus:/Death"]

SONG_BPM = 120
SONG_BARS = 50

# ---------------------------------------------------------------------------------------------
# Building blocks: mono signals as float arrays, made stereo by pan() at the end.


def seconds(n):
    return np.arange(int(RATE * n)) / RATE


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def envelope(length, attack=0.005, release=0.05, sustain=1.0):
    """Attack ramp, flat sustain level and a release ramp to zero at the end."""
    n = int(RATE * length)
    env = np.full(n, sustain)
    a, r = min(n, int(RATE * attack)), min(n, int(RATE * release))
    if a:
        env[:a] *= np.linspace(0, 1, a)
    if r:
        env[n - r:] *= np.linspace(1, 0, r)
    return env


def decay(length, rate):
    t = seconds(length)
    return np.exp(-t * rate) * envelope(length, 0.002, 0.01)


def sine(freq, length, phase=0.0):
    return np.sin(2 * np.pi * freq * seconds(length) + phase)


def sweep(f0, f1, length, curve=1.0):
    t = seconds(length)
    freq = f0 + (f1 - f0) * (t / length) ** curve
    return np.sin(2 * np.pi * np.cumsum(freq) / RATE)


def saw(freq, length, harmonics=12, detune=0.0):
    """A band-limited saw (a few harmonics), softer than a raw one."""
    t = seconds(length)
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1):
        if freq * k > RATE / 2.5:
            break
        out += np.sin(2 * np.pi * freq * (1 + detune) * k * t) / k
    return out * 0.6


def square(freq, length, harmonics=9):
    t = seconds(length)
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1, 2):
        if freq * k > RATE / 2.5:
            break
        out += np.sin(2 * np.pi * freq * k * t) / k
    return out * 0.8


def noise(length, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(RATE * length))


def lowpass(signal, cutoff):
    """A gentle low-pass: a moving average about one period of the cutoff long, run twice."""
    width = max(1, int(RATE / cutoff / 2))
    kernel = np.ones(width) / width
    return np.convolve(np.convolve(signal, kernel, "same"), kernel, "same")


def highpass(signal, cutoff):
    return signal - lowpass(signal, cutoff)


def pan(signal, position=0.0):
    """Mono to stereo; position -1 is left, 1 right (equal power)."""
    angle = (position + 1) * np.pi / 4
    return np.stack([signal * np.cos(angle), signal * np.sin(angle)], axis=1) * np.sqrt(2)


def mix_into(track, at, sound):
    start = int(RATE * at)
    end = min(len(track), start + len(sound))
    if end > start:
        track[start:end] += sound[:end - start]


def echo(stereo, delay, feedback, repeats=4, cross=True):
    """Ping-pong echo that wraps round the end, so a loop stays seamless."""
    out = stereo.copy()
    shift = int(RATE * delay)
    tap = stereo.copy()
    for _ in range(repeats):
        tap = np.roll(tap, shift, axis=0) * feedback
        if cross:
            tap = tap[:, ::-1]
        out += tap
    return out


def normalise(stereo, peak=0.89):
    return stereo * (peak / max(1e-9, np.abs(stereo).max()))


# ---------------------------------------------------------------------------------------------
# Instruments


def kick():
    return sweep(140, 42, 0.35, 0.4) * decay(0.35, 9) + 0.3 * noise(0.35, 11) * decay(0.35, 160)


def snare(seed=12):
    body = sine(185, 0.25) * decay(0.25, 22)
    return 0.55 * body + 0.7 * highpass(noise(0.25, seed), 1500) * decay(0.25, 16)


def hat(open_hat=False, seed=13):
    length = 0.3 if open_hat else 0.06
    return highpass(noise(length, seed), 6000) * decay(length, 12 if open_hat else 70)


def bass(note, length):
    f = midi(note)
    tone = saw(f, length, 8) + 0.6 * sine(f / 2, length)
    return lowpass(tone, 900) * envelope(length, 0.004, 0.04, 1.0) * np.exp(-seconds(length) * 2.5)


def pad(notes, length, brightness=1200):
    out = np.zeros(int(RATE * length))
    for i, note in enumerate(notes):
        out += saw(midi(note), length, 10, 0.003 * (i - 1)) + saw(midi(note), length, 10, -0.002 * i)
    return lowpass(out / len(notes), brightness) * envelope(length, 0.25, 0.4)


def lead(note, length, vibrato=5.5):
    f = midi(note)
    t = seconds(length)
    wobble = 1 + 0.006 * np.sin(2 * np.pi * vibrato * t) * np.clip(t * 4, 0, 1)
    tone = np.sin(2 * np.pi * np.cumsum(f * wobble) / RATE)
    tone += 0.35 * np.sin(2 * np.pi * np.cumsum(2 * f * wobble) / RATE)
    tone += 0.15 * np.sin(2 * np.pi * np.cumsum(3 * f * wobble) / RATE)
    return tone * envelope(length, 0.01, 0.08, 0.9) * np.exp(-t * 1.2)


def pluck(note, length):
    f = midi(note)
    return (square(f, length, 7) * 0.5 + sine(f, length)) * decay(length, 7)


# ---------------------------------------------------------------------------------------------
# Music

# A minor: Am F C G, then the bridge's Dm Am E E. Chord tones as MIDI notes.
CHORDS = {"Am": [57, 60, 64], "F": [53, 57, 60], "C": [55, 60, 64], "G": [55, 59, 62], "Dm": [57, 62, 65],
          "E": [56, 59, 64]}
ROOTS = {"Am": 33, "F": 29, "C": 36, "G": 31, "Dm": 38, "E": 28}
MELODIES = [
    # (beat offset, length in beats, note) phrases over one bar; a phrase per chord.
    [(0, 1, 76), (1, 0.5, 74), (1.5, 0.5, 72), (2, 1.5, 69), (3.5, 0.5, 72)],
    [(0, 1.5, 72), (1.5, 0.5, 69), (2, 1, 72), (3, 1, 74)],
    [(0, 1, 76), (1, 1, 79), (2, 0.5, 77), (2.5, 0.5, 76), (3, 1, 72)],
    [(0, 2, 74), (2, 1, 71), (3, 1, 67)],
]


def song(bpm, bars, sections, seed=1):
    """Drums, bass, pad and lead over the given sections: (bars, progression, parts)."""
    beat = 60.0 / bpm
    bar = 4 * beat
    total = bars * bar
    left = np.zeros((int(RATE * total), 2))
    kick_s, snare_s, hat_s, open_s = kick(), snare(), hat(), hat(True)
    rng = np.random.default_rng(seed)
    start = 0
    for count, progression, parts in sections:
        for b in range(count):
            at = (start + b) * bar
            chord = progression[b % len(progression)]
            if "drums" in parts:
                for k in (0, 2.5) if "half" in parts else (0, 1.5, 2, 3.5):
                    mix_into(left, at + k * beat, pan(kick_s * 0.9, 0))
                for k in (1, 3):
                    mix_into(left, at + k * beat, pan(snare_s * 0.55, 0.05))
                for k in range(8):
                    sound = open_s if k == 7 else hat_s
                    mix_into(left, at + k * beat / 2, pan(sound * (0.22 if k % 2 else 0.3), 0.35))
                if b == count - 1 and "fill" in parts:
                    for k in range(4):
                        mix_into(left, at + (3 + k / 4) * beat, pan(snare(20 + k) * 0.35 * (1 + k / 4), -0.1))
            if "bass" in parts:
                pattern = [(0, 0.75), (0.75, 0.25), (1.5, 0.5), (2, 0.75), (3, 0.5), (3.5, 0.5)]
                for k, (offset, length) in enumerate(pattern):
                    note = ROOTS[chord] + (12 if k == 4 else 0)
                    mix_into(left, at + offset * beat, pan(bass(note, length * beat) * 0.5, 0))
            if "pad" in parts:
                mix_into(left, at, pan(pad(CHORDS[chord], bar) * 0.25, -0.2))
                mix_into(left, at, pan(pad([n + 12 for n in CHORDS[chord]], bar, 2500) * 0.1, 0.3))
            if "arp" in parts:
                notes = CHORDS[chord] + [CHORDS[chord][0] + 12]
                for k in range(8):
                    mix_into(left, at + k * beat / 2, pan(pluck(notes[k % 4] + 12, beat / 2) * 0.14, 0.4 - 0.1 * k))
            if "lead" in parts:
                phrase = MELODIES[b % len(MELODIES)]
                shift = 12 if "high" in parts else 0
                for offset, length, note in phrase:
                    if rng.random() < 0.12 and offset > 0:
                        continue
                    mix_into(left, at + offset * beat, pan(lead(note + shift, length * beat) * 0.22, -0.25))
        start += count
    # The lead and plucks echo on the beat's dotted eighth; the drums stay dry enough to drive.
    wet = echo(left, beat * 0.75, 0.3, 3)
    return normalise(0.6 * left + 0.4 * wet)


def stage_song():
    main = ["Am", "F", "C", "G"]
    bridge = ["Dm", "Am", "E", "E"]
    sections = [
        (4, main, {"drums", "half", "bass"}),
        (8, main, {"drums", "bass", "pad", "arp"}),
        (8, main, {"drums", "bass", "pad", "lead", "fill"}),
        (8, main, {"drums", "bass", "arp", "lead", "high"}),
        (4, bridge, {"drums", "half", "pad", "arp", "fill"}),
        (8, main, {"drums", "bass", "pad", "lead", "arp", "fill"}),
        (8, main, {"drums", "bass", "pad", "lead", "high", "arp"}),
        (2, main, {"drums", "half", "bass", "pad"}),
    ]
    assert sum(s[0] for s in sections) == SONG_BARS
    return song(SONG_BPM, SONG_BARS, sections, 1)


def menu_song():
    progression = ["Am", "F", "C", "G"]
    return song(96, 12, [(4, progression, {"pad", "arp"}), (8, progression, {"pad", "arp", "bass", "drums", "half"})], 2)


def pause_song():
    return song(72, 4, [(4, ["Am", "F", "Dm", "E"], {"pad"})], 3) * 0.7


# ---------------------------------------------------------------------------------------------
# Effects (mono, panned by the 3-D position where the event is 3-D)


def blip(f0, f1, length, amp=0.6):
    return sweep(f0, f1, length, 0.7) * decay(length, 6 / length) * amp


def chime(notes, step, length, amp=0.5):
    out = np.zeros(int(RATE * (step * len(notes) + length)))
    for i, note in enumerate(notes):
        tone = (sine(midi(note), length) + 0.3 * sine(2 * midi(note), length)) * decay(length, 4 / length)
        mix_into(out, i * step, tone)
    return out * amp


def footsteps():
    out = np.zeros(int(RATE * 0.36))
    for i, at in enumerate((0.0, 0.18)):
        tap = lowpass(noise(0.07, 30 + i), 1800) * decay(0.07, 60) + 0.4 * sine(90, 0.07) * decay(0.07, 50)
        mix_into(out, at, tap * 0.8)
    return out


def whoosh(length, rising=True, seed=40):
    n = noise(length, seed)
    t = seconds(length) / length
    env = np.sin(np.pi * t) ** 2
    low = lowpass(n, 900 + 2500 * (t.mean() if rising else 1))
    body = sweep(220, 520, length) if rising else sweep(300, 120, length)
    return (0.7 * low + 0.25 * body) * env


def thud(amp=0.9, pitch=80, seed=41):
    return (sweep(pitch * 1.6, pitch * 0.6, 0.22, 0.5) * decay(0.22, 18)
            + 0.5 * lowpass(noise(0.22, seed), 1200) * decay(0.22, 40)) * amp


def scrape(length=0.45, seed=42):
    return highpass(noise(length, seed), 2500) * envelope(length, 0.03, 0.15, 0.5)


def punch(weight, seed):
    """A hit: a body thump plus a snap of noise; heavier hits are lower and longer."""
    length = 0.12 + 0.1 * weight
    body = sweep(220 - 80 * weight, 60, length, 0.5) * decay(length, 20 - 6 * weight)
    snap = highpass(noise(length, seed), 1800 - 600 * weight) * decay(length, 45)
    return (0.8 * body + 0.5 * snap) * (0.6 + 0.3 * weight)


def swing(seed):
    return lowpass(noise(0.16, seed), 2500) * np.sin(np.pi * seconds(0.16) / 0.16) ** 2 * 0.5


def crowd(length, excitement, seed):
    """Many voices: band-passed noise whose loudness wanders."""
    n = lowpass(highpass(noise(length, seed), 300), 2500)
    t = seconds(length)
    wander = 0.6 + 0.4 * np.sin(2 * np.pi * 0.7 * t + seed) * np.sin(2 * np.pi * 0.23 * t)
    return n * wander * (0.5 + 0.5 * excitement)


def explosion(length=0.9, seed=50):
    return (lowpass(noise(length, seed), 700) * decay(length, 4) * 1.4
            + sweep(90, 30, length) * decay(length, 6) * 0.7)


def voice(notes, step, seed=0):
    """A short sung call: vowel-like tones with a formant-ish second partial."""
    out = np.zeros(int(RATE * step * (len(notes) + 1)))
    for i, note in enumerate(notes):
        length = step * 1.2
        f = midi(note)
        t = seconds(length)
        tone = np.sin(2 * np.pi * f * t) + 0.5 * np.sin(2 * np.pi * 2 * f * t) + 0.3 * np.sin(2 * np.pi * 3 * f * t)
        tone *= 1 + 0.05 * np.sin(2 * np.pi * 6 * t)
        mix_into(out, i * step, tone * envelope(length, 0.02, 0.1))
    return lowpass(out, 3000) * 0.5


def stereo(mono, width=0.0):
    """Mono effect to stereo; `width` delays the right side a little for space."""
    out = pan(mono, 0)
    if width:
        out[:, 1] = np.roll(out[:, 1], int(RATE * width))
    return normalise(out, 0.8)


def loud(stereo_signal, peak):
    return normalise(stereo_signal, peak)


# ---------------------------------------------------------------------------------------------
# Events

MUSIC, SFX, PMUSIC, PSFX, DEATH = BUSES

# The character sounds every fighter's Speaker lists; each instance is the event name followed by
# the object's name (Move_Player1_Urban), so each fighter steps, jumps and is hit on its own.
CHARACTER_SOUNDS = ["Move_", "Jump_", "Land_", "Slide_", "Swing_", "Hit_Light_", "Hit_Medium_", "Hit_Heavy_",
                    "Death_", "Avenge_", "Revive_", "Speech_Bubble"]


def events():
    """name: (event path, bus, loop, 3d, parameters, volume, make the sound)."""
    return {
        "Stage": ("event:/Music/Stage", MUSIC, True, False, {}, 0.8, stage_song),
        "Menu": ("event:/Music/Menu", PMUSIC, True, False, {"Parameter 1": 0.0}, 0.7, menu_song),
        "Pause": ("event:/Music/Pause", PMUSIC, True, False, {}, 0.6, pause_song),
        "Load": ("event:/UI/Load", PSFX, False, False, {}, 0.7, lambda: stereo(blip(330, 990, 0.35), 0.01)),
        "on_down": ("event:/UI/on_down", PSFX, False, False, {}, 0.8, lambda: stereo(chime([76, 83], 0.05, 0.18))),
        "on_hover": ("event:/UI/on_hover", PSFX, False, False, {}, 0.5, lambda: stereo(blip(1400, 1100, 0.05))),
        "Hi-Hat_BombFuse": ("event:/SFX/Hi-Hat_BombFuse", SFX, True, True, {}, 0.6,
                            lambda: stereo(highpass(noise(0.5, 2), 4000) * (0.6 + 0.4 * np.sin(
                                2 * np.pi * 14 * seconds(0.5))))),
        "Hi-Hat_BombExplode": ("event:/SFX/Hi-Hat_BombExplode", SFX, False, True, {}, 1.0,
                               lambda: stereo(explosion(), 0.008)),
        "Hi-Hat_Move": ("event:/SFX/Hi-Hat_Move", SFX, False, True, {}, 0.5, lambda: stereo(hat(True, 4))),
        "HiHat_Move": ("event:/SFX/HiHat_Move", SFX, False, True, {}, 0.5, lambda: stereo(hat(True, 5))),
        "Platform_Move": ("event:/SFX/Platform_Move", SFX, True, True, {}, 0.4,
                          lambda: stereo(saw(55, 1.0, 6) * (0.7 + 0.3 * sine(3, 1.0)))),
        "Crash_Movement": ("event:/SFX/Crash_Movement", SFX, False, True, {}, 0.6,
                           lambda: stereo(highpass(noise(0.6, 6), 3000) * decay(0.6, 5))),
        "Firework": ("event:/SFX/Firework", SFX, False, False, {}, 0.8,
                     lambda: stereo(np.concatenate([whoosh(0.5, True, 7), explosion(0.8, 8) * 0.8]), 0.01)),
        "Band_Low": ("event:/SFX/Band_Low", SFX, False, False, {}, 0.8, lambda: stereo(chime([69, 65, 62], 0.12, 0.3))),
        "Band_Danger": ("event:/SFX/Band_Danger", SFX, True, False, {}, 0.5,
                        lambda: stereo(np.concatenate([square(880, 0.18) * envelope(0.18), np.zeros(int(RATE * 0.32))]))),
        "Crowd": ("event:/Crowd/Crowd", SFX, True, False, {}, 0.35, lambda: stereo(crowd(8.0, 0.2, 8), 0.013)),
        "Crowd_Victory": ("event:/Crowd/Crowd_Victory", SFX, False, False, {}, 0.8,
                          lambda: stereo(crowd(3.0, 1.0, 9) * envelope(3.0, 0.1, 1.5), 0.013)),
        "Crowd_Failure": ("event:/Crowd/Crowd_Failure", SFX, False, False, {}, 0.6,
                          lambda: stereo(lowpass(crowd(2.5, 0.5, 10), 900) * envelope(2.5, 0.2, 1.5), 0.013)),
        "Victory_VO": ("event:/VO/Victory_VO", SFX, False, False, {}, 0.8, lambda: stereo(voice([69, 73, 76, 81], 0.16))),
        "Failure_VO": ("event:/VO/Failure_VO", DEATH, False, False, {}, 0.8, lambda: stereo(voice([64, 60, 57], 0.25))),
        "Victory": ("event:/Music/Victory", SFX, False, False, {}, 0.9,
                    lambda: stereo(chime([69, 73, 76, 81, 85, 88], 0.11, 1.2), 0.012)),
        "Failure": ("event:/Music/Failure", DEATH, False, False, {}, 0.9,
                    lambda: stereo(chime([64, 63, 62, 57], 0.3, 1.4), 0.012)),
        "Move_": ("event:/Character/Move_", SFX, False, True, {}, 0.5, lambda: stereo(footsteps())),
        "Jump_": ("event:/Character/Jump_", SFX, False, True, {}, 0.6, lambda: stereo(whoosh(0.25, True, 43))),
        "Land_": ("event:/Character/Land_", SFX, False, True, {}, 0.8, lambda: stereo(thud())),
        "Slide_": ("event:/Character/Slide_", SFX, False, True, {}, 0.5, lambda: stereo(scrape())),
        "Swing_": ("event:/Character/Swing_", SFX, False, True, {}, 0.6, lambda: stereo(swing(44))),
        "Hit_Light_": ("event:/Character/Hit_Light_", SFX, False, True, {}, 0.7, lambda: stereo(punch(0.0, 45))),
        "Hit_Medium_": ("event:/Character/Hit_Medium_", SFX, False, True, {}, 0.8, lambda: stereo(punch(0.5, 46))),
        "Hit_Heavy_": ("event:/Character/Hit_Heavy_", SFX, False, True, {}, 0.9, lambda: stereo(punch(1.0, 47))),
        "Death_": ("event:/Character/Death_", SFX, False, True, {}, 0.9,
                   lambda: stereo(np.concatenate([punch(1.0, 48), voice([62, 57, 50], 0.18)]))),
        "Avenge_": ("event:/Character/Avenge_", SFX, False, True, {}, 0.8, lambda: stereo(voice([64, 69, 71], 0.14))),
        "Revive_": ("event:/Character/Revive_", SFX, False, True, {}, 0.8,
                    lambda: stereo(chime([72, 76, 79, 84], 0.07, 0.5))),
        "Speech_Bubble": ("event:/VO/Speech_Bubble", SFX, False, True, {}, 0.9,
                          lambda: stereo(voice([76, 72, 76, 72], 0.12))),
    }


def write_ogg(path, samples):
    """16-bit stereo WAV through oggenc (a fixed stream serial keeps the file the same run to run)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = (np.clip(samples, -1, 1) * 32767).astype("<i2")
    with tempfile.NamedTemporaryFile(suffix=".wav") as temporary:
        with wave.open(temporary.name, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(["oggenc", "-Q", "-q", "2", "--serial", "1", "-o", path, temporary.name], check=True)


def write_banks():
    desktop = os.path.join(ROOT, "Desktop")
    sounds = os.path.join(desktop, "Sounds")
    for old in os.listdir(sounds) if os.path.isdir(sounds) else []:
        os.remove(os.path.join(sounds, old))
    manifest, guid_lines = [], ["{%s} %s" % (uuid.uuid5(NAMESPACE, bus), bus) for bus in BUSES]
    for name, (path, bus, loop, is3d, params, volume, make) in events().items():
        guid = "{%s}" % uuid.uuid5(NAMESPACE, path)
        sound = "Sounds/%s.ogg" % name.rstrip("_")
        samples = make()
        assert samples.ndim == 2 and samples.shape[1] == 2
        write_ogg(os.path.join(desktop, sound), samples)
        manifest.append({"path": path, "guid": guid, "sound": sound, "bus": bus, "loop": loop, "volume": volume,
                         "3d": is3d, "parameters": params})
        guid_lines.append("%s %s" % (guid, path))
    with open(os.path.join(desktop, "Master.bank"), "w") as f:
        json.dump({"buses": BUSES, "events": manifest}, f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "GUIDS.txt"), "w") as f:
        f.write("\n".join(guid_lines) + "\n")


# ---------------------------------------------------------------------------------------------
# Level fields. The levels are kept as the level saver writes them, so the names are set in the
# text field by field: only empty sound fields of objects that have a Speaker are filled (the
# sounds are the Speaker's instances), and a Speaker lists every character sound.

FIELDS = {"MoveSFX": "Move_", "JumpSFX": "Jump_", "LandSFX": "Land_", "SlideSFX": "Slide_",
          "HeavySFX": "Hit_Heavy_", "MediumSFX": "Hit_Medium_", "LightSFX": "Hit_Light_", "DeathSFX": "Death_",
          "AvengeSFX": "Avenge_", "ReviveSFX": "Revive_"}
OBJECT_NAME = re.compile(r'^      "Name": "(.*)",$')
FIELD = re.compile(r'^(\s*)"(%s)": "",?$' % "|".join(FIELDS))
EMPTY_SPEAKER = re.compile(r'^(\s*)"Sounds": \[\],$')
SOUND_EFFECT = re.compile(r'^(\s*)"SoundEffect": "",$')
# The band moves with the music bus's loudness (0..1): it swells and lifts a little on the beat.
BUMP = {"Sound Pos Scalar": "[0.0, 12.0, 0.0]", "Sound Scl Scalar": "[36.0, 24.0]"}


def objects_with_speakers(lines):
    owners, name = set(), None
    for line in lines:
        match = OBJECT_NAME.match(line)
        if match:
            name = match.group(1)
        elif '"Speaker": {' in line and name:
            owners.add(name)
    return owners


def fill_level(text):
    lines = text.split("\n")
    speakers = objects_with_speakers(lines)
    name = None
    for i, line in enumerate(lines):
        match = OBJECT_NAME.match(line)
        if match:
            name = match.group(1)
            continue
        if name not in speakers:
            for key, value in BUMP.items():
                if line.strip().startswith('"%s": [0.0' % key) and re.search(r"\[[0.,\s]*\]", line):
                    lines[i] = re.sub(r"\[.*\]", value, line)
            continue
        match = FIELD.match(line)
        if match:
            lines[i] = line.replace('""', '"%s"' % FIELDS[match.group(2)])
        elif EMPTY_SPEAKER.match(line) and '"Speaker": {' in lines[i - 1]:
            lines[i] = EMPTY_SPEAKER.match(line).group(1) + '"Sounds": [%s],' % ", ".join(
                '"%s"' % s for s in CHARACTER_SOUNDS)
        elif SOUND_EFFECT.match(line):
            # A swing on the key frame that has hit boxes.
            for later in lines[i + 1:i + 12]:
                if '"Hitboxes":' in later:
                    if '"Hitboxes": []' not in later:
                        lines[i] = line.replace('""', '"Swing_"')
                    break
    return "\n".join(lines)


def fill_levels():
    folder = os.path.join(DATA, "levels")
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        path = os.path.join(folder, file)
        with open(path, newline="\n") as f:
            text = f.read()
        filled = fill_level(text)
        if filled != text:
            with open(path, "w", newline="\n") as f:
                f.write(filled)


def main():
    write_banks()
    fill_levels()
    return 0


if __name__ == "__main__":
    sys.exit(main())
