#!/usr/bin/env python3
# Usage: python3 tools/make_character.py [content_dir]   (default: the repo's content/)
#
# Builds the character content from simple shapes and numbers, deterministically: the body
# model models/chara.glb (skinned mesh, armature, shape keys, clips), the hair models
# models/hair/pf_hair_*.glb, the face, skin, hair, underwear and legwear textures, and the two
# animator controllers anim/chara.json and anim/chara_tool.json. Standard library only; the
# output is committed, so a build never runs this.
#
# Authoring happens in the game's own axes (x right, y up, z forward, metres); the glTF
# writer mirrors x on the way out, as the engine's reader mirrors it back. The armature root
# "metarig" carries a scale of 100, so bone translations are in 1/100 units while the mesh and
# the character's height (1.55) are in metres.
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RIG_SCALE = 100.0

# ---------------------------------------------------------------- maths (game axes)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def norm(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return add(a, mul(sub(b, a), t))


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qaxis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def euler(x, y, z):
    # The game's convention: Ry * Rx * Rz (roll first, then pitch, then yaw).
    return qmul(qmul(qaxis((0, 1, 0), y), qaxis((1, 0, 0), x)), qaxis((0, 0, 1), z))


def qrot(q, v):
    w, x, y, z = q
    u = (x, y, z)
    t = mul(cross(u, v), 2)
    return add(add(v, mul(t, w)), cross(u, t))


def qconj(q):
    return (q[0], -q[1], -q[2], -q[3])


def mat_trs(t, q, s):
    # Column-major 4x4 as 16 floats (glTF order).
    w, x, y, z = q
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    m = [0.0] * 16
    for c in range(3):
        for rr in range(3):
            m[c * 4 + rr] = r[rr][c] * s
    m[12], m[13], m[14], m[15] = t[0], t[1], t[2], 1.0
    return m


def mat_inverse_trs(t, q, s):
    qi = qconj(q)
    ti = mul(qrot(qi, t), -1.0 / s)
    return mat_trs(ti, qi, 1.0 / s)


def mirror_mat(m):
    # S * m * S with S = diag(-1, 1, 1, 1).
    out = list(m)
    for c in range(4):
        for r in range(4):
            sgn = (-1 if c == 0 else 1) * (-1 if r == 0 else 1)
            out[c * 4 + r] = m[c * 4 + r] * sgn
    return out


def gl_vec(v):
    return (-v[0], v[1], v[2])


def gl_quat(q):
    # glTF order x, y, z, w after the mirror.
    return (q[1], -q[2], -q[3], q[0])


def seg_dist(p, a, b):
    ab = sub(b, a)
    den = dot(ab, ab)
    t = 0.0 if den <= 0 else max(0.0, min(1.0, dot(sub(p, a), ab) / den))
    return length(sub(p, add(a, mul(ab, t))))


# ---------------------------------------------------------------- PNG textures


def write_png(path, w, h, px):
    # px: list of rows of (r, g, b, a) floats 0..1.
    raw = bytearray()
    for row in px:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    if path:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return data


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[tuple(fill) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, col, cover):
        if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = col[3] * min(1.0, cover)
        r0, g0, b0, a0 = self.px[y][x]
        out_a = a + a0 * (1 - a)
        if out_a <= 0:
            return
        mix = [(col[i] * a + (r0, g0, b0)[i] * a0 * (1 - a)) / out_a for i in range(3)]
        self.px[y][x] = (mix[0], mix[1], mix[2], out_a)

    def shape(self, col, inside, box=None):
        # inside(u, v) -> signed distance in pixels (negative inside), sampled at pixel centres;
        # box (u0, v0, u1, v1) bounds the pixels worth testing.
        u0, v0, u1, v1 = box or (0, 0, 1, 1)
        xs = range(max(0, int(u0 * self.w) - 2), min(self.w, int(u1 * self.w) + 3))
        ys = range(max(0, int(v0 * self.h) - 2), min(self.h, int(v1 * self.h) + 3))
        for y in ys:
            for x in xs:
                d = inside((x + 0.5) / self.w, (y + 0.5) / self.h)
                self.blend(x, y, col, 0.5 - d)

    def ellipse(self, col, cu, cv, ru, rv, soft=1.0):
        def f(u, v):
            du, dv = (u - cu) / ru, (v - cv) / rv
            r = math.sqrt(du * du + dv * dv)
            return (r - 1.0) * min(ru * self.w, rv * self.h) / soft
        self.shape(col, f, (cu - ru, cv - rv, cu + ru, cv + rv))

    def line(self, col, pts, width):
        def f(u, v):
            p = (u * self.w, v * self.h, 0)
            d = min(seg_dist(p, (a[0] * self.w, a[1] * self.h, 0), (b[0] * self.w, b[1] * self.h, 0))
                    for a, b in zip(pts, pts[1:]))
            return d - width / 2
        pad = width / min(self.w, self.h)
        self.shape(col, f, (min(p[0] for p in pts) - pad, min(p[1] for p in pts) - pad,
                            max(p[0] for p in pts) + pad, max(p[1] for p in pts) + pad))

    def rect(self, col, u0, v0, u1, v1):
        def f(u, v):
            return max(u0 - u, u - u1, v0 - v, v - v1) * self.w
        self.shape(col, f, (u0, v0, u1, v1))

    def png(self, path=None):
        return write_png(path, self.w, self.h, self.px)


def rgb(hexstr, a=1.0):
    return (int(hexstr[0:2], 16) / 255, int(hexstr[2:4], 16) / 255, int(hexstr[4:6], 16) / 255, a)


SKIN = rgb("FBE3D4")
CLEAR = (0, 0, 0, 0)

# ---------------------------------------------------------------- the body armature

L, R = -1, 1  # the character's left is -x in game axes

BODY_BONES = []  # (name, parent, world head position)


def bone(name, parent, pos):
    BODY_BONES.append((name, parent, pos))


bone("hips", None, (0, 0.80, 0))
bone("hips.001", "hips", (0, 0.78, 0))
for side, s in (("L", L), ("R", R)):
    bone("thigh." + side, "hips.001", (0.085 * s, 0.76, 0))
    bone("shin." + side, "thigh." + side, (0.080 * s, 0.43, 0.005))
    bone("foot." + side, "shin." + side, (0.075 * s, 0.075, -0.005))
    bone("toe." + side, "foot." + side, (0.075 * s, 0.02, 0.09))
bone("spine", "hips", (0, 0.88, 0))
bone("chest", "spine", (0, 1.05, 0))
bone("neck", "chest", (0, 1.25, -0.01))
bone("head", "neck", (0, 1.34, -0.01))
for side, s in (("L", L), ("R", R)):
    bone("shoulder." + side, "chest", (0.03 * s, 1.21, -0.005))
    bone("upper_arm." + side, "shoulder." + side, (0.14 * s, 1.205, -0.01))
    bone("forearm." + side, "upper_arm." + side, (0.175 * s, 0.975, -0.015))
    bone("hand." + side, "forearm." + side, (0.205 * s, 0.765, 0.0))
bone("bone_tail", "hips", (0, 0.84, -0.12))
for side, s in (("l", L), ("r", R)):
    ring1 = [(0.075 * s, 0.86, 0.095), (0.135 * s, 0.86, 0.0), (0.075 * s, 0.86, -0.095)]
    names1 = ["bone_skirt_" + side, "bone_skirt_%s.001" % side, "bone_skirt_%s.002" % side]
    for n, p in zip(names1, ring1):
        bone(n, "hips", p)
    for k, (n, p) in enumerate(zip(names1, ring1)):
        out = (p[0] * 1.3, 0.64, p[2] * 1.35)
        bone("bone_skirt_%s.%03d" % (side, k + 3), n, out)

BONE_INDEX = {b[0]: i for i, b in enumerate(BODY_BONES)}
BONE_POS = {b[0]: b[2] for b in BODY_BONES}
BONE_PARENT = {b[0]: b[1] for b in BODY_BONES}
BONE_CHILD = {}
for n, p, _ in BODY_BONES:
    if p and p not in BONE_CHILD and not n.startswith("bone_") and n != "hips.001":
        BONE_CHILD[p] = n
BONE_CHILD["hips"] = "spine"
BONE_CHILD["hips.001"] = "thigh.L"
for side, s in (("L", L), ("R", R)):
    BONE_CHILD["shoulder." + side] = "upper_arm." + side


def bone_segment(name):
    a = BONE_POS[name]
    if name in BONE_CHILD:
        return a, BONE_POS[BONE_CHILD[name]]
    ends = {"head": (0, 0.2, 0), "toe.L": (0, 0, 0.05), "toe.R": (0, 0, 0.05)}
    if name.startswith("hand."):
        return a, add(a, (0.01 * (1 if name.endswith("R") else -1), -0.08, 0.01))
    return a, add(a, ends.get(name, (0, -0.05, 0)))


def bone_path(name):
    path = [name]
    while BONE_PARENT[path[0]]:
        path.insert(0, BONE_PARENT[path[0]])
    return "body/metarig/" + "/".join(path)


def skin_weights(p, candidates, segment=bone_segment, index=BONE_INDEX):
    scored = []
    for c in candidates:
        a, b = segment(c)
        d = seg_dist(p, a, b)
        scored.append((1.0 / (d * d + 0.0004) ** 2, c))
    scored.sort(key=lambda x: (-x[0], x[1]))
    top = scored[:4]
    total = sum(w for w, _ in top)
    joints = [index[c] for _, c in top] + [0] * (4 - len(top))
    weights = [w / total for w, _ in top] + [0.0] * (4 - len(top))
    # Tiny weights only blur the shape: drop them and renormalise.
    weights = [w if w >= 0.02 else 0.0 for w in weights]
    total = sum(weights)
    return joints, [w / total for w in weights]


# ---------------------------------------------------------------- geometry parts


class Part:
    def __init__(self, slot, name):
        self.slot, self.name = slot, name
        self.pos, self.uv, self.axis, self.tris, self.skin = [], [], [], [], []
        self.tag = []  # free per-vertex data for the shape keys

    def vert(self, p, uv, axis, tag=None):
        self.pos.append(p)
        self.uv.append(uv)
        self.axis.append(axis)
        self.tag.append(tag)
        return len(self.pos) - 1

    def grid(self, rows, cols, fn, wrap=False):
        # fn(i, j) -> (pos, uv, axis, tag); quads between rows, outward fixed by orient().
        base = len(self.pos)
        for i in range(rows):
            for j in range(cols):
                self.vert(*fn(i, j))
        for i in range(rows - 1):
            for j in range(cols - 1):
                a = base + i * cols + j
                b, c, d = a + 1, a + cols, a + cols + 1
                self.tris += [(a, b, d), (a, d, c)]

    def orient(self, outward):
        fixed = []
        for t in self.tris:
            a, b, c = (self.pos[k] for k in t)
            n = cross(sub(b, a), sub(c, a))
            if length(n) < 1e-14:
                continue
            centre = mul(add(add(a, b), c), 1 / 3)
            # In game axes a face reads outward in glTF when its cross product points inward.
            fixed.append(t if dot(n, outward(centre, t)) < 0 else (t[0], t[2], t[1]))
        self.tris = fixed

    def normals(self):
        acc = [(0.0, 0.0, 0.0)] * len(self.pos)
        for t in self.tris:
            a, b, c = (self.pos[k] for k in t)
            n = mul(cross(sub(b, a), sub(c, a)), -1)
            for k in t:
                acc[k] = add(acc[k], n)
        return [norm(n) for n in acc]


def tube(part, pts, radii, sides, v0=0.0, v1=1.0, rz_scale=None, ref=(0, 0, 1), tag=None):
    """Rings along a polyline; radii per point; u around (0.5 = the ref side), v along."""
    total = sum(length(sub(b, a)) for a, b in zip(pts, pts[1:]))
    acc = [0.0]
    for a, b in zip(pts, pts[1:]):
        acc.append(acc[-1] + length(sub(b, a)))
    rings = []
    for k, p in enumerate(pts):
        t = norm(sub(pts[min(k + 1, len(pts) - 1)], pts[max(k - 1, 0)]))
        n1 = norm(sub(ref, mul(t, dot(ref, t))))
        n2 = cross(t, n1)
        rings.append((p, t, n1, n2))

    def fn(i, j):
        p, t, n1, n2 = rings[i]
        u = j / (sides - 1)
        ang = 2 * math.pi * (u - 0.5)
        rz = radii[i] * (rz_scale[i] if rz_scale else 1.0)
        q = add(p, add(mul(n1, math.cos(ang) * rz), mul(n2, math.sin(ang) * radii[i])))
        v = v0 + (v1 - v0) * (acc[i] / total if total > 0 else 0)
        return q, (u, v), p, tag

    part.grid(len(pts), sides, fn)
    return part


def ellipsoid(part, c, r, nu, nv, keep=None, uvfn=None, tag=None):
    def fn(i, j):
        th = math.pi * i / (nv - 1)
        ph = 2 * math.pi * (j / (nu - 1) - 0.5)
        d = (math.sin(th) * math.sin(ph), math.cos(th), math.sin(th) * math.cos(ph))
        p = (c[0] + r[0] * d[0], c[1] + r[1] * d[1], c[2] + r[2] * d[2])
        uv = uvfn(p, d) if uvfn else (j / (nu - 1), i / (nv - 1))
        return p, uv, c, (tag, d)

    base = len(part.pos)
    part.grid(nv, nu, fn)
    if keep:
        part.tris = [t for t in part.tris if t[0] < base or keep(t, part)]
    return part


