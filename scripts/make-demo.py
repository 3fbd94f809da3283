#!/usr/bin/env python3
"""Writes the demo input: four seconds of a click track and a plucked tone, stereo, 48 kHz, 16-bit WAV.

Everything is synthesised here, so no recorded audio ships with the project.
"""
import math
import random
import struct
import sys
import wave

RATE = 48000
SECONDS = 4.0
BEAT = 0.5  # 120 beats per minute


def click(t):
    """A short 2 kHz burst at every beat, louder on the bar."""
    beat = int(t / BEAT)
    offset = t - beat * BEAT
    if offset > 0.012:
        return 0.0
    level = 0.5 if beat % 4 == 0 else 0.3
    return level * math.sin(2 * math.pi * 2000 * offset) * math.exp(-offset * 400)


def plucks():
    """Karplus-Strong strings: a noise burst recirculating through an averaging delay line."""
    notes = [(0.0, 220.0), (1.0, 277.18), (2.0, 329.63), (3.0, 440.0)]
    out = [0.0] * int(RATE * SECONDS)
    rng = random.Random(38)
    for start, frequency in notes:
        period = int(RATE / frequency)
        line = [rng.uniform(-1, 1) for _ in range(period)]
        first = int(start * RATE)
        for i in range(first, len(out)):
            k = (i - first) % period
            sample = line[k]
            line[k] = 0.996 * 0.5 * (sample + line[(k + 1) % period])
            out[i] += 0.35 * sample
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "demo-input.wav"
    strings = plucks()
    frames = bytearray()
    for i, tone in enumerate(strings):
        t = i / RATE
        c = click(t)
        left = max(-1.0, min(1.0, tone + c))
        right = max(-1.0, min(1.0, 0.8 * tone + c))
        frames += struct.pack("<hh", int(left * 32767), int(right * 32767))
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))
    print(path)


if __name__ == "__main__":
    main()
