#!/usr/bin/env python3
"""Writes the weather's and the rides' sounds from shaped noise (16-bit mono WAV, seeded, so a
re-run gives the same files):

  content/audio/sfx_rain.wav          a seamless loop of steady rain with scattered drops
  content/audio/sfx_thunder.wav       a crack that rolls off into a long low rumble
  content/audio/sfx_roll.wav          a coaster train rolling, the rail joints knocking (loop)
  content/audio/sfx_bicycle_roll.wav  tyres on the path and the freewheel ticking (loop)

The loops end where they start, so the sources can repeat them. Run from anywhere:
python3 tools/make_ambient_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "content", "audio")


def lowpass(samples, cutoff):
    """One-pole low-pass at `cutoff` Hz."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def seamless(samples, fade_seconds):
    """Crossfades the tail into the head, so the loop point cannot click."""
    f = int(fade_seconds * RATE)
    body, tail = samples[:-f], samples[-f:]
    for i in range(f):
        t = i / f
        body[i] = body[i] * t + tail[i] * (1.0 - t)
    return body


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                               for s in samples))


def rain(rng):
    seconds, fade = 4.0, 0.5
    n = int((seconds + fade) * RATE)
    hiss = highpass(lowpass(noise(rng, n), 6000.0), 400.0)
    drops = [0.0] * n
    for _ in range(int(seconds * 90)):
        at, size = rng.randrange(n), rng.uniform(0.3, 1.0)
        freq = rng.uniform(1800.0, 4200.0)
        for k in range(int(0.012 * RATE)):
            if at + k < n:
                drops[at + k] += size * math.sin(2 * math.pi * freq * k / RATE) * math.exp(-k / 60.0)
    return normalise(seamless([h * 0.8 + d * 0.35 for h, d in zip(hiss, drops)], fade), 0.5)


def thunder(rng):
    n = int(5.0 * RATE)
    raw = noise(rng, n)
    crack = highpass(lowpass(raw, 3000.0), 300.0)
    rumble = lowpass(lowpass(raw, 120.0), 90.0)
    out = []
    for i in range(n):
        t = i / RATE
        # The crack is over in a fraction of a second; the rumble swells, rolls and dies away.
        c = crack[i] * math.exp(-t / 0.12) * 1.5
        swell = min(1.0, t / 0.25) * math.exp(-t / 1.6)
        roll = 0.7 + 0.3 * math.sin(2 * math.pi * 1.3 * t) * math.sin(2 * math.pi * 0.4 * t)
        out.append(c + rumble[i] * 14.0 * swell * roll)
    return normalise(out, 0.9)


def roll(rng, seconds, rumble_hz, hiss, knock_every, knock_hz, knock_level):
    fade = 0.25
    n = int((seconds + fade) * RATE)
    base = lowpass(noise(rng, n), rumble_hz)
    top = highpass(lowpass(noise(rng, n), 3000.0), 800.0)
    knocks = [0.0] * n
    step = int(knock_every * RATE)
    for at in range(0, n, step):
        for k in range(int(0.05 * RATE)):
            if at + k < n:
                knocks[at + k] += math.sin(2 * math.pi * knock_hz * k / RATE) * math.exp(-k / 300.0)
    mixed = [b * 6.0 + t * hiss + k * knock_level for b, t, k in zip(base, top, knocks)]
    return normalise(seamless(mixed, fade), 0.6)


def main():
    rng = random.Random(20261228)
    write("sfx_rain", rain(rng))
    write("sfx_thunder", thunder(rng))
    write("sfx_roll", roll(rng, 2.0, 180.0, 0.15, 0.25, 90.0, 0.8))
    write("sfx_bicycle_roll", roll(rng, 2.0, 400.0, 0.35, 0.125, 2500.0, 0.12))


if __name__ == "__main__":
    main()