def radial_out(part):
    def out(centre, t):
        ax = mul(add(add(part.axis[t[0]], part.axis[t[1]]), part.axis[t[2]]), 1 / 3)
        return sub(centre, ax)
    return out


# ---------------------------------------------------------------- the body mesh

HEAD_C = (0.0, 1.43, 0.035)
HEAD_R = (0.105, 0.12, 0.11)
EYE_W, EYE_H = 0.036, 0.040
EYE_Y = -0.022
EYE_X = 0.043
MOUTH_Y = -0.078


def on_head(x, y, lift):
    """A point of the face at (x, y) from the head centre, lifted off the surface."""
    k = 1 - (x / HEAD_R[0]) ** 2 - (y / HEAD_R[1]) ** 2
    z = HEAD_R[2] * math.sqrt(max(k, 0.0))
    p = (HEAD_C[0] + x, HEAD_C[1] + y, HEAD_C[2] + z)
    n = norm(((x) / HEAD_R[0] ** 2, (y) / HEAD_R[1] ** 2, z / HEAD_R[2] ** 2))
    return add(p, mul(n, lift))


def face_uv(p):
    return (0.5 + (p[0] - HEAD_C[0]) / (2 * HEAD_R[0]), 0.5 - (p[1] - HEAD_C[1]) / (2 * HEAD_R[1]))


# Open-eye outlines: (top, bottom) heights across the eye, u from the nose side 0 to the outer
# corner 1, as fractions of the eye's height.
def eye_outline(shape, u):
    arch = math.sin(math.pi * u)
    if shape == "closed":
        top = 0.30 + 0.06 * arch
        return top, top - 0.06
    if shape == "wide":
        return 0.5 + 0.62 * arch ** 0.7, 0.5 - 0.55 * arch ** 0.7
    base_top, base_bot = 0.5 + 0.5 * arch ** 0.8, 0.5 - 0.45 * arch ** 0.8
    if shape == 4:
        return base_top, base_bot
    if shape == 1:  # sharp: the inner corner pulled down
        return base_top - 0.35 * (1 - u) * arch, base_bot
    if shape == 3:  # soft: the outer corner droops
        return base_top - 0.35 * u * arch, base_bot
    if shape == 2:  # narrow
        return 0.5 + 0.32 * arch, 0.5 - 0.30 * arch
    if shape == 12:  # half-lidded
        return 0.5 + 0.12 * arch, base_bot
    raise ValueError(shape)


def eye_point(side, shape, u, v):
    # u runs from the nose side to the outer corner, v from the lower lid to the upper.
    top, bot = eye_outline(shape, u)
    h = bot + (top - bot) * v
    x = side * (EYE_X - EYE_W / 2 + u * EYE_W)
    y = EYE_Y + (h - 0.5) * EYE_H
    return on_head(x, y, 0.0022)


def mouth_point(shape, u, v):
    w = 0.026
    x = (u - 0.5) * w
    curve = 0.0025 * (2 * (u - 0.5)) ** 2  # the corners turn up: a small smile
    half = 0.0009
    if shape == "open":
        w *= 0.8
        x = (u - 0.5) * w
        half = 0.0075 * math.sin(math.pi * u) + 0.0008
        curve = 0
    elif shape == "expr":
        w *= 0.75
        x = (u - 0.5) * w
        half = 0.0022 * math.sin(math.pi * u) + 0.0008
        curve = -0.0015 * (2 * (u - 0.5)) ** 2
    y = MOUTH_Y + curve + (v - 0.5) * 2 * half
    return on_head(x, y, 0.0015)


EYE_SHAPES = {1: 1, 2: 2, 3: 3, 4: 4, 12: 12, 17: "wide"}
SHAPE_NAMES = ["eyes_close", "eyes_sharp", "eyes_narrow", "eyes_soft", "eyes_default", "skirt",
               "chest_110", "legwear", "body_full", "unused_9", "sleeves_long", "sleeves_short",
               "eyes_half", "mouth_open", "unused_14", "mouth_expression", "body_small",
               "eyes_wide"]

TORSO = [  # y, half width, half depth
    (0.680, 0.020, 0.020), (0.700, 0.100, 0.080), (0.740, 0.145, 0.100), (0.790, 0.152, 0.106),
    (0.850, 0.138, 0.096), (0.900, 0.118, 0.085), (0.960, 0.106, 0.078), (1.020, 0.110, 0.082),
    (1.080, 0.120, 0.088), (1.130, 0.124, 0.088), (1.180, 0.122, 0.080), (1.215, 0.104, 0.072),
    (1.245, 0.060, 0.048), (1.270, 0.036, 0.036)]


def bust(x, y, z, amount=1.0):
    g = 0
    for s in (L, R):
        g += math.exp(-((x - 0.052 * s) / 0.038) ** 2 - ((y - 1.095) / 0.045) ** 2)
    return 0.028 * amount * g * max(0.0, z) / 0.09


def torso_part(slot, name, rows, v_range):
    part = Part(slot, name)
    sides = 25
    top_y, bot_y = rows[-1][0], rows[0][0]

    def fn(i, j):
        y, rx, rz = rows[i]
        u = j / (sides - 1)
        ang = 2 * math.pi * (u - 0.5)
        x, z = rx * math.sin(ang), rz * math.cos(ang)
        z += bust(x, y, z)
        v = v_range[0] + (v_range[1] - v_range[0]) * (top_y - y) / (top_y - bot_y)
        return (x, y, z), (u, v), (0, y, 0), ("torso", ang)

    part.grid(len(rows), sides, fn)
    part.orient(radial_out(part))
    return part


def body_parts():
    parts = []
    hips_rows = [r for r in TORSO if r[0] <= 0.9001]
    chest_rows = [r for r in TORSO if r[0] >= 0.8999]
    parts.append(torso_part(3, "hips", hips_rows, (0.0, 1.0)))
    parts.append(torso_part(1, "chest", chest_rows, (0.0, 1.0)))
    # Legs (slot 2): thigh to ankle, then the foot.
    for side, s in (("L", L), ("R", R)):
        leg = Part(2, "leg." + side)
        pts = [(0.085 * s, 0.82, 0.0), (0.086 * s, 0.70, 0.003), (0.082 * s, 0.55, 0.005),
               (0.080 * s, 0.43, 0.008), (0.078 * s, 0.30, 0.000), (0.076 * s, 0.18, -0.004),
               (0.075 * s, 0.085, -0.005)]
        tube(leg, pts, [0.075, 0.070, 0.058, 0.048, 0.046, 0.034, 0.030], 17, 0.0, 0.9, tag="leg")
        leg.orient(radial_out(leg))
        parts.append(leg)
        foot = Part(2, "foot." + side)
        ellipsoid(foot, (0.075 * s, 0.04, 0.035), (0.034, 0.040, 0.085), 13, 9,
                  uvfn=lambda p, d: ((0.5 + math.atan2(d[0], d[2]) / (2 * math.pi)),
                                     0.92 + 0.08 * (1 - d[1]) / 2), tag="foot")
        foot.orient(radial_out(foot))
        parts.append(foot)
        # Arms and hands (slot 0).
        arm = Part(0, "arm." + side)
        a0 = BONE_POS["upper_arm." + side]
        e = BONE_POS["forearm." + side]
        w = BONE_POS["hand." + side]
        pts = [add(a0, (-0.035 * s, 0.005, 0)), a0, lerp(a0, e, 0.5), e, lerp(e, w, 0.5), w]
        tube(arm, pts, [0.036, 0.038, 0.033, 0.029, 0.026, 0.022], 13, ref=(0, 0, 1), tag="arm")
        arm.orient(radial_out(arm))
        parts.append(arm)
        hand = Part(0, "hand." + side)
        ellipsoid(hand, add(w, (0.008 * s, -0.045, 0.004)), (0.018, 0.045, 0.03), 11, 9, tag="hand")
        hand.orient(radial_out(hand))
        parts.append(hand)
    neck = Part(0, "neck")
    tube(neck, [(0, 1.22, -0.008), (0, 1.30, -0.006), (0, 1.37, 0.0)], [0.036, 0.033, 0.033], 13,
         tag="neck")
    neck.orient(radial_out(neck))
    parts.append(neck)

    # Head: the front is the face (slot 5), the rest base skin (slot 0).
    def is_face(t, part):
        ds = [part.tag[k][1] for k in t]
        z = sum(d[2] for d in ds) / 3
        y = sum(d[1] for d in ds) / 3
        return z > 0.25 and -0.85 < y < 0.62

    head = Part(0, "head")
    ellipsoid(head, HEAD_C, HEAD_R, 25, 19, keep=lambda t, p: not is_face(t, p), tag="head")
    head.orient(radial_out(head))
    face = Part(5, "face")
    ellipsoid(face, HEAD_C, HEAD_R, 25, 19, keep=is_face, uvfn=lambda p, d: face_uv(p), tag="face")
    face.orient(radial_out(face))
    parts += [head, face]

    mouth = Part(5, "mouth")
    mouth.grid(3, 7, lambda i, j: (mouth_point("rest", j / 6, i / 2), MOUTH_UV, HEAD_C,
                                   ("mouth", j / 6, i / 2)))
    mouth.orient(radial_out(mouth))
    parts.append(mouth)
    eyes = Part(4, "eyes")
    for s in (L, R):
        # Both eyes read the eye texture the same way round, so one offset moves both irises.
        eyes.grid(6, 9, lambda i, j, s=s: (eye_point(s, 4, j / 8, i / 5),
                                           (j / 8 if s > 0 else 1 - j / 8, 1 - i / 5),
                                           HEAD_C, ("eye", s, j / 8, i / 5)))
    eyes.orient(radial_out(eyes))
    parts.append(eyes)
    for p in parts:
        p.skin = [body_weights(p, k) for k in range(len(p.pos))]
    return parts


MOUTH_UV = (0.03, 0.03)  # the lip colour patch in the corner of the face texture


def body_weights(part, k):
    p = part.pos[k]
    n = part.name
    if n in ("head", "face", "eyes", "mouth"):
        return [BONE_INDEX["head"], 0, 0, 0], [1.0, 0, 0, 0]
    if n == "neck":
        return skin_weights(p, ["neck", "head", "chest"])
    side = n[-1] if n[-2] == "." else None
    if n.startswith(("leg", "foot")):
        return skin_weights(p, ["hips", "thigh." + side, "shin." + side, "foot." + side,
                                "toe." + side])
    if n.startswith(("arm", "hand")):
        return skin_weights(p, ["chest", "shoulder." + side, "upper_arm." + side,
                                "forearm." + side, "hand." + side])
    return skin_weights(p, ["hips", "spine", "chest", "neck", "thigh.L", "thigh.R",
                            "shoulder.L", "shoulder.R", "upper_arm.L", "upper_arm.R"])


def shape_delta(index, part, k):
    """The offset of vertex k of a part in blend shape `index` (game axes, metres)."""
    p = part.pos[k]
    tag = part.tag[k]
    zero = (0.0, 0.0, 0.0)
    n = part.name
    radial = sub(p, part.axis[k])
    if n == "eyes":
        _, s, u, v = tag
        closed = eye_point(s, "closed", u, v)
        if index == 0:
            return sub(closed, p)
        for key, shape in EYE_SHAPES.items():
            if index == key:
                return sub(eye_point(s, shape, u, v), closed)
        return zero
    if n == "mouth":
        _, u, v = tag
        if index == 13:
            return sub(mouth_point("open", u, v), p)
        if index == 15:
            return sub(mouth_point("expr", u, v), p)
        return zero
    if index == 5 and n == "hips":  # a skirt sits over slimmer hips
        return mul(norm((radial[0], 0, radial[2])), -0.006 * max(0.0, min(1.0, (p[1] - 0.70) / 0.06)))
    if index == 6 and n == "chest":  # a bra lifts and rounds the bust
        b = bust(p[0], p[1], p[2])
        return (0, 0.12 * b, 0.15 * b)
    if index == 7 and n.startswith("foot"):  # tights pull the toes in for shoes
        return mul(radial, -0.12)
    if index == 8:
        if n == "chest":
            return (0, 0, 0.35 * bust(p[0], p[1], p[2]))
        if n == "hips":
            g = math.exp(-((p[1] - 0.79) / 0.06) ** 2)
            return mul(norm((radial[0], 0, radial[2])), 0.010 * g)
        return zero
    if index == 16:
        if n == "chest":
            return (0, 0, -0.55 * bust(p[0], p[1], p[2]))
        if n == "hips":
            g = math.exp(-((p[1] - 0.79) / 0.06) ** 2)
            return mul(norm((radial[0], 0, radial[2])), -0.012 * g)
        return zero
    if index in (10, 11) and n.startswith("arm"):
        side = n[-1]
        a0, e = BONE_POS["upper_arm." + side], BONE_POS["forearm." + side]
        upper = p[1] > e[1] + 0.02
        if index == 10 or upper:
            return mul(radial, -0.18)
        return zero
    return zero


# ---------------------------------------------------------------- glTF writing


