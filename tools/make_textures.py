#!/usr/bin/python3
"""Makes the tiling surface textures of the sample scenes from noise and patterns.

Writes content/textures/gen/<name>.png (128 x 128, seamless): grass, path, stone, plaster,
brick, wood, roof, water, sand, sky; and the squirrels' faces, content/textures/creatures/
sq_eyes.png, sq_blink.png and sq_cute.png (64 x 64: open, closed and happy eyes; with
--creatures only these). Materials tint them through "_Color" and repeat them
through "_MainTex_ST". Needs python3-pil (Debian; the system Python) and, optionally, pngquant;
the build needs neither. Re-run: /usr/bin/python3 tools/make_textures.py
"""
import math
import os
import random
import subprocess
import sys

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "content", "textures", "gen")
N = 128


def value_noise(cells, seed):
    """Seamless value noise: a random lattice that wraps, smoothly interpolated."""
    rnd = random.Random(seed)
    lattice = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / N, y * cells / N
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * tx
        b = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * tx
        return a + (b - a) * ty

    return at


def fbm(seed, octaves=(4, 8, 16, 32)):
    layers = [value_noise(c, seed + i) for i, c in enumerate(octaves)]
    weights = [0.5 ** i for i in range(len(octaves))]
    total = sum(weights)
    return lambda x, y: sum(w * f(x, y) for w, f in zip(weights, layers)) / total


def shade(base, k):
    return tuple(max(0, min(255, int(c * k))) for c in base)


def write(name, pixel):
    img = Image.new("RGB", (N, N))
    img.putdata([pixel(x, y) for y in range(N) for x in range(N)])
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".png")
    img.save(path, optimize=True)
    if subprocess.call(["which", "pngquant"], stdout=subprocess.DEVNULL) == 0:
        subprocess.call(["pngquant", "--force", "--skip-if-larger", "--quality", "70-95",
                         "--output", path, path])


def squirrel_faces():
    """Fur with two eyes: round and open, closed as a line, or happy arches."""
    size, out = 64, os.path.join(ROOT, "content", "textures", "creatures")
    os.makedirs(out, exist_ok=True)
    fur, dark = (170, 104, 52), (30, 22, 18)

    def eyes(kind):
        def pixel(x, y):
            for cx in (22, 42):
                dx, dy = x - cx, y - 28
                if kind == "eyes" and dx * dx + dy * dy <= 25:
                    return dark
                if kind == "blink" and abs(dy) <= 1 and abs(dx) <= 5:
                    return dark
                if kind == "cute" and abs(math.hypot(dx, dy + 3) - 5) <= 1 and dy <= -1:
                    return dark
            return fur
        return pixel

    for kind in ("eyes", "blink", "cute"):
        img = Image.new("RGB", (size, size))
        img.putdata([eyes(kind)(x, y) for y in range(size) for x in range(size)])
        img.save(os.path.join(out, "sq_" + kind + ".png"), optimize=True)


def main():
    if "--creatures" in sys.argv:
        squirrel_faces()
        return 0
    squirrel_faces()
    n = fbm(1)
    blades = value_noise(64, 7)
    write("grass", lambda x, y: shade((96, 150, 70), 0.75 + 0.35 * n(x, y) + 0.15 * blades(x, y)))
    g = fbm(11, (8, 16, 32, 64))
    write("path", lambda x, y: shade((196, 180, 150), 0.8 + 0.3 * g(x, y)))
    write("sand", lambda x, y: shade((226, 208, 168), 0.9 + 0.15 * g(x, y)))

    s = fbm(21)

    def stone(x, y):
        # Flagstones: a 4 x 4 grid of slabs, each its own shade, with dark joints.
        bx, by = x % 32, y % 32
        cell = ((x // 32) * 7 + (y // 32) * 13) % 5
        if bx < 2 or by < 2:
            return (110, 106, 100)
        return shade((170, 166, 158), 0.85 + 0.04 * cell + 0.2 * s(x, y))

    write("stone", stone)
    p = fbm(31, (16, 32, 64))
    write("plaster", lambda x, y: shade((236, 228, 212), 0.9 + 0.12 * p(x, y)))

    def brick(x, y):
        row = y // 16
        bx = (x + (8 if row % 2 else 0) + 16 * (row % 2)) % 32
        if y % 16 < 2 or bx < 2:
            return (200, 196, 186)
        return shade((168, 80, 60), 0.8 + 0.3 * s(x, y) + 0.05 * ((row * 5 + x // 32) % 3))

    write("brick", brick)
    grain = value_noise(16, 41)

    def wood(x, y):
        # Planks along x: rings from stretched noise, a dark seam between boards.
        if y % 32 < 1:
            return (70, 46, 30)
        r = math.sin((y + 3 * grain(x // 4, y)) * 1.3 + 4 * grain(x, y // 8)) * 0.5 + 0.5
        return shade((164, 112, 70), 0.8 + 0.25 * r)

    write("wood", wood)

    def roof(x, y):
        # Rows of curved tiles.
        ty, tx = y % 16, x % 16
        curve = math.cos((tx / 16.0) * math.pi * 2) * 0.5 + 0.5
        edge = 0.65 if ty < 2 else 1.0
        return shade((86, 96, 120), (0.75 + 0.3 * curve) * edge)

    write("roof", roof)
    w = fbm(51, (4, 8, 16))
    write("water", lambda x, y: shade((70, 140, 190), 0.8 + 0.35 * w(x, y)))
    c = fbm(61, (2, 4, 8, 16))
    write("sky", lambda x, y: shade((150, 190, 235), 0.95 + 0.1 * c(x, y)))
    return 0


if __name__ == "__main__":
    main()
