#!/usr/bin/env python3
"""Synthesises the game's sound clips (22.05 kHz mono 16-bit WAVE) into this folder.

Run it again after changing a recipe: python3 assets/sounds/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def env(t, length, attack=0.005, release=None):
    release = length * 0.6 if release is None else release
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(release, 1e-6))


def tone(freqs, length, shape="sine", attack=0.005, release=None, gain=0.5, glide=0.0):
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        v = 0.0
        for f in freqs:
            f = f * (1.0 + glide * t / length)
            ph = 2 * math.pi * f * t
            if shape == "sine":
                v += math.sin(ph)
            elif shape == "tri":
                v += 2 / math.pi * math.asin(math.sin(ph))
            else:
                v += 0.6 * math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)
        out.append(gain * v / len(freqs) * env(t, length, attack, release))
    return out


def noise(length, gain=0.4, seed=1):
    rnd = random.Random(seed)
    return [gain * (rnd.random() * 2 - 1) * env(i / RATE, length, 0.002) for i in range(int(length * RATE))]


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out += p + [0.0] * int(gap * RATE)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] if i < len(p) else 0.0 for p in parts) for i in range(n)]


def write(rel, samples):
    path = os.path.join(HERE, rel + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


C5, E5, G5, C6, E6, G6 = 523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0

write("pops/merge_pop", tone([440], 0.09, "rich", release=0.08, gain=0.6, glide=0.5))
write("sfx/combo_breaker", seq(tone([C6, E6], 0.08, "rich"), tone([G6, C6 * 2], 0.18, "rich")))
write("sfx/button_click", tone([1800], 0.03, "tri", release=0.025, gain=0.35))
write("sfx/coin_value_change", tone([E6], 0.05, "tri", gain=0.3))
write("sfx/collect_coin", seq(tone([E6], 0.05, "sine"), tone([G6 * 1.5], 0.16, "sine")))
write("sfx/collect_coin_long", seq(*[tone([G6 * (1 + k / 10)], 0.06, "sine", gain=0.35) for k in range(8)]))
write("sfx/collect_targetNumberStart", tone([C5, G5], 0.3, "tri", attack=0.05, glide=0.8))
write("sfx/collect_targetNumber", seq(tone([C6, E6, G6], 0.35, "rich", release=0.3)))
write("sfx/collect_wheel", seq(tone([G5], 0.07), tone([C6], 0.07), tone([E6], 0.2)))
write("sfx/confeti_explosion", mix(noise(0.5, 0.45, 7), tone([90], 0.3, "sine", gain=0.5, glide=-0.5)))
write("sfx/congratulations_1", seq(tone([C5, E5], 0.15, "rich"), tone([E5, G5], 0.15, "rich"),
                                   tone([G5, C6], 0.15, "rich"), tone([C6, E6, G6], 0.5, "rich")))
write("sfx/gained_reward_emit", tone([E6, G6], 0.25, "sine", glide=0.3))
write("sfx/merge_stars", mix(tone([G6, C6 * 2], 0.2, "sine", gain=0.4), noise(0.05, 0.1, 3)))
write("sfx/merge_stars_finish", seq(tone([C6], 0.06), tone([E6], 0.06), tone([G6], 0.06), tone([C6 * 2], 0.3)))
write("sfx/quick_transition", mix(noise(0.25, 0.2, 5), tone([300], 0.25, "sine", gain=0.3, glide=2.0)))
write("sfx/wheel_spin_tick", tone([2400], 0.015, "tri", release=0.012, gain=0.3))
write("sfx/wheel_spin_reward", seq(tone([G5, C6], 0.12, "rich"), tone([C6, E6, G6], 0.45, "rich")))

# An eight-bar loop: a soft arpeggio over a slow bass.
chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
music = []
for bar in range(8):
    notes = chords[bar % 4]
    bass = tone([notes[0] / 2], 1.0, "sine", attack=0.05, release=0.95, gain=0.25)
    arp = seq(*[tone([notes[k % 3] * (2 if k >= 3 else 1)], 0.125, "tri", release=0.12, gain=0.18) for k in range(8)])
    music += mix(bass, arp)
write("music/ost", music)