class Gltf:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tuzk make_character.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                    "accessors": [], "bufferViews": [], "buffers": []}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, comp="f", target=None, minmax=False, normalized=False):
        ncomp = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [c for v in values for c in (v if ncomp > 1 else (v,))]
        code = {"f": 5126, "B": 5121, "H": 5123, "I": 5125}[comp]
        data = struct.pack("<%d%s" % (len(flat), comp), *flat)
        acc = {"bufferView": self.view(data, target), "componentType": code,
               "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            cols = [[v[i] if ncomp > 1 else v for v in values] for i in range(ncomp)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def zeros(self, count):
        # An accessor without data reads as zeros: the shapes a primitive does not use.
        self.doc["accessors"].append({"componentType": 5126, "count": count, "type": "VEC3",
                                      "min": [0, 0, 0], "max": [0, 0, 0]})
        return len(self.doc["accessors"]) - 1

    def node(self, name, parent=None, t=None, q=None, s=None, **extra):
        n = {"name": name}
        if t and any(abs(c) > 0 for c in t):
            n["translation"] = list(gl_vec(t))
        if q and abs(q[0] - 1) > 1e-9:
            n["rotation"] = list(gl_quat(q))
        if s is not None and s != 1:
            n["scale"] = [s, s, s]
        n.update(extra)
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(i)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(i)
        return i

    def image(self, name, png):
        self.doc.setdefault("images", []).append(
            {"name": name, "mimeType": "image/png", "bufferView": self.view(png)})
        self.doc.setdefault("textures", []).append({"source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def material(self, name, colour, texture=None, blend=False):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour),
                                                    "metallicFactor": 0.0, "roughnessFactor": 0.9}}
        if texture is not None:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture}
        if blend:
            m["alphaMode"] = "BLEND"
        self.doc.setdefault("materials", []).append(m)
        return len(self.doc["materials"]) - 1

    def save(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        js = json.dumps(self.doc, separators=(",", ":"), sort_keys=False).encode()
        while len(js) % 4:
            js += b" "
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(self.bin))
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


def write_mesh(g, name, parts, materials, shape_count, delta_fn, shape_names):
    prims = []
    for slot, mat in enumerate(materials):
        group = [p for p in parts if p.slot == slot]
        pos, nrm, uv, jnt, wgt, idx = [], [], [], [], [], []
        deltas = [[] for _ in range(shape_count)]
        for p in group:
            base = len(pos)
            normals = p.normals()
            for k in range(len(p.pos)):
                pos.append(gl_vec(p.pos[k]))
                nrm.append(gl_vec(normals[k]))
                uv.append(p.uv[k])
                jnt.append(p.skin[k][0])
                wgt.append(p.skin[k][1])
                for s in range(shape_count):
                    deltas[s].append(gl_vec(delta_fn(s, p, k)))
            for t in p.tris:
                idx += [base + t[0], base + t[1], base + t[2]]
        attrs = {"POSITION": g.accessor(pos, "VEC3", target=34962, minmax=True),
                 "NORMAL": g.accessor(nrm, "VEC3", target=34962),
                 "TEXCOORD_0": g.accessor(uv, "VEC2", target=34962),
                 "JOINTS_0": g.accessor(jnt, "VEC4", "B", target=34962),
                 "WEIGHTS_0": g.accessor(wgt, "VEC4", target=34962)}
        prim = {"attributes": attrs, "indices": g.accessor(idx, "SCALAR", "H", target=34963),
                "material": mat, "mode": 4}
        if shape_count:
            zero = None
            targets = []
            for s in range(shape_count):
                d = [tuple(round(c, 7) for c in v) for v in deltas[s]]
                if all(c == 0 for v in d for c in v):
                    if zero is None:
                        zero = g.zeros(len(pos))
                    targets.append({"POSITION": zero})
                else:
                    targets.append({"POSITION": g.accessor(d, "VEC3", target=34962, minmax=True)})
            prim["targets"] = targets
        prims.append(prim)
    mesh = {"name": name, "primitives": prims}
    if shape_count:
        mesh["extras"] = {"targetNames": shape_names}
        mesh["weights"] = [0.0] * shape_count
    g.doc["meshes"].append(mesh)
    return len(g.doc["meshes"]) - 1


def write_armature(g, parent_node, bones, rig_pos=(0, 0, 0)):
    """bones: (name, parent, world position, world rotation). Returns name -> node index and
    the inverse bind matrices (in glTF axes) in joint order."""
    rig = g.node("metarig", parent_node, t=rig_pos, s=RIG_SCALE)
    world = {None: (rig_pos, (1.0, 0, 0, 0), RIG_SCALE)}
    nodes, ibms = {}, []
    for name, parent, pos, rot in bones:
        pt, pq, ps = world[parent]
        local_t = mul(qrot(qconj(pq), sub(pos, pt)), 1.0 / ps)
        local_q = qmul(qconj(pq), rot)
        nodes[name] = g.node(name, rig if parent is None else nodes[parent], t=local_t, q=local_q)
        world[name] = (pos, rot, ps)
        ibms.append(mirror_mat(mat_inverse_trs(pos, rot, ps)))
    return rig, nodes, ibms


def add_skin(g, mesh_node, name, joint_nodes, ibms, skeleton):
    acc = g.accessor([tuple(m) for m in ibms], "MAT4")
    g.doc.setdefault("skins", []).append({"name": name, "joints": joint_nodes,
                                          "inverseBindMatrices": acc, "skeleton": skeleton})
    g.doc["nodes"][mesh_node]["skin"] = len(g.doc["skins"]) - 1


# ---------------------------------------------------------------- textures


def tex_path(*parts):
    return os.path.join(ROOT, "textures", *parts) + ".png"


def face_textures():
    out = {}
    c = Canvas(16, 16)
    out["tex_empty"] = c
    # Eyes: a white iris for the tint, a darker rim and a pupil; transparent round it.
    for name, ru, rv, pupil in (("eyes_std", 0.30, 0.40, 0.13), ("eyes_round", 0.36, 0.42, 0.16),
                                ("eyes_small", 0.17, 0.22, 0.06)):
        c = Canvas(64, 64)
        c.ellipse(rgb("3A2A2A"), 0.5, 0.52, ru + 0.04, rv + 0.04)
        c.ellipse(rgb("D8D8D8"), 0.5, 0.52, ru, rv)
        c.ellipse(rgb("FFFFFF"), 0.5, 0.60, ru * 0.8, rv * 0.55)
        c.ellipse(rgb("282020"), 0.5, 0.52, pupil, pupil * 1.2)
        out[name] = c
    for name, spots in (("eyes_light", [(0.40, 0.36, 0.09), (0.60, 0.66, 0.045)]),
                        ("eyes_light_r", [(0.40, 0.38, 0.11), (0.62, 0.62, 0.06), (0.55, 0.30, 0.03)]),
                        ("eyes_light_s", [(0.45, 0.45, 0.04)])):
        c = Canvas(64, 64)
        for u, v, r in spots:
            c.ellipse((1, 1, 1, 0.95), u, v, r, r)
        out[name] = c
    # Brows and blush lie on the face texture's layout (face_uv).
    eu = EYE_X / (2 * HEAD_R[0])
    brow_v = 0.5 - (EYE_Y + EYE_H * 0.85) / (2 * HEAD_R[1])
    for name, tilt in (("ebrows_std", 0.0), ("ebrows_angry", 0.045), ("ebrows_sad", -0.04)):
        c = Canvas(128, 128)
        for s in (-1, 1):
            inner, outer = 0.5 + s * (eu - 0.06), 0.5 + s * (eu + 0.09)
            mid = 0.5 + s * (eu + 0.015)
            c.line(rgb("4A3530"), [(inner, brow_v + tilt), (mid, brow_v - 0.022 + tilt * 0.3),
                                   (outer, brow_v - 0.004 - tilt * 0.4)], 2.6)
        out[name] = c
    blush_v = 0.5 - (EYE_Y - 0.040) / (2 * HEAD_R[1])
    for name in ("blush", "blush2", "blush3", "blush_eyes"):
        c = Canvas(128, 128)
        for s in (-1, 1):
            u = 0.5 + s * (eu + 0.07)
            if name in ("blush", "blush2"):
                c.ellipse((0.98, 0.45, 0.55, 0.45), u, blush_v, 0.085, 0.045, soft=6)
            if name == "blush2":
                for k in range(3):
                    du = (k - 1) * 0.035
                    c.line((0.85, 0.25, 0.35, 0.85), [(u + du + 0.01, blush_v - 0.02),
                                                     (u + du - 0.01, blush_v + 0.02)], 1.3)
            if name == "blush3":
                for k in range(4):
                    du = (k - 1.5) * 0.03
                    c.line((0.45, 0.55, 0.85, 0.7), [(u + du, blush_v - 0.09),
                                                    (u + du, blush_v - 0.03)], 1.4)
            if name == "blush_eyes":
                c.ellipse((0.95, 0.5, 0.6, 0.4), 0.5 + s * eu, blush_v - 0.045, 0.07, 0.025, soft=4)
        out[name] = c
    return out


def base_textures():
    out = {}
    c = Canvas(64, 64, SKIN)
    out["skin"] = c
    c = Canvas(128, 128, SKIN)
    c.rect(rgb("C8505A"), 0.0, 0.0, 0.06, 0.06)  # lips: the mouth's uv points here
    nose = face_uv((0, HEAD_C[1] - 0.052, 0))
    c.ellipse(rgb("E8B8A8"), nose[0], nose[1], 0.012, 0.008)
    out["face"] = c
    c = Canvas(64, 64, rgb("FFFFFF"))
    c.rect(rgb("3A2A2A"), 0.0, 0.0, 1.0, 0.13)  # the upper lashes
    c.rect(rgb("C9A9A0"), 0.0, 0.94, 1.0, 1.0)
    out["eye_white"] = c
    return out


def band(c, v0, v1, col):
    c.rect(col, 0.0, v0, 1.0, v1)


def lace_edge(c, v, col, count=16, r=0.025):
    band(c, v - 0.01, v + 0.01, col)
    for k in range(count):
        c.ellipse(col, (k + 0.5) / count, v, r, r * 1.4)


def underwear_textures():
    out = {}
    white, pink = rgb("F8F8F8"), rgb("F6B8CC")
    # Panties on the hips band: v 0 at the waist (y 0.90), 1 at the crotch.
    specs = {"10001": (white, None), "10007": (rgb("FFF4F8"), "lace"),
             "10008": (rgb("BFD8F0"), None), "10009": (rgb("D0D0D0"), "sport"),
             "10010": (white, "stripes"), "10002": (pink, "dots")}
    for uid, (col, pat) in specs.items():
        c = Canvas(64, 64)
        band(c, 0.48, 1.0, col)
        if pat == "lace":
            lace_edge(c, 0.48, rgb("FFFFFF"))
        if pat == "sport":
            band(c, 0.46, 0.56, rgb("303030"))
        if pat == "stripes":
            for k in range(6):
                band(c, 0.50 + k * 0.09, 0.545 + k * 0.09, rgb("4A78C8"))
        if pat == "dots":
            for i in range(8):
                for j in range(4):
                    c.ellipse(white, (i + 0.5 + 0.5 * (j % 2)) / 8, 0.56 + j * 0.11, 0.02, 0.02)
        out[uid] = c
    # Chest items on the chest band: v 0 at the neck (y 1.27), 1 at the waist (y 0.90).
    bust_v = (1.27 - 1.095) / (1.27 - 0.90)
    for uid, col, pat in (("11001", white, None), ("11005", pink, None),
                          ("11008", rgb("FFF2C0"), "dots"), ("11002", rgb("C8E0F8"), "lace"),
                          ("11009", rgb("2E4A8C"), "swim")):
        c = Canvas(64, 64)
        for s in (-1, 1):
            c.ellipse(col, 0.5 + s * 0.085, bust_v + 0.02, 0.085, 0.13)
            c.line(col, [(0.5 + s * 0.07, bust_v - 0.07), (0.5 + s * 0.10, 0.02)], 1.6)
        band(c, bust_v + 0.09, bust_v + 0.16, col)
        if pat == "dots":
            for k in range(10):
                c.ellipse(white, 0.33 + k * 0.037, bust_v + 0.12, 0.01, 0.015)
        if pat == "lace":
            for s in (-1, 1):
                c.line(white, [(0.5 + s * 0.01, bust_v - 0.07), (0.5 + s * 0.17, bust_v - 0.05)], 1.2)
        if pat == "swim":
            band(c, bust_v - 0.05, 1.0, col)
        out[uid] = c
    # A one-piece: its second texture covers the hips like panties.
    c = Canvas(64, 64)
    band(c, 0.0, 1.0, rgb("2E4A8C"))
    band(c, 0.40, 0.44, rgb("FFFFFF"))
    out["11009_2"] = c
    # "120": a sports top that reads flat.
    c = Canvas(64, 64)
    band(c, bust_v - 0.10, bust_v + 0.16, rgb("606878"))
    band(c, bust_v + 0.12, bust_v + 0.16, rgb("F0F0F0"))
    out["12001"] = c
    return out


