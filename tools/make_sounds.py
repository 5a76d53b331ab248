#!/usr/bin/env python3
"""Writes the sound bank's clips as short generated tones (16-bit mono WAV).

Each clip gets its own pitch and length so they are told apart by ear; the music clips are
two-second loops. Run from the repository root:  tools/make_sounds.py [out_dir]
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050

MUSIC = ["bgm_kiss", "bgm_chase", "bgm_fair", "bgm_vr"]
EFFECTS = [
    "sfx_door", "sfx_camera", "sfx_locked", "sfx_unlock", "sfx_prize", "sfx_cash", "sfx_paper",
    "sfx_click", "sfx_beep", "sfx_knock", "sfx_microwave", "sfx_knife", "sfx_miss", "sfx_beep2",
    "sfx_beep3", "sfx_bgmend", "sfx_bite", "sfx_sip", "sfx_impact", "sfx_splash", "sfx_fsteps",
    "sfx_fsteps1", "sfx_fsteps2", "sfx_swim", "sfx_swim1", "sfx_wgun", "sfx_tennis",
    "sfx_tennis1", "sfx_broom", "sfx_pencil", "sfx_sq", "sfx_bicycle1",
]


# The piano's key sounds, one per note name of the default range, under "piano/".
PIANO = "f3/g3/a3/b3/c4/d4/e4/f4/g4/a4/b4/c5/d5/e5/f5/g5".split("/")
SEMITONES = {"c": -9, "d": -7, "e": -5, "f": -4, "g": -2, "a": 0, "b": 2}


def note_frequency(name: str) -> float:
    """Equal temperament from a4 = 440 Hz; "c4" is middle C."""
    steps = SEMITONES[name[0]] + 12 * (int(name[1:]) - 4)
    return 440.0 * 2.0 ** (steps / 12.0)


def tone(path: Path, freq: float, seconds: float, volume: float = 0.4) -> None:
    frames = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    data = bytearray()
    for i in range(frames):
        env = min(1.0, i / fade, (frames - 1 - i) / fade)
        v = volume * env * math.sin(2.0 * math.pi * freq * i / RATE)
        data += struct.pack("<h", int(v * 32767))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def main() -> None:
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "content/audio")
    out.mkdir(parents=True, exist_ok=True)
    for i, name in enumerate(MUSIC):
        tone(out / f"{name}.wav", 220.0 + 55.0 * i, 2.0, 0.25)
    for i, name in enumerate(EFFECTS):
        tone(out / f"{name}.wav", 330.0 + 30.0 * i, 0.1 + 0.01 * (i % 10))
    # The game loads the key sounds from the content root's "piano/", beside "audio/".
    piano = out.parent / "piano"
    piano.mkdir(exist_ok=True)
    for name in PIANO:
        tone(piano / f"{name}.wav", note_frequency(name), 0.4, 0.3)


if __name__ == "__main__":
    main()
