#!/usr/bin/env python3
"""Writes the program's built-in inventory-full alarm, resources/sounds/foghorn.wav.

Run it from anywhere:  python3 scripts/make_foghorn.py
A foghorn: a low, reedy tone (a fundamental with its first few harmonics and a
slow wobble) that swells in and dies away. The file is a plain RIFF WAVE: PCM,
mono, 8 bits unsigned, 11025 samples per second, 14297 sample bytes (about
1.3 s). The odd-sized data chunk is followed by the pad byte RIFF asks for.
The output is deterministic.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "sounds", "foghorn.wav")

RATE = 11025
SAMPLES = 14297
BASE_HZ = 98.0
# Harmonic number and its weight: a horn's odd-heavy, nasal spectrum.
HARMONICS = [(1, 1.0), (2, 0.55), (3, 0.45), (4, 0.2), (5, 0.15), (7, 0.08)]
ATTACK_S = 0.12
RELEASE_S = 0.35


def envelope(t, length):
    if t < ATTACK_S:
        return math.sin(0.5 * math.pi * t / ATTACK_S)
    if t > length - RELEASE_S:
        rest = max(0.0, length - t)
        return math.sin(0.5 * math.pi * rest / RELEASE_S)
    return 1.0


def samples():
    length = SAMPLES / RATE
    total = sum(w for _, w in HARMONICS)
    phase = 0.0
    out = bytearray()
    for n in range(SAMPLES):
        t = n / RATE
        # A slight sag of the pitch as the air runs out, and a 5 Hz wobble.
        hz = BASE_HZ * (1.0 - 0.04 * t / length) * (1.0 + 0.006 * math.sin(2 * math.pi * 5 * t))
        phase += 2 * math.pi * hz / RATE
        value = sum(w * math.sin(h * phase) for h, w in HARMONICS) / total
        value *= 0.9 * envelope(t, length)
        out.append(max(0, min(255, 128 + int(round(value * 127)))))
    return bytes(out)


def wave(data):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\x00"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(wave(samples()))


if __name__ == "__main__":
    main()