def legwear_textures():
    out = {}
    # On the legs (v 0 at the thigh top, 0.9 at the ankle, the foot below); grey-white so
    # the item's colour tints it. Tights "700xx" also get a waist layer for the hips.
    patterns = ["plain", "rib", "dots", "stripes", "fishnet", "hearts", "diamonds", "sheer",
                "plain", "rib", "dots", "stripes", "fishnet", "hearts", "diamonds", "sheer", "plain"]
    for n, pat in enumerate(patterns, start=1):
        uid = "700%02d" % n
        c = Canvas(64, 64)
        alpha = 0.55 if pat == "sheer" else 1.0
        if pat == "fishnet":
            for k in range(16):
                c.line((0.95, 0.95, 0.95, 1), [(k / 8 - 1, 0), (k / 8, 1)], 1.0)
                c.line((0.95, 0.95, 0.95, 1), [(k / 8, 0), (k / 8 - 1, 1)], 1.0)
        else:
            band(c, 0.0, 1.0, (0.92, 0.92, 0.92, alpha))
        if pat == "rib":
            for k in range(16):
                c.rect((0.8, 0.8, 0.8, 1), k / 16, 0, k / 16 + 0.02, 1)
        if pat == "dots":
            for i in range(8):
                for j in range(8):
                    c.ellipse((1, 1, 1, 1), (i + 0.5 * (j % 2) + 0.25) / 8, (j + 0.5) / 8, 0.018, 0.018)
        if pat == "stripes":
            for k in range(10):
                band(c, k / 10, k / 10 + 0.045, (0.55, 0.55, 0.55, 1))
        if pat == "hearts":
            for j in range(6):
                u, v = 0.25 + 0.5 * (j % 2), (j + 0.5) / 6
                c.ellipse((1, 1, 1, 1), u - 0.015, v, 0.016, 0.014)
                c.ellipse((1, 1, 1, 1), u + 0.015, v, 0.016, 0.014)
                c.line((1, 1, 1, 1), [(u - 0.03, v + 0.005), (u, v + 0.04), (u + 0.03, v + 0.005)], 1.5)
        if pat == "diamonds":
            for k in range(4):
                c.line((0.7, 0.7, 0.7, 1), [((k + 0.5) / 4, 0.1), ((k + 0.5) / 4 + 0.05, 0.5),
                                            ((k + 0.5) / 4, 0.9)], 1.2)
        if n > 8:  # the second set has a darker band at the top
            band(c, 0.0, 0.05, (0.6, 0.6, 0.6, 1))
        out[uid] = c
        w = Canvas(64, 64)
        band(w, 0.22, 1.0, (0.92, 0.92, 0.92, alpha))
        band(w, 0.22, 0.27, (0.75, 0.75, 0.75, 1))
        out[uid + "_2"] = w
    # Socks "710xx": knee socks 71001..71004, ankle and thigh-high 71011..71014.
    socks = {"71001": (0.55, None), "71002": (0.55, "stripes"), "71003": (0.55, "top"),
             "71004": (0.55, "dots"), "71011": (0.78, None), "71012": (0.78, "top"),
             "71013": (0.25, None), "71014": (0.25, "lace")}
    for uid, (top, pat) in socks.items():
        c = Canvas(64, 64)
        band(c, top, 1.0, (0.94, 0.94, 0.94, 1))
        if pat == "stripes":
            for k in range(5):
                band(c, top + 0.03 + k * 0.07, top + 0.06 + k * 0.07, (0.55, 0.55, 0.55, 1))
        if pat == "top":
            band(c, top, top + 0.05, (0.5, 0.5, 0.5, 1))
        if pat == "dots":
            for i in range(8):
                c.ellipse((1, 1, 1, 1), (i + 0.5) / 8, top + 0.15, 0.02, 0.02)
        if pat == "lace":
            lace_edge(c, top, (1, 1, 1, 1))
        out[uid] = c
    return out


def hair_texture(seed):
    c = Canvas(64, 64, rgb("D8D8D8"))
    for k in range(24):
        u = ((k * 37 + seed * 11) % 64 + 0.5) / 64
        shade = 0.62 + 0.25 * (((k * 13 + seed) % 5) / 4)
        c.line((shade, shade, shade, 1), [(u, 0.0), (u + 0.02 * ((k % 3) - 1), 1.0)], 1.2)
    band(c, 0.22, 0.27, (1, 1, 1, 0.55))  # the shine
    return c


# ---------------------------------------------------------------- animation

UPPER = ["spine", "chest", "neck", "head"]
ARMS = ["shoulder.L", "shoulder.R", "upper_arm.L", "upper_arm.R", "forearm.L", "forearm.R",
        "hand.L", "hand.R"]


def pose(**bones):
    """Bone name (dots as '_') -> (x, y, z) degrees; 'lift' -> hips offset in metres.
    Side bones are written as for the right side (y and z positive turn outward); the left
    side's numbers are mirrored here."""
    out = {}
    for k, v in bones.items():
        name = k.replace("_L", ".L").replace("_R", ".R")
        if name.endswith(".L"):
            v = (v[0], -v[1], -v[2])
        out[name] = v
    return out


def mirror_pose(p):
    """Swaps left and right (x mirrored: y and z rotations change sign)."""
    out = {}
    for k, v in p.items():
        if k == "lift":
            out[k] = (-v[0], v[1], v[2])
            continue
        n = k[:-1] + ("R" if k.endswith("L") else "L") if k[-2:] in (".L", ".R") else k
        out[n] = (v[0], -v[1], -v[2])
    return out


def mix(*poses):
    out = {}
    for p in poses:
        for k, v in p.items():
            out[k] = add(out.get(k, (0, 0, 0)), v)
    return out


def scale_pose(p, f):
    return {k: mul(v, f) for k, v in p.items()}


STAND = {}
SIT = pose(lift=(0, -0.30, -0.03), thigh_L=(-86, 0, 0), thigh_R=(-86, 0, 0), shin_L=(84, 0, 0),
           shin_R=(84, 0, 0), foot_L=(2, 0, 0), foot_R=(2, 0, 0), spine=(-4, 0, 0),
           upper_arm_L=(-20, 0, 6), upper_arm_R=(-20, 0, 6), forearm_L=(-38, 0, 0),
           forearm_R=(-38, 0, 0))
SIT_TABLE = mix(SIT, pose(upper_arm_L=(-25, 0, 0), upper_arm_R=(-25, 0, 0), forearm_L=(-20, 0, 0),
                          forearm_R=(-20, 0, 0)))
SIT_DECK = mix(SIT, pose(lift=(0, -0.08, -0.12), hips=(-40, 0, 0), thigh_L=(35, 0, 0),
                         thigh_R=(35, 0, 0), shin_L=(-50, 0, 0), shin_R=(-50, 0, 0),
                         head=(20, 0, 0), upper_arm_L=(20, 0, 20), upper_arm_R=(20, 0, 20)))
SIT_GROUND = pose(lift=(0, -0.68, -0.05), thigh_L=(-88, 0, 4), thigh_R=(-88, 0, 4),
                  shin_L=(6, 0, 0), shin_R=(6, 0, 0), spine=(8, 0, 0),
                  upper_arm_L=(22, 0, 12), upper_arm_R=(22, 0, 12))
HUG_KNEES = pose(lift=(0, -0.66, -0.05), thigh_L=(-128, 0, 0), thigh_R=(-128, 0, 0),
                 shin_L=(138, 0, 0), shin_R=(138, 0, 0), spine=(18, 0, 0), chest=(8, 0, 0),
                 upper_arm_L=(-62, 0, 10), upper_arm_R=(-62, 0, 10), forearm_L=(-35, 0, -25),
                 forearm_R=(-35, 0, -25))
CROUCH = pose(lift=(0, -0.42, -0.05), thigh_L=(-115, 0, 8), thigh_R=(-115, 0, 8),
              shin_L=(128, 0, 0), shin_R=(128, 0, 0), foot_L=(-12, 0, 0), foot_R=(-12, 0, 0),
              spine=(28, 0, 0), upper_arm_L=(-40, 0, 8), upper_arm_R=(-40, 0, 8),
              forearm_L=(-30, 0, 0), forearm_R=(-30, 0, 0))
CRAWL = pose(lift=(0, -0.37, -0.05), hips=(88, 0, 0), thigh_L=(-88, 0, 0), thigh_R=(-88, 0, 0),
             shin_L=(88, 0, 0), shin_R=(88, 0, 0), neck=(-30, 0, 0), head=(-40, 0, 0),
             upper_arm_L=(-86, 0, 0), upper_arm_R=(-86, 0, 0))
LIE = pose(lift=(0, -0.64, -0.2), hips=(-90, 0, 0), thigh_L=(4, 0, 3), thigh_R=(4, 0, 3),
           upper_arm_L=(0, 0, 10), upper_arm_R=(0, 0, 10), head=(-8, 0, 0))
LIE_HUG = mix(LIE, pose(upper_arm_L=(-80, 0, -20), upper_arm_R=(-80, 0, -20),
                        forearm_L=(-40, 0, -30), forearm_R=(-40, 0, -30), thigh_L=(-20, 0, 0),
                        shin_L=(30, 0, 0)))
SWIM = pose(lift=(0, -0.55, 0), hips=(82, 0, 0), neck=(-25, 0, 0), head=(-30, 0, 0))
RING = mix(SIT, pose(lift=(0, -0.02, 0), thigh_L=(20, 0, 6), thigh_R=(20, 0, 6), shin_L=(-40, 0, 0),
                     shin_R=(-40, 0, 0), upper_arm_L=(-10, 0, 45), upper_arm_R=(-10, 0, 45),
                     forearm_L=(-30, 0, 0), forearm_R=(-30, 0, 0)))
STRADDLE = mix(SIT, pose(thigh_L=(24, 0, 22), thigh_R=(24, 0, 22), shin_L=(-30, 0, 0),
                         shin_R=(-30, 0, 0), spine=(14, 0, 0), upper_arm_L=(-35, 0, 0),
                         upper_arm_R=(-35, 0, 0), forearm_L=(-20, 0, 0), forearm_R=(-20, 0, 0)))
BIKE = mix(SIT, pose(lift=(0, 0.06, 0), thigh_L=(26, 0, 0), thigh_R=(26, 0, 0), shin_L=(-14, 0, 0),
                     shin_R=(-14, 0, 0), spine=(16, 0, 0), upper_arm_L=(-40, 0, 4),
                     upper_arm_R=(-40, 0, 4), forearm_L=(-10, 0, 0), forearm_R=(-10, 0, 0)))
SWING_SIT = mix(SIT, pose(upper_arm_L=(-150, 0, 12), upper_arm_R=(-150, 0, 12), forearm_L=(0, 0, 0),
                          forearm_R=(0, 0, 0)))
PRAY = pose(upper_arm_L=(-28, 0, -22), upper_arm_R=(-28, 0, -22), forearm_L=(-78, -30, 0),
            forearm_R=(-78, -30, 0), head=(16, 0, 0), neck=(6, 0, 0))


def hold(arms_x, fore_x, spread=0.0, right_only=False, fore_y=0.0):
    p = pose(upper_arm_R=(arms_x, 0, spread), forearm_R=(fore_x, fore_y, 0))
    if not right_only:
        p.update(pose(upper_arm_L=(arms_x, 0, spread), forearm_L=(fore_x, fore_y, 0)))
    return p


HOLD_POSES = [  # k = 0 .. 13 of "metarig|Holds" (and "metarig|RHand")
    STAND,
    hold(-45, -60, 10, fore_y=-35),                        # 1 the pillow, hugged
    hold(-25, -75, 6, fore_y=-15),                          # 2 a book, a plaque, a photo
    hold(-30, -55, 10),                                     # 3 a plate
    hold(-20, -95, right_only=True, fore_y=-20),            # 4 a phone in front
    mix(hold(-35, -70, right_only=True), pose(hand_R=(0, 0, -10))),  # 5 an umbrella
    hold(-20, -65, 6, fore_y=-10),                          # 6 a bowl
    hold(5, -20, 25),                                       # 7 a swim ring at the waist
    hold(-30, -40, right_only=True),                        # 8 a one-handed tool
    hold(-30, -140, -10, right_only=True),                  # 9 a phone at the ear
    mix(hold(-30, -60, 0, fore_y=-20), pose(upper_arm_L=(-45, 0, 0))),  # 10 a broom, a staff
    hold(-60, -30, 12),                                     # 11 the dolphin float
    mix(hold(-40, -70, right_only=True, fore_y=-30), pose(hand_R=(30, 0, 0))),  # 12 a pencil
    hold(-80, -60, 0, right_only=True),                     # 13 a phone held up for a photo
]

ARM_POSES = [  # k = 0 .. 11 of "metarig|Pose"
    mix(hold(-60, -110, right_only=True, fore_y=10), pose(head=(0, 0, 8))),  # 0 camera, a V sign
    mix(hold(10, -10, -12), pose(hand_L=(0, 0, -20), hand_R=(0, 0, -20))),  # 1 kiss: hands behind
    mix(hold(-25, -130, right_only=True, fore_y=-20), pose(head=(8, 0, -6))),  # 2 think
    hold(-70, -120, 6, fore_y=-40),                        # 3 hide: hands over the face
    hold(-10, -25, -14, fore_y=-20),                       # 4 shy: hands together, low
    hold(-18, -100, 8, fore_y=-70),                        # 5 crossed arms
    mix(hold(-85, -5, right_only=True), pose(upper_arm_L=(0, 0, 45), forearm_L=(-100, 0, 0))),  # 6
    mix(hold(-70, -110, 22, fore_y=15), pose(head=(0, 0, 10))),  # 7 nyan
    hold(-170, -10, 15),                                   # 8 rc: both arms up
    hold(-60, -30, 12),                                    # 9 dolphin
    hold(-40, -110, 8, fore_y=-40),                        # 10 scared
    hold(-45, -10, 2),                                     # 11 bicycle: the handlebar
]


def cycle(fn, length, keys=12):
    return [(length * i / keys, fn(i / keys)) for i in range(keys + 1)]


def walk_pose(phase, amp, arm_amp, bounce, lean=0.0):
    # The left foot lands at phase 0.2 and the right at 0.7: the companion's step windows.
    c = math.cos(2 * math.pi * (phase - 0.2))
    knee = lambda ph: max(0.0, math.sin(2 * math.pi * (ph - 0.2)))
    return pose(lift=(0, -bounce * (0.5 + 0.5 * math.cos(4 * math.pi * (phase - 0.2))), 0),
                thigh_L=(-amp * c, 0, 0), thigh_R=(amp * c, 0, 0),
                shin_L=(amp * 1.4 * knee(phase), 0, 0), shin_R=(amp * 1.4 * knee(phase + 0.5), 0, 0),
                upper_arm_L=(arm_amp * c, 0, 5), upper_arm_R=(-arm_amp * c, 0, 5),
                forearm_L=(-10 - 8 * max(0, -c), 0, 0), forearm_R=(-10 - 8 * max(0, c), 0, 0),
                spine=(lean, 3 * c, 0), chest=(0, -5 * c, 0))


def swim_pose(phase, fast):
    # Strokes pull through phase 0.3 .. 0.5 (the splash window).
    a = 2 * math.pi * (phase - 0.3)
    kick = 14 * math.sin(4 * math.pi * phase)
    if fast:
        return mix(SWIM, pose(upper_arm_L=(-200 + 360 * phase, 0, 10),
                              upper_arm_R=(-20 + 360 * phase, 0, 10),
                              thigh_L=(kick, 0, 0), thigh_R=(-kick, 0, 0),
                              shin_L=(10 + kick / 2, 0, 0), shin_R=(10 - kick / 2, 0, 0)))
    return pose(lift=(0, -0.10, 0), upper_arm_L=(-30, 0, 30 + 25 * math.sin(a)),
                upper_arm_R=(-30, 0, 30 + 25 * math.sin(a)), forearm_L=(-30, 0, 0),
                forearm_R=(-30, 0, 0), thigh_L=(-30 + 20 * math.sin(a), 0, 0),
                thigh_R=(-30 - 20 * math.sin(a), 0, 0), shin_L=(50, 0, 0), shin_R=(50, 0, 0))


def breathe(base, length, amount=2.0):
    return [(0.0, base), (length / 2, mix(base, pose(chest=(-amount, 0, 0), neck=(amount / 2, 0, 0)))),
            (length, base)]


def move(a, b, length, mid=None):
    keys = [(0.0, a)]
    if mid is not None:
        keys.append((length * 0.5, mid))
    keys.append((length, b))
    return keys


def poses_along(poses, hold_last=True):
    keys = [(float(k), p) for k, p in enumerate(poses)]
    if hold_last:
        keys.append((float(len(poses)), poses[-1]))
    return keys


def clips():
    c = {}
    half_sit = mix(scale_pose(SIT, 0.5), pose(spine=(12, 0, 0)))
    c["AAAIdle"] = [(0.0, STAND), (1.5, pose(chest=(-1.5, 0, 0), upper_arm_L=(0, 0, 2),
                                             upper_arm_R=(0, 0, -2))), (3.0, STAND)]
    c["Walk"] = cycle(lambda ph: walk_pose(ph, 24, 22, 0.012), 1.0)
    c["Run"] = cycle(lambda ph: mix(walk_pose(ph, 42, 45, 0.03, 10),
                                    pose(forearm_L=(-60, 0, 0), forearm_R=(-60, 0, 0))), 0.7)
    c["Rotate"] = cycle(lambda ph: scale_pose(walk_pose(ph, 10, 6, 0.004), 1.0), 1.0, 8)
    for name, seat, length in (("Bench", SIT, 1.8), ("Train", SIT, 1.8), ("Cafe", SIT_TABLE, 1.8),
                               ("Deck", SIT_DECK, 2.0)):
        c["Sit" + name] = move(STAND, seat, length, half_sit)
        c["Sit" + name + "Up"] = move(seat, STAND, 1.2, half_sit)
        if name != "Train":
            c["Sit" + name + "Idle"] = breathe(seat, 3.0)
    c["SitMove"] = [(0.0, SIT), (0.5, mix(SIT, pose(lift=(0.03, 0.02, 0), spine=(0, 0, 4)))), (1.0, SIT)]
    c["SitEndIdle"] = breathe(HUG_KNEES, 4.0)
    c["Swing"] = cycle(lambda ph: mix(SWING_SIT, pose(shin_L=(-35 * math.sin(2 * math.pi * ph), 0, 0),
                                                      shin_R=(-35 * math.sin(2 * math.pi * ph), 0, 0),
                                                      spine=(-8 * math.sin(2 * math.pi * ph), 0, 0))),
                       2.0, 8)
    c["SwingIdle"] = breathe(SWING_SIT, 3.0)
    c["SitSaw"] = move(STAND, STRADDLE, 1.6, half_sit)
    c["SitSawIdle"] = breathe(STRADDLE, 3.0)
    c["SitSawUp"] = move(STRADDLE, STAND, 1.2, half_sit)
    c["SitBicycle"] = move(STAND, BIKE, 1.2)
    c["Swimring"] = move(STAND, RING, 1.5, half_sit)
    c["SwimringUp"] = move(RING, STAND, 1.2, half_sit)
    c["SwimringIdle"] = breathe(RING, 3.0)
    c["SwimringPaddle"] = cycle(lambda ph: mix(RING, pose(
        thigh_L=(-20 * math.sin(2 * math.pi * ph), 0, 0), thigh_R=(20 * math.sin(2 * math.pi * ph), 0, 0),
        upper_arm_L=(-20 * math.sin(2 * math.pi * (ph - 0.3)), 0, 0),
        upper_arm_R=(-20 * math.sin(2 * math.pi * (ph - 0.3)), 0, 0))), 1.2, 8)
    c["SitDolphin"] = move(STAND, STRADDLE, 1.4, half_sit)
    c["SitDolphinUp"] = move(STRADDLE, STAND, 1.2, half_sit)
    c["SwimIdle"] = cycle(lambda ph: swim_pose(ph, False), 2.0)
    c["SwimFast"] = cycle(lambda ph: swim_pose(ph, True), 1.2)
    climb = pose(lift=(0, -0.5, 0.1), upper_arm_L=(-150, 0, 10), upper_arm_R=(-150, 0, -10),
                 forearm_L=(-40, 0, 0), forearm_R=(-40, 0, 0), spine=(20, 0, 0))
    kneel = mix(CROUCH, pose(lift=(0, 0.05, 0), upper_arm_L=(-60, 0, 0), upper_arm_R=(-60, 0, 0)))
    c["SwimUp"] = [(0.0, climb), (0.6, kneel), (1.5, STAND)]
    c["Sleep"] = [(0.0, STAND), (1.0, SIT), (2.0, LIE)]
    c["SleepIdle"] = breathe(LIE, 4.0, 3.0)
    c["SleepPIdle"] = breathe(LIE_HUG, 4.0, 3.0)
    c["SleepUp"] = [(0.0, LIE), (1.0, SIT), (2.0, STAND)]
    c["SitGround"] = move(STAND, SIT_GROUND, 1.8, CROUCH)
    c["SitGroundUp"] = move(SIT_GROUND, STAND, 1.2, CROUCH)
    c["SitGroundIdle"] = breathe(SIT_GROUND, 3.0)
    c["SitCrawl"] = move(STAND, CRAWL, 1.5, CROUCH)
    c["SitCrawlUp"] = move(CRAWL, STAND, 1.2, CROUCH)
    c["CrawlIdle"] = breathe(CRAWL, 2.0, 1.5)
    c["Crawl"] = cycle(lambda ph: mix(CRAWL, pose(
        thigh_L=(-14 * math.cos(2 * math.pi * (ph - 0.2)), 0, 0),
        thigh_R=(14 * math.cos(2 * math.pi * (ph - 0.2)), 0, 0),
        upper_arm_L=(14 * math.cos(2 * math.pi * (ph - 0.2)), 0, 0),
        upper_arm_R=(-14 * math.cos(2 * math.pi * (ph - 0.2)), 0, 0))), 1.2, 8)
    c["SitCatch"] = [(0.0, STAND), (0.4, CROUCH), (0.8, STAND)]
    c["BlendCrouch"] = move(STAND, CROUCH, 1.0)
    c["CrouchIdle"] = breathe(CROUCH, 2.0)
    c["CrouchUp"] = move(CROUCH, STAND, 0.8)
    c["Pray"] = breathe(PRAY, 3.0)
    lean_l = pose(spine=(12, 18, 0), head=(6, 20, -8))
    c["SitKiss"] = move(SIT_GROUND, mix(SIT_GROUND, lean_l), 2.0)
    c["SitKissC"] = move(SIT_GROUND, mix(SIT_GROUND, mirror_pose(lean_l)), 2.0)
    c["BenchKiss"] = move(SIT, mix(SIT, lean_l), 2.0)
    c["BenchKissC"] = move(SIT, mix(SIT, mirror_pose(lean_l)), 2.0)
    # Layer 1: hold and arm poses.
    c["Holds"] = [(0.0, STAND)] + [(float(k), p) for k, p in enumerate(HOLD_POSES[1:], start=1)]
    c["Pose"] = poses_along(ARM_POSES)
    c["HoldOrange"] = breathe(hold(-30, -80, right_only=True, fore_y=-20), 2.0)
    c["HoldTaiyaki"] = breathe(hold(-25, -85, right_only=True, fore_y=-30), 2.0)
    c["HoldCup"] = breathe(hold(-20, -90, right_only=True, fore_y=-25), 2.0)
    to_mouth = mix(hold(-35, -140, right_only=True, fore_y=-35), pose(head=(8, 0, 0)))
    for name, base in (("DrinkCup", hold(-20, -90, right_only=True, fore_y=-25)),
                       ("EatTaiyaki", hold(-25, -85, right_only=True, fore_y=-30)),
                       ("EatOrange", hold(-30, -80, right_only=True, fore_y=-20))):
        c[name] = [(0.0, base), (0.8, to_mouth), (1.4, to_mouth), (2.0, base)]
    # Layer 2: the right hand's tool poses, laid out like the holds.
    c["RHand"] = [(0.0, STAND)] + [(float(k), {b: v for b, v in p.items() if b.endswith(".R")})
                                   for k, p in enumerate(HOLD_POSES[1:], start=1)]
    # Layer 3: gestures.
    wave_up = hold(-30, -120, right_only=True, fore_y=10)
    c["Hand"] = [(0.0, STAND), (0.3, wave_up), (0.6, mix(wave_up, pose(forearm_R=(0, 0, -25)))),
                 (0.9, mix(wave_up, pose(forearm_R=(0, 0, 25)))), (1.5, STAND)]
    c["HandEat"] = [(0.0, STAND), (0.5, to_mouth), (1.0, to_mouth), (1.5, STAND)]
    write = mix(hold(-40, -70, right_only=True, fore_y=-30), pose(head=(20, 0, 0)))
    c["HandWrite"] = [(0.0, write), (0.25, mix(write, pose(hand_R=(0, 0, 10)))),
                      (0.5, mix(write, pose(hand_R=(0, 15, -5)))), (1.0, write)]
    # Layer 4: tools and the ball.
    tools = {"Gun": hold(-75, -15, -6), "Tennis": hold(-35, -60, right_only=True),
             "Broom": HOLD_POSES[10], "WCan": hold(-25, -50, right_only=True),
             "Ball": hold(-45, -55, 12, fore_y=-20)}
    c["HoldGun"] = breathe(tools["Gun"], 2.0)
    c["UseGun"] = [(0.0, tools["Gun"]), (0.1, mix(tools["Gun"], pose(upper_arm_L=(-8, 0, 0),
                                                                      upper_arm_R=(-8, 0, 0)))),
                   (0.5, tools["Gun"])]
    c["HoldTennis"] = breathe(tools["Tennis"], 2.0)
    c["UseTennis"] = [(0.0, tools["Tennis"]), (0.25, hold(-20, -30, -60, right_only=True)),
                      (0.45, hold(-60, -10, 40, right_only=True)), (0.7, tools["Tennis"])]
    c["HoldBroom"] = breathe(tools["Broom"], 2.0)
    c["UseBroom"] = cycle(lambda ph: mix(tools["Broom"], pose(chest=(0, 20 * math.sin(2 * math.pi * ph), 0))),
                          1.0, 8)
    c["HoldWCan"] = breathe(tools["WCan"], 2.0)
    c["UseWCan"] = [(0.0, tools["WCan"]), (0.4, mix(tools["WCan"], pose(hand_R=(40, 0, 0)))),
                    (0.8, mix(tools["WCan"], pose(hand_R=(40, 0, 0)))), (1.2, tools["WCan"])]
    c["HoldBall"] = breathe(tools["Ball"], 2.0)
    c["UseBall"] = [(0.0, tools["Ball"]), (0.2, hold(-150, -40, 10)), (0.45, hold(-60, -10, 10)),
                    (0.8, STAND)]
    # Layer 5: steering, 0 full left .. 0.5 straight .. 1 full right.
    steer = lambda a: mix(hold(-45, -10, 2), pose(spine=(16, a * 0.3, 0), chest=(0, a * 0.5, 0),
                                                  upper_arm_L=(a * 0.4, 0, 0), upper_arm_R=(-a * 0.4, 0, 0)))
    c["Bicycle"] = [(0.0, steer(-30)), (0.5, steer(0)), (1.0, steer(30))]
    # Layer 6: pedalling.
    def pedal(ph):
        a, b = math.sin(2 * math.pi * ph), math.sin(2 * math.pi * (ph + 0.5))
        return mix(BIKE, pose(thigh_L=(-22 * a, 0, 0), shin_L=(28 * a, 0, 0),
                              thigh_R=(-22 * b, 0, 0), shin_R=(28 * b, 0, 0)))
    c["LegsBicycle"] = cycle(pedal, 1.0, 12)
    return c


def write_clips(g, nodes, clip_keys):
    g.doc["animations"] = []
    for name, keys in clip_keys.items():
        samplers, channels = [], []
        times = [round(t, 6) for t, _ in keys]
        t_acc = g.accessor(times, "SCALAR", minmax=True)
        for b, parent, rest_pos in BODY_BONES:
            # Every bone, skirt and tail bones included, is keyed in every clip.
            quats = [gl_quat(euler(*p.get(b, (0, 0, 0)))) for _, p in keys]
            samplers.append({"input": t_acc, "output": g.accessor(quats, "VEC4"),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": nodes[b], "path": "rotation"}})
            if b == "hips":
                local = mul(rest_pos, 1 / RIG_SCALE)
                pts = [gl_vec(add(local, mul(p.get("lift", (0, 0, 0)), 1 / RIG_SCALE))) for _, p in keys]
                samplers.append({"input": t_acc, "output": g.accessor(pts, "VEC3"),
                                 "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1,
                                 "target": {"node": nodes[b], "path": "translation"}})
        g.doc["animations"].append({"name": "metarig|" + name, "samplers": samplers,
                                    "channels": channels})


# ---------------------------------------------------------------- the controllers

WALK_TRIGGERS = ["idle_walk", "walk_idle", "run_walk", "idle_run", "walk_run", "run_idle",
                 "idle_rotate", "rotate_idle", "idle_crawl", "crawl_idle", "idle_sring",
                 "sring_idle", "idle_swim", "swim_idle"]
LOOPING = {"AAAIdle", "Walk", "Run", "Rotate", "SitBenchIdle", "SitMove", "SitCafeIdle",
           "SitDeckIdle", "SitEndIdle", "Swing", "SwingIdle", "SitSawIdle", "SwimringIdle",
           "SwimringPaddle", "SwimIdle", "SwimFast", "SleepIdle", "SleepPIdle", "SitGroundIdle",
           "CrawlIdle", "Crawl", "CrouchIdle", "Pray", "HoldOrange", "HoldTaiyaki", "HoldCup",
           "HandWrite", "HoldGun", "HoldTennis", "HoldBroom", "UseBroom", "HoldWCan", "HoldBall",
           "LegsBicycle"}
TAGS = {"AAAIdle": "tag_idle", "Walk": "tag_walk", "Run": "tag_run", "Rotate": "tag_rotate",
        "SwimIdle": "swim_idle", "SwimFast": "swim_run", "CrawlIdle": "tag_idle", "Crawl": "tag_walk",
        "SwimringIdle": "tag_idle", "SwimringPaddle": "tag_walk"}
SPEED_PARAMS = {"BlendCrouch": "crouch_speed", "EatOrange": "eat_speed", "SitKiss": "kiss_speed",
                "SitKissC": "kiss_speed", "BenchKiss": "kiss_speed", "BenchKissC": "kiss_speed",
                "LegsBicycle": "bicycle_speed"}
LAYER_STATES = [
    ("body", None, ["AAAIdle", "Walk", "Run", "Rotate", "SitBench", "SitBenchUp", "SitBenchIdle",
                    "SitMove", "SitTrain", "SitTrainUp", "SitCafe", "SitCafeUp", "SitCafeIdle",
                    "SitDeck", "SitDeckUp", "SitDeckIdle", "SitEndIdle", "Swing", "SwingIdle",
                    "SitSaw", "SitSawIdle", "SitSawUp", "SitBicycle", "Swimring", "SwimringUp",
                    "SwimringIdle", "SwimringPaddle", "SitDolphin", "SitDolphinUp", "SwimIdle",
                    "SwimFast", "SwimUp", "Sleep", "SleepIdle", "SleepPIdle", "SleepUp",
                    "SitGround", "SitGroundUp", "SitGroundIdle", "SitCrawl", "SitCrawlUp",
                    "CrawlIdle", "Crawl", "SitCatch", "BlendCrouch", "CrouchIdle", "CrouchUp",
                    "Pray", "SitKiss", "SitKissC", "BenchKiss", "BenchKissC"]),
    ("hold", ["shoulder.L", "shoulder.R"],
     ["HoldNone", "Holds", "HoldOrange", "HoldTaiyaki", "HoldCup", "Pose", "DrinkCup", "EatTaiyaki",
      "EatOrange"]),
    ("right hand", ["shoulder.R"], ["RHandNone", "RHand"]),
    ("arm", ["shoulder.R"], ["RArmNone", "Hand", "HandEat", "HandWrite"]),
    ("tool", ["shoulder.L", "shoulder.R"],
     ["HoldSNone", "HoldGun", "HoldTennis", "HoldBroom", "HoldWCan", "UseGun", "UseTennis",
      "UseBroom", "UseWCan", "HoldBall", "UseBall"]),
    ("upper", ["spine"], ["UpperNone", "Bicycle"]),
    ("legs", ["hips.001"], ["LegsNone", "LegsBicycle"]),
]
RESETS = {"HoldNone", "RHandNone", "RArmNone", "HoldSNone", "UpperNone", "LegsNone"}
SAMPLED = {"Holds", "Pose", "RHand", "Bicycle"}  # poses picked by normalised time


def controller(clip_keys, tool):
    params = {t: "trigger" for t in WALK_TRIGGERS}
    for f in ("bicycle_speed", "crouch_speed", "eat_speed", "kiss_speed"):
        params[f] = {"type": "float", "default": 1}
    layers = []
    for li, (lname, mask, states) in enumerate(LAYER_STATES):
        layer = {"name": lname, "default": "metarig|" + states[0], "states": []}
        if mask:
            masks = mask + (["spine"] if tool and lname == "tool" else [])
            layer["mask"] = [bone_path(b) for b in masks]
        for s in states:
            st = {"name": "metarig|" + s}
            if s in TAGS:
                st["tag"] = TAGS[s]
            elif li == 0:
                st["tag"] = "tag_idle"
            if s in RESETS:
                # A reset pose keys nothing: the layer lets the pose underneath show.
                st["length"] = 0.5
                st["loop"] = True
            else:
                st["clip"] = "models/chara#metarig|" + s
                st["loop"] = s in LOOPING
            if s in SAMPLED:
                st["speed"] = 0
            if s in SPEED_PARAMS:
                st["speed_parameter"] = SPEED_PARAMS[s]
            layer["states"].append(st)
        if li == 0:
            def tr(a, b, trig, d=0.15):
                return {"from": "metarig|" + a, "to": "metarig|" + b, "duration": d,
                        "conditions": [{"parameter": trig, "mode": "if"}]}
            layer["transitions"] = [
                tr("AAAIdle", "Walk", "idle_walk"), tr("Walk", "AAAIdle", "walk_idle"),
                tr("AAAIdle", "Run", "idle_run"), tr("Run", "AAAIdle", "run_idle"),
                tr("Walk", "Run", "walk_run"), tr("Run", "Walk", "run_walk"),
                tr("AAAIdle", "Rotate", "idle_rotate"), tr("Rotate", "AAAIdle", "rotate_idle"),
                tr("Rotate", "Walk", "idle_walk"), tr("Rotate", "Run", "idle_run"),
                tr("CrawlIdle", "Crawl", "idle_crawl"), tr("Crawl", "CrawlIdle", "crawl_idle"),
                tr("SwimringIdle", "SwimringPaddle", "idle_sring"),
                tr("SwimringPaddle", "SwimringIdle", "sring_idle"),
                tr("SwimIdle", "SwimFast", "idle_swim"), tr("SwimFast", "SwimIdle", "swim_idle")]
        layers.append(layer)
    return {"parameters": params, "layers": layers}


def write_controller(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("{\"parameters\": " + json.dumps(doc["parameters"]) + ",\n \"layers\": [\n")
        for i, layer in enumerate(doc["layers"]):
            head = {k: v for k, v in layer.items() if k not in ("states", "transitions")}
            f.write("  " + json.dumps(head)[:-1] + ",\n   \"states\": [\n")
            f.write(",\n".join("    " + json.dumps(s) for s in layer["states"]))
            f.write("]")
            if "transitions" in layer:
                f.write(",\n   \"transitions\": [\n")
                f.write(",\n".join("    " + json.dumps(t) for t in layer["transitions"]))
                f.write("]")
            f.write("}" + ("," if i + 1 < len(doc["layers"]) else "") + "\n")
        f.write(" ]}\n")


# ---------------------------------------------------------------- the body model


def build_body():
    g = Gltf()
    base = base_textures()
    face = face_textures()
    tex = {k: g.image(k, base[k].png()) for k in ("skin", "face", "eye_white")}
    white = (1.0, 1.0, 1.0, 1.0)
    mats = [g.material("mat_body_base", white, tex["skin"]),
            g.material("mat_body_chest", white, tex["skin"]),
            g.material("mat_body_legs", white, tex["skin"]),
            g.material("mat_body_hips", white, tex["skin"]),
            g.material("mat_body_eyes", white, tex["eye_white"]),
            g.material("mat_body_face", white, tex["face"])]
    parts = body_parts()
    body = g.node("body")
    mesh = write_mesh(g, "mesh_body", parts, mats, 18, shape_delta, SHAPE_NAMES)
    mesh_node = g.node("mesh_body", body, mesh=mesh)
    bones = [(n, p, pos, (1.0, 0.0, 0.0, 0.0)) for n, p, pos in BODY_BONES]
    rig, nodes, ibms = write_armature(g, body, bones)
    add_skin(g, mesh_node, "metarig", [nodes[n] for n, _, _ in BODY_BONES], ibms, rig)
    write_clips(g, nodes, clips())
    size = g.save(os.path.join(ROOT, "models", "chara.glb"))
    for k, c in base.items():
        c.png(tex_path("chars", "body_" + k))
    for k, c in face.items():
        c.png(tex_path("chars", k))
    return size


# ---------------------------------------------------------------- hair

HAIR_ROOT_ROT = qaxis((0, 0, 1), 180)  # the hair root rests upside down: a world roll of 180


def hair_bones(style):
    b = [("bone_hroot", None, (0, 0.11, 0))]
    b += [("bone_htop.001", "bone_hroot", (-0.045, 0.095, 0.07)),
          ("bone_htop.002", "bone_hroot", (0.0, 0.105, 0.075)),
          ("bone_htop.003", "bone_hroot", (0.045, 0.095, 0.07)),
          ("bone_hleft", "bone_hroot", (-0.10, 0.045, 0.02)),
          ("bone_hright", "bone_hroot", (0.10, 0.045, 0.02)),
          ("bone_hback.001", "bone_hroot", (0.06, 0.05, -0.09)),
          ("bone_hback.002", "bone_hroot", (0.0, 0.06, -0.10)),
          ("bone_hback.003", "bone_hroot", (-0.06, 0.05, -0.09))]
    for chain, parent, pts in style.get("chains", []):
        prev = parent
        for k, p in enumerate(pts):
            name = "bone_%s.%03d" % (chain, k + 1)
            b.append((name, prev, p))
            prev = name
    return b


def tail_chain(side, top, drop, n, out=0.0, fwd=0.0):
    """Bone heads of a hanging tail: side -1 left, 0 centre, 1 right."""
    pts = []
    for k in range(n):
        t = k / max(1, n - 1)
        pts.append((top[0] + side * out * t, top[1] - drop * t, top[2] + fwd * t - 0.02 * math.sin(math.pi * t)))
    return pts


def chain_polyline(bones, names, tip):
    pts = [dict((n, p) for n, _, p in bones)[n] for n in names]
    return pts + [add(pts[-1], tip)]


def hair_style(kind, back=0.2, sides=0.12, tails=None, tail_len=0.35, bun=None, braid=False,
               ringlet=False, fwd=0.0, bangs=5):
    s = {"back": back, "sides": sides, "bangs": bangs, "chains": [], "bun": bun, "braid": braid,
         "ringlet": ringlet, "tail_len": tail_len, "tails": tails}
    if tails in ("centre", "both"):
        top = (0.0, 0.05, -0.135) if tails == "centre" else None
        s["chains"].append(("htail", "bone_hback.002", tail_chain(0, top or (0, 0.05, -0.135),
                                                                  tail_len * 0.75, 4)))
    if tails in ("sides", "both"):
        for side, name, parent in ((-1, "htail_left", "bone_hback.003"),
                                   (1, "htail_right", "bone_hback.001")):
            top = (side * 0.112, 0.06, -0.055 + fwd)
            s["chains"].append((name, parent, tail_chain(side, top, tail_len * 0.7, 3, 0.03, fwd)))
    if tails == "left":
        s["chains"].append(("htail_left", "bone_hback.003",
                            tail_chain(-1, (-0.11, 0.02, -0.04), tail_len * 0.7, 3, 0.02)))
    return s


HAIR_STYLES = {
    "medium": hair_style("medium"),
    "medium1": hair_style("medium", back=0.22, sides=0.19),
    "short": hair_style("short", back=0.09, sides=0.06),
    "long": hair_style("long", back=0.55, sides=0.32),
    "long2": hair_style("long", back=0.50, sides=0.36, bangs=7),
    "longbun": hair_style("long", back=0.45, sides=0.25, bun="back"),
    "ponytail": hair_style("ponytail", back=0.08, sides=0.10, tails="centre", tail_len=0.38),
    "2tail": hair_style("2tail", back=0.08, sides=0.10, tails="sides", tail_len=0.38),
    "2mtail": hair_style("2tail", back=0.18, sides=0.10, tails="sides", tail_len=0.26),
    "2stail": hair_style("2tail", back=0.08, sides=0.08, tails="sides", tail_len=0.16),
    "2rtail": hair_style("2tail", back=0.10, sides=0.10, tails="sides", tail_len=0.34, ringlet=True),
    "2ftail": hair_style("2tail", back=0.10, sides=0.08, tails="sides", tail_len=0.30, fwd=0.07),
    "2tailbun": hair_style("2tail", back=0.08, sides=0.08, tails="sides", tail_len=0.20, bun="sides"),
    "2bun": hair_style("2bun", back=0.07, sides=0.09, bun="sides"),
    "braid": hair_style("braid", back=0.08, sides=0.10, tails="centre", tail_len=0.40, braid=True),
    "2braid": hair_style("2braid", back=0.08, sides=0.10, tails="sides", tail_len=0.36, braid=True),
    "shizuku": hair_style("shizuku", back=0.20, sides=0.14, tails="left", tail_len=0.2),
    "yuu": hair_style("yuu", back=0.12, sides=0.24, bangs=6),
}
HAIR_EXTRA_TEXTURES = ["bob", "bun", "side", "twintail"]  # styles the hair list names on "medium"
HEAD_IN_HAIR = (0.105, 0.12, 0.11)  # the head, around the hair object's origin


def hair_parts(style, bones):
    parts = []
    cap = Part(1, "cap")
    r = (HEAD_IN_HAIR[0] + 0.009, HEAD_IN_HAIR[1] + 0.01, HEAD_IN_HAIR[2] + 0.009)

    def keep(t, part):
        ds = [part.tag[k][1] for k in t]
        y = sum(d[1] for d in ds) / 3
        z = sum(d[2] for d in ds) / 3
        # The hairline: high over the forehead, lower at the sides, lowest at the back.
        limit = 0.45 * max(0.0, z) - 0.35 * max(0.0, -z) - 0.15
        return y > limit

    ellipsoid(cap, (0, 0.004, -0.004), r, 19, 13, keep=keep,
              uvfn=lambda p, d: (0.5 + math.atan2(d[0], d[2]) / (2 * math.pi), (1 - d[1]) / 2))
    cap.orient(radial_out(cap))
    parts.append(cap)

    def strand(name, pts, width, thick=0.6, sides=6):
        part = Part(0, name)
        n = len(pts)
        radii = [width * (1 - 0.75 * (k / (n - 1)) ** 1.5) for k in range(n)]
        tube(part, pts, radii, sides, rz_scale=[thick] * n, ref=norm((pts[0][0], 0.0, pts[0][2]) if
                                                                     abs(pts[0][0]) + abs(pts[0][2]) > 1e-6 else (0, 0, 1)))
        part.orient(radial_out(part))
        parts.append(part)
        return part

    def over_head(x0, z0, y_end, out=0.012, steps=6):
        # From high on the head down its surface to y_end, then straight down.
        pts = []
        for k in range(steps):
            t = k / (steps - 1)
            y = 0.09 + (y_end - 0.09) * t
            d = norm((x0, 0.0, z0))
            ky = max(0.0, 1 - (y / HEAD_IN_HAIR[1]) ** 2) if y > -0.02 else 1.0
            # Below the ears the hair falls a little away from the neck and shoulders.
            flare = min(0.05, 0.25 * max(0.0, -0.05 - y))
            rx = HEAD_IN_HAIR[0] * math.sqrt(ky) + out + flare
            rz = HEAD_IN_HAIR[2] * math.sqrt(ky) + out + flare
            pts.append((d[0] * rx, y, d[2] * rz))
        return pts

    nb = style["bangs"]
    for k in range(nb):
        x = (k - (nb - 1) / 2) * (0.15 / nb)
        strand("bang%d" % k, over_head(x * 1.6, 0.9, 0.02 - 0.012 * (k % 2), 0.012, 5), 0.016)
    for side in (-1, 1):
        strand("side%d" % side, over_head(side, 0.25, -0.02 - style["sides"], 0.010, 7), 0.022)
    n_back = 7
    for k in range(n_back):
        a = math.pi * (0.62 + 0.76 * k / (n_back - 1))
        strand("back%d" % k, over_head(math.sin(a) * 1.0, math.cos(a), -0.02 - style["back"], 0.011, 7),
               0.03)
    names = {n: p for n, _, p in bones}
    for chain, parent, pts in style["chains"]:
        chain_names = ["bone_%s.%03d" % (chain, k + 1) for k in range(len(pts))]
        poly = chain_polyline(bones, chain_names, (0, -0.05, 0))
        dense = []
        for a, b in zip(poly, poly[1:]):
            for s in range(4):
                dense.append(lerp(a, b, s / 4))
        dense.append(poly[-1])
        part = Part(0, chain)
        n = len(dense)
        radii = []
        for k in range(n):
            t = k / (n - 1)
            rr = 0.026 * (1 - 0.7 * t) + 0.006
            if style["braid"]:
                rr *= 0.75 + 0.3 * abs(math.sin(math.pi * k / 2))
            if style["ringlet"]:
                rr *= 0.8 + 0.5 * abs(math.sin(math.pi * k / 3))
            radii.append(rr)
        tube(part, dense, radii, 8, ref=(0, 0, 1))
        part.orient(radial_out(part))
        parts.append(part)
    if style["bun"]:
        spots = [(0, 0.06, -0.13)] if style["bun"] == "back" else [(-0.085, 0.10, -0.05), (0.085, 0.10, -0.05)]
        for k, c in enumerate(spots):
            bun = Part(1, "bun%d" % k)
            ellipsoid(bun, c, (0.04, 0.04, 0.04), 11, 9)
            bun.orient(radial_out(bun))
            parts.append(bun)
    return parts, names


def hair_weights(part, k, bones, style):
    p = part.pos[k]
    names = [n for n, _, _ in bones]
    pos = {n: q for n, _, q in bones}
    parent = {n: par for n, par, _ in bones}
    child = {}
    for n, par, _ in bones:
        if par and par != "bone_hroot" and par not in child:
            child[par] = n

    def segment(n):
        a = pos[n]
        if n in child:
            return a, pos[child[n]]
        if n == "bone_hroot":
            return a, add(a, (0, -0.1, 0))
        d = norm(sub(a, pos[parent[n]])) if parent[n] else (0, -1, 0)
        return a, add(a, mul(d, 0.08))

    index = {n: i for i, n in enumerate(names)}
    nm = part.name
    if nm == "cap" or nm.startswith("bun"):
        cands = ["bone_hroot"]
        if style["bun"] == "back":
            cands.append("bone_hback.002")
    elif nm.startswith("bang"):
        cands = ["bone_hroot", "bone_htop.001", "bone_htop.002", "bone_htop.003"]
    elif nm.startswith("side"):
        cands = ["bone_hroot", "bone_hleft" if nm == "side-1" else "bone_hright"]
    elif nm.startswith("back"):
        cands = ["bone_hroot", "bone_hback.001", "bone_hback.002", "bone_hback.003"]
    else:
        cands = [n for n in names if n.startswith("bone_" + nm + ".")]
    if len(cands) == 1:
        return [index[cands[0]], 0, 0, 0], [1.0, 0, 0, 0]
    return skin_weights(p, cands, segment, index)


def build_hair(name, style, seed):
    g = Gltf()
    bones = hair_bones(style)
    parts, _ = hair_parts(style, bones)
    for p in parts:
        p.skin = [hair_weights(p, k, bones, style) for k in range(len(p.pos))]
    mats = [g.material("mat_hair", (0.30, 0.19, 0.19, 1.0)),
            g.material("mat_hair_top", (0.30, 0.19, 0.19, 1.0))]
    mesh = write_mesh(g, "mesh_hair", parts, mats, 0, None, [])
    # Bones hang from the upside-down root and keep its orientation.
    full = [(n, par, pos, HAIR_ROOT_ROT) for n, par, pos in bones]
    rig, nodes, ibms = write_armature(g, None, full)
    mesh_node = g.node("mesh_hair", None, mesh=mesh)
    add_skin(g, mesh_node, "metarig", [nodes[n] for n, _, _ in bones], ibms, rig)
    for slot, pos in (("slot0", (-0.095, 0.085, -0.01)), ("slot1", (0.095, 0.085, -0.01))):
        g.node(slot, None, t=pos)
    for slot, pos in (("slot3", (-0.085, 0.075, 0.06)), ("slot4", (0.085, 0.075, 0.06))):
        g.node(slot, None, t=pos)
    size = g.save(os.path.join(ROOT, "models", "hair", "pf_hair_%s.glb" % name))
    hair_texture(seed).png(tex_path("hair", name))
    return size


# ---------------------------------------------------------------- garments

# Bones of the garment armatures, by the body's names; a garment's "metarig" sits at the body's.
SHIRT_BONES = ["hips", "hips.001", "spine", "chest", "neck", "thigh.L", "thigh.R", "shoulder.L",
               "shoulder.R", "upper_arm.L", "upper_arm.R"]
SLEEVE_BONES = ["forearm.L", "hand.L", "forearm.R", "hand.R"]
RING1 = ["bone_skirt_l", "bone_skirt_l.001", "bone_skirt_l.002", "bone_skirt_r", "bone_skirt_r.001",
         "bone_skirt_r.002"]
RING2 = ["bone_skirt_l.003", "bone_skirt_l.004", "bone_skirt_l.005", "bone_skirt_r.003",
         "bone_skirt_r.004", "bone_skirt_r.005"]
SKIRT_BONES = ["hips", "hips.001", "spine", "chest", "thigh.L", "thigh.R"]
SHOE_BONES = ["thigh.R", "shin.R", "foot.R", "toe.R", "thigh.L", "shin.L", "foot.L", "toe.L"]
CLOTH_OUT = 0.008  # how far cloth stands off the skin, metres
FIT_OUT = 0.010    # the shirt's fit shape 0: fuller for the full-sized body


def garment_armature(names, legs_on_rig=False):
    keep = set(names)
    out = []
    for n, par, pos in BODY_BONES:
        if n not in keep:
            continue
        if legs_on_rig and n.startswith("thigh."):
            par = None
        out.append((n, par, pos, (1.0, 0.0, 0.0, 0.0)))
    return out


def cloth_torso(name, y0, y1, flare_to=None):
    rows = [(y, rx * 1.04 + CLOTH_OUT, rz * 1.04 + CLOTH_OUT) for y, rx, rz in TORSO if y0 <= y <= y1]
    if flare_to is not None:
        # A skirt or a dress hangs from the hips and widens toward its hem.
        hem_y, hem_r = flare_to
        top = rows[0]
        steps = 5
        extra = []
        for k in range(1, steps + 1):
            t = k / steps
            y = top[0] + (hem_y - top[0]) * t
            extra.append((y, top[1] + (hem_r - top[1]) * t, top[2] + (hem_r * 0.85 - top[2]) * t))
        rows = list(reversed(extra)) + rows
    part = torso_part(0, name, rows, (0.0, 1.0))
    return part


def cloth_sleeve(side, long):
    s = L if side == "L" else R
    a0 = BONE_POS["upper_arm." + side]
    e = BONE_POS["forearm." + side]
    w = BONE_POS["hand." + side]
    pts = [add(a0, (-0.035 * s, 0.005, 0)), a0, lerp(a0, e, 0.5)]
    radii = [0.036, 0.038, 0.033]
    if long:
        pts += [e, lerp(e, w, 0.5), add(w, (0, 0.02, 0))]
        radii += [0.029, 0.026, 0.024]
    part = Part(0, "sleeve." + side)
    tube(part, pts, [r + CLOTH_OUT for r in radii], 13, ref=(0, 0, 1), tag="arm")
    part.orient(radial_out(part))
    return part


def cloth_shoe(side):
    s = L if side == "L" else R
    part = Part(0, "shoe." + side)
    ellipsoid(part, (0.075 * s, 0.045, 0.035), (0.040, 0.048, 0.095), 13, 9, tag="foot")
    part.orient(radial_out(part))
    return part


def cloth_weights(part, k, bones):
    index = {n: i for i, (n, _, _, _) in enumerate(bones)}
    p = part.pos[k]
    nm = part.name
    if nm.startswith("shoe."):
        side = nm[-1]
        cands = ["shin." + side, "foot." + side, "toe." + side]
    elif nm.startswith("sleeve."):
        side = nm[-1]
        cands = [c for c in ("chest", "shoulder." + side, "upper_arm." + side, "forearm." + side,
                             "hand." + side) if c in index]
    else:
        cands = [n for n in index if not n.startswith(("forearm", "hand"))]
        if p[1] > 0.88:
            cands = [n for n in cands if not n.startswith("bone_skirt")]
    return skin_weights(p, cands, bone_segment, index)


def fit_delta(_s, part, k):
    if part.name.startswith("shoe"):
        return (0.0, 0.0, 0.0)
    p, ax = part.pos[k], part.axis[k]
    d = (p[0] - ax[0], 0.0, p[2] - ax[2])
    return mul(norm(d), FIT_OUT) if length(d) > 1e-9 else (0.0, 0.0, 0.0)


def build_garment(name, parts, bone_names, legs_on_rig=False, fit=False, slots=1):
    g = Gltf()
    bones = garment_armature(bone_names, legs_on_rig)
    for p in parts:
        p.skin = [cloth_weights(p, k, bones) for k in range(len(p.pos))]
    mats = [g.material("mat_cloth%d" % k, (1.0, 1.0, 1.0, 1.0)) for k in range(slots)]
    mesh = write_mesh(g, "mesh_" + name, parts, mats, 1 if fit else 0, fit_delta if fit else None,
                      ["fit"] if fit else [])
    rig, nodes, ibms = write_armature(g, None, bones)
    mesh_node = g.node("mesh_" + name, None, mesh=mesh)
    add_skin(g, mesh_node, "metarig", [nodes[n] for n, _, _, _ in bones], ibms, rig)
    size = g.save(os.path.join(ROOT, "models", "clothes", name + ".glb"))
    write_template(os.path.join("clothes", name), {"name": name, "model": "models/clothes/" + name})
    return size


GARMENTS = {
    # name: (parts, bones, legs on the rig, fit shape)
    "pf_shirt_long": (lambda: [cloth_torso("shirt", 0.84, 1.25), cloth_sleeve("L", True),
                               cloth_sleeve("R", True)], SHIRT_BONES + SLEEVE_BONES, False, True),
    "pf_shirt_short": (lambda: [cloth_torso("shirt", 0.84, 1.25), cloth_sleeve("L", False),
                                cloth_sleeve("R", False)], SHIRT_BONES, False, True),
    "pf_dress_610": (lambda: [cloth_torso("dress", 0.85, 1.25, (0.45, 0.24)),
                              cloth_sleeve("L", True), cloth_sleeve("R", True)],
                     SHIRT_BONES + SLEEVE_BONES + RING1 + RING2, False, True),
    "pf_dress_620": (lambda: [cloth_torso("dress", 0.85, 1.25, (0.58, 0.20)),
                              cloth_sleeve("L", False), cloth_sleeve("R", False)],
                     SHIRT_BONES, False, True),
    "pf_skirt_800": (lambda: [cloth_torso("skirt", 0.84, 0.90, (0.62, 0.20))],
                     SKIRT_BONES + RING1, False, False),
    "pf_skirt_801": (lambda: [cloth_torso("skirt", 0.84, 0.90, (0.40, 0.24))],
                     SKIRT_BONES + RING1 + RING2, False, False),
    "pf_shoes_720": (lambda: [cloth_shoe("L"), cloth_shoe("R")], SHOE_BONES, True, False),
    "pf_shoes_721": (lambda: [cloth_shoe("L"), cloth_shoe("R")], SHOE_BONES, True, False),
}


def write_template(rel, doc):
    path = os.path.join(ROOT, "templates", rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


# ---------------------------------------------------------------- rigid worn and held items

# Rigid items are built at root scale 100 (the armature's), so their shapes are in 1/100 units.
def prim(name, mesh, pos, scale, colour="#ffffff", rot=None):
    o = {"name": name, "position": [c / RIG_SCALE for c in pos],
         "scale": [c / RIG_SCALE for c in scale],
         "components": [{"type": "mesh_renderer", "mesh": "builtin/" + mesh,
                         "materials": [{"properties": {"_Color": colour}}]}]}
    if rot:
        o["rotation"] = list(rot)
    return o


def rigid(name, children, extra=None, components=None):
    doc = {"name": name, "scale": [RIG_SCALE] * 3, "children": children}
    if components:
        doc["components"] = components
    if extra:
        doc.update(extra)
    return doc


def squirrel_tail():
    """The perched squirrel's tail: three bones "rig_sq/bone_sq/bone_tail" .. "bone_tail.002",
    each carrying a puff, swayed by the squirrel's own code over the tail clip."""
    tip = None
    for name, lift in (("bone_tail.002", 0.025), ("bone_tail.001", 0.025), ("bone_tail", 0.0)):
        bone = {"name": name, "position": [0, lift / RIG_SCALE, 0],
                "children": [prim("puff", "sphere", (0, 0.02, -0.01), (0.05, 0.045, 0.04))]}
        if tip:
            bone["children"].append(tip)
        tip = bone
    tip["position"] = [0, 0.07 / RIG_SCALE, -0.06 / RIG_SCALE]
    return {"name": "rig_sq", "children": [{"name": "bone_sq", "children": [tip]}]}


RIGID_ITEMS = {
    "hats/pf_hat_500": rigid("pf_hat_500", [prim("crown", "cylinder", (0, 0.06, 0), (0.2, 0.06, 0.2)),
                                            prim("brim", "cylinder", (0, 0.03, 0.03), (0.26, 0.005, 0.28))]),
    "hats/pf_hat_510": rigid("pf_hat_510", [prim("band", "sphere", (0, 0.05, -0.02), (0.23, 0.1, 0.22))]),
    "hats/pf_hat_520": rigid("pf_hat_520", [prim("ornament", "sphere", (0, 0, 0), (0.035, 0.035, 0.035))]),
    "hats/pf_sq": rigid("pf_sq", [prim("body", "sphere", (0, 0.05, 0), (0.1, 0.09, 0.12)),
                                   squirrel_tail()], components=[
        {"type": "sphere_collider", "radius": 0.0006, "center": [0, 0.0005, 0], "is_trigger": True},
        {"type": "audio_source", "clip": "audio/sfx_sq", "play_on_awake": False},
        {"type": "animator", "controller": "anim/squirrel"},
        {"type": "cs_sq_simple", "sq_eyes": "textures/creatures/sq_eyes",
         "sq_blink": "textures/creatures/sq_blink", "sq_cute": "textures/creatures/sq_cute",
         "pf_ico_alert": "templates/rig/pf_ico_alert"}]),
    "acc/pf_acc_908": rigid("pf_acc_908", [prim("lens.L", "cylinder", (-0.035, 0.02, 0.11),
                                                  (0.035, 0.003, 0.035), rot=(90, 0, 0)),
                                             prim("lens.R", "cylinder", (0.035, 0.02, 0.11),
                                                  (0.035, 0.003, 0.035), rot=(90, 0, 0))]),
    "tails/pf_tail_810": rigid("pf_tail_810", [
        {"name": "rig_tail", "children": [
            {"name": "bone_tail", "children": [
                {"name": "bone_tail.001", "position": [0, 0.0006, 0], "children": [
                    {"name": "bone_tail.002", "position": [0, 0.0006, 0], "children": [
                        {"name": "bone_tail.003", "position": [0, 0.0006, 0]}]}]}]}]},
        prim("fur", "capsule", (0, 0.1, 0), (0.05, 0.12, 0.05))],
        components=[{"type": "animator", "controller": "anim/tail"}, {"type": "cs_tail"}]),
    "tails/obj_randoseru": rigid("obj_randoseru", [prim("bag", "cube", (0, 0, -0.04), (0.2, 0.24, 0.1))]),
    "tails/pf_wings_811": rigid("pf_wings_811", [
        prim("wing.L", "sphere", (-0.08, 0.02, -0.03), (0.14, 0.1, 0.02), rot=(0, 20, 20)),
        prim("wing.R", "sphere", (0.08, 0.02, -0.03), (0.14, 0.1, 0.02), rot=(0, -20, -20))]),
    "tails/obj_staff": rigid("obj_staff", [prim("rod", "cylinder", (0, 0, 0), (0.02, 0.5, 0.02)),
                                           prim("head", "sphere", (0, 0.5, 0), (0.07, 0.07, 0.07))]),
    "wrists/pf_wrist_550": rigid("pf_wrist_550", [prim("watch", "cylinder", (0, 0, 0), (0.06, 0.02, 0.06))]),
    "wrists/pf_wrist_551": rigid("pf_wrist_551", [prim("band", "cylinder", (0, 0, 0), (0.08, 0.015, 0.08))]),
}


# Held items, one per kind of hold, at the paths the item documents name ("holds/...").
HELD_ITEMS = {
    "obj_phone": rigid("obj_phone", [prim("body", "cube", (0, 0, 0), (0.07, 0.14, 0.01))]),
    "obj_pencil": rigid("obj_pencil", [
        prim("pencil", "cylinder", (0, 0, 0), (0.008, 0.08, 0.008), "#e8c040"),
        prim("scale", "cube", (0.05, 0, 0.03), (0.12, 0.16, 0.01))]),
    "obj_book_hold": rigid("obj_book_hold", [prim("book", "cube", (0, 0, 0), (0.15, 0.21, 0.03))]),
    "obj_cboard": rigid("obj_cboard", [prim("board", "cube", (0, 0, 0), (0.22, 0.3, 0.01))]),
    "obj_tennis_racket": rigid("obj_tennis_racket", [
        prim("grip", "cylinder", (0, 0, 0), (0.015, 0.12, 0.015)),
        prim("head", "cylinder", (0, 0.36, 0), (0.13, 0.01, 0.1), rot=(90, 0, 0))]),
    "pf_photo": rigid("pf_photo", [
        {"name": "card", "scale": [0.1 / RIG_SCALE, 0.15 / RIG_SCALE, 0.005 / RIG_SCALE],
         "components": [{"type": "mesh_renderer", "mesh": "builtin/cube",
                         "materials": [{"properties": {"_Color": "#ffffff"}},
                                       {"properties": {"_Color": "#ffffff"}}]}]}]),
    "obj_cola": rigid("obj_cola", [prim("can", "cylinder", (0, 0, 0), (0.066, 0.06, 0.066))]),
    "obj_taiyaki": rigid("obj_taiyaki", [prim("fish", "sphere", (0, 0, 0), (0.04, 0.12, 0.02))]),
    "obj_chocolate": rigid("obj_chocolate", [prim("bar", "cube", (0, 0, 0), (0.05, 0.1, 0.01))]),
    "obj_pocky": rigid("obj_pocky", [prim("stick", "cylinder", (0, 0.06, 0), (0.005, 0.07, 0.005))]),
    "obj_plate": rigid("obj_plate", [prim("plate", "cylinder", (0, 0, 0), (0.22, 0.008, 0.22)),
                                     prim("food", "sphere", (0, 0.02, 0), (0.14, 0.04, 0.14))]),
}


def write_held(name, doc):
    path = os.path.join(ROOT, "holds", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


TAIL_CHAIN = ["rig_tail/bone_tail", "rig_tail/bone_tail/bone_tail.001",
              "rig_tail/bone_tail/bone_tail.001/bone_tail.002",
              "rig_tail/bone_tail/bone_tail.001/bone_tail.002/bone_tail.003"]


def write_tail_animation():
    # A slow wag from side to side, more at the tip; "tail_speed" sets its pace.
    keys = 9
    tracks = {}
    for k, path in enumerate(TAIL_CHAIN):
        amp = 6.0 + 4.0 * k
        tracks[path] = {"rotation": [[round(t / (keys - 1), 4), 0, 0,
                                      round(amp * math.sin(2 * math.pi * t / (keys - 1)), 3)]
                                     for t in range(keys)]}
    clip = {"name": "rig_tail|Tail", "length": 1.0, "loop": True, "tracks": tracks}
    path = os.path.join(ROOT, "anim", "clips", "rig_tail_Tail.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(clip) + "\n")
    ctrl = {"parameters": {"tail_speed": {"type": "float", "default": 0.5}},
            "layers": [{"name": "tail", "default": "rig_tail|Tail",
                        "states": [{"name": "rig_tail|Tail", "clip": "anim/clips/rig_tail_Tail",
                                    "loop": True, "speed_parameter": "tail_speed"}]}]}
    write_controller(os.path.join(ROOT, "anim", "tail.json"), ctrl)


def garment_texture(seed):
    hues = ["F2F2F2", "33405A", "C84870", "2E6B4A", "B08850", "6A4A8A", "D0D8E8", "803030"]
    c = Canvas(64, 64, rgb(hues[seed % len(hues)]))
    c.rect(rgb(hues[(seed + 3) % len(hues)]), 0.0, 0.0, 1.0, 0.08)
    c.rect(rgb(hues[(seed + 3) % len(hues)]), 0.0, 0.92, 1.0, 1.0)
    return c


def build_items():
    total = 0
    for name, (parts, bones, legs, fit) in GARMENTS.items():
        total += build_garment(name, parts(), bones, legs, fit)
    for rel, doc in RIGID_ITEMS.items():
        write_template(rel, doc)
    for name, doc in HELD_ITEMS.items():
        write_held(name, doc)
    write_tail_animation()
    for seed, key in enumerate(ITEM_TEXTURES):
        garment_texture(seed).png(tex_path("clothes", key))
    return total


ITEM_TEXTURES = ["shirt", "dress", "skirt", "shoes", "hat", "acc", "tail", "wrist", "held"]


def main():
    global ROOT
    if len(sys.argv) > 1:
        ROOT = sys.argv[1]
    total = build_body()
    for seed, (name, style) in enumerate(sorted(HAIR_STYLES.items())):
        total += build_hair(name, style, seed)
    for seed, name in enumerate(HAIR_EXTRA_TEXTURES):
        hair_texture(40 + seed).png(tex_path("hair", name))
    total += build_items()
    for uid, c in underwear_textures().items():
        c.png(tex_path("chars", "underwear", "uw_" + uid))
    for uid, c in legwear_textures().items():
        c.png(tex_path("chars", "legwear", "lw_" + uid))
    keys = clips()
    write_controller(os.path.join(ROOT, "anim", "chara.json"), controller(keys, False))
    write_controller(os.path.join(ROOT, "anim", "chara_tool.json"), controller(keys, True))
    print("models: %d bytes" % total)


if __name__ == "__main__":
    main()
