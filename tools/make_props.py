#!/usr/bin/env python3
"""Writes the scene props of the sample town as templates built from the engine's primitive
meshes, textured with content/textures/gen (tools/make_textures.py).

Writes content/templates/props/prop_<name>.json. Solid parts carry a box collider and block
the navigation mesh; flat parts (paths, water) are looks only, so the floor under them stays
walkable. Re-run after changing a prop: python3 tools/make_props.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "content", "templates", "props")
TEX = "textures/gen/"


def mat(colour, tex=None, tile=(1, 1)):
    props = {"_Color": colour}
    if tex:
        props["_MainTex"] = TEX + tex
        if tile != (1, 1):
            props["_MainTex_ST"] = [tile[0], tile[1], 0, 0]
    return {"properties": props}


def part(name, mesh, pos, scale, material, rot=None, solid=False):
    o = {"name": name, "position": pos, "scale": scale}
    if rot:
        o["rotation"] = rot
    o["components"] = [{"type": "mesh_renderer", "mesh": "builtin/" + mesh, "materials": [material]}]
    if solid:
        o["components"] += [{"type": "box_collider"},
                            {"type": "nav_surface", "shape": "box", "walkable": False}]
    return o


PLASTER = mat("#ffffff", "plaster")
WOOD = mat("#ffffff", "wood")
DARK_WOOD = mat("#8a6a50", "wood")
STONE = mat("#ffffff", "stone")
GLASS = mat("#8fb4d8")
FRAME = mat("#f4f0e8")
METAL = mat("#50545c")


def house(wall=PLASTER, roof_colour="#ffffff"):
    roof = mat(roof_colour, "roof", (3, 3))
    parts = [part("walls", "cube", [0, 1.5, 0], [5, 3, 5], wall, solid=True)]
    # A gable roof: two boards leaning on the ridge, overhanging the walls.
    for side in (-1, 1):
        parts.append(part("roof" + ("_l" if side < 0 else "_r"), "cube",
                          [side * 1.35, 3.75, 0], [3.2, 0.18, 5.8], roof, rot=[0, 0, -side * 32]))
    parts.append(part("gable_front", "cube", [0, 3.35, -2.45], [3.6, 0.7, 0.1], wall))
    parts.append(part("gable_back", "cube", [0, 3.35, 2.45], [3.6, 0.7, 0.1], wall))
    parts.append(part("door", "cube", [0, 1.0, -2.53], [1.0, 2.0, 0.06], WOOD))
    for i, (x, y, z, sx, sz) in enumerate([(-1.6, 1.8, -2.52, 0.9, 0.05), (1.6, 1.8, -2.52, 0.9, 0.05),
                                          (-2.52, 1.8, 0, 0.05, 1.2), (2.52, 1.8, 0, 0.05, 1.2)]):
        parts.append(part("window_frame%d" % i, "cube", [x, y, z],
                          [sx + (0.12 if sx > 0.1 else 0.01), 0.92, sz + (0.12 if sz > 0.1 else 0.01)], FRAME))
        parts.append(part("window%d" % i, "cube", [x * 1.004, y, z * 1.004], [sx, 0.8, sz], GLASS))
    return {"name": "prop_house", "children": parts}


def tree(crown="#4f8f3c", scale=1.0):
    s = scale
    return {"name": "prop_tree", "children": [
        part("trunk", "cylinder", [0, 1.2 * s, 0], [0.35 * s, 1.2 * s, 0.35 * s], DARK_WOOD, solid=True),
        part("crown", "sphere", [0, 3.0 * s, 0], [2.6 * s, 2.3 * s, 2.6 * s], mat(crown, "grass")),
        part("crown_top", "sphere", [0.4 * s, 3.9 * s, 0.2 * s], [1.7 * s, 1.5 * s, 1.7 * s], mat(crown, "grass")),
    ]}


def bench():
    return {"name": "prop_bench", "children": [
        part("seat", "cube", [0, 0.45, 0], [1.6, 0.08, 0.5], WOOD, solid=True),
        part("back", "cube", [0, 0.8, 0.23], [1.6, 0.45, 0.06], WOOD),
        part("leg_l", "cube", [-0.7, 0.22, 0], [0.08, 0.45, 0.45], METAL),
        part("leg_r", "cube", [0.7, 0.22, 0], [0.08, 0.45, 0.45], METAL),
    ]}


def fence():
    """Four metres along x."""
    paint = mat("#f2eee6", "wood")
    parts = [part("post%d" % i, "cylinder", [x, 0.5, 0], [0.1, 0.5, 0.1], paint) for i, x in enumerate((-2, -1, 0, 1, 2))]
    parts += [part("rail_low", "cube", [0, 0.35, 0], [4, 0.08, 0.05], paint, solid=True),
              part("rail_high", "cube", [0, 0.8, 0], [4, 0.08, 0.05], paint)]
    return {"name": "prop_fence", "children": parts}


def lamp():
    return {"name": "prop_lamp", "children": [
        part("pole", "cylinder", [0, 1.6, 0], [0.09, 1.6, 0.09], METAL, solid=True),
        part("arm", "cube", [0.25, 3.15, 0], [0.55, 0.06, 0.06], METAL),
        part("lantern", "sphere", [0.5, 3.0, 0], [0.35, 0.35, 0.35], mat("#fff2b8")),
    ]}


def flat(name, tex, colour="#ffffff", tile=(4, 4)):
    """A slab lying on the ground, one unit square: scaled in the scene."""
    return {"name": name, "children": [
        part("surface", "cube", [0, 0.004, 0], [1, 0.008, 1], mat(colour, tex, tile))]}


def stone_lantern():
    return {"name": "prop_stone_lantern", "children": [
        part("base", "cube", [0, 0.15, 0], [0.7, 0.3, 0.7], STONE, solid=True),
        part("pillar", "cylinder", [0, 0.75, 0], [0.25, 0.45, 0.25], STONE),
        part("light", "cube", [0, 1.35, 0], [0.5, 0.4, 0.5], mat("#f8e8b0")),
        part("cap", "cube", [0, 1.62, 0], [0.8, 0.15, 0.8], STONE),
        part("knob", "sphere", [0, 1.8, 0], [0.2, 0.2, 0.2], STONE),
    ]}


def torii():
    red = mat("#c83a2a")
    return {"name": "prop_torii", "children": [
        part("post_l", "cylinder", [-1.8, 2.2, 0], [0.35, 2.2, 0.35], red, solid=True),
        part("post_r", "cylinder", [1.8, 2.2, 0], [0.35, 2.2, 0.35], red, solid=True),
        part("kasagi", "cube", [0, 4.5, 0], [5.4, 0.35, 0.5], mat("#2a2a2a")),
        part("shimaki", "cube", [0, 4.2, 0], [5.0, 0.25, 0.45], red),
        part("nuki", "cube", [0, 3.5, 0], [4.4, 0.22, 0.3], red),
    ]}


def hall_roof():
    """The shrine hall's sweeping roof and its veranda, to sit on the hall block (8 x 4 x 5)."""
    roof = mat("#6a7488", "roof", (4, 2))
    parts = []
    for side in (-1, 1):
        parts.append(part("roof" + ("_front" if side < 0 else "_back"), "cube", [0, 5.3, side * 1.9],
                          [10.4, 0.22, 4.4], roof, rot=[side * -28, 0, 0]))
    parts += [part("ridge", "cube", [0, 6.35, 0], [10.6, 0.35, 0.4], mat("#2a2a2a")),
              part("veranda", "cube", [0, 0.25, -3.2], [9, 0.5, 1.4], WOOD, solid=True),
              part("step", "cube", [0, 0.12, -4.1], [3, 0.24, 0.5], WOOD),
              part("rope", "cube", [0, 3.6, -2.6], [6, 0.25, 0.25], mat("#e8d8a0"))]
    return {"name": "prop_hall_roof", "children": parts}


def blackboard():
    return {"name": "prop_blackboard", "children": [
        part("board", "cube", [0, 1.6, 0], [4, 1.3, 0.08], mat("#2f5a44"), solid=True),
        part("frame", "cube", [0, 1.6, 0.03], [4.2, 1.5, 0.06], WOOD),
        part("ledge", "cube", [0, 0.92, -0.08], [4, 0.05, 0.15], WOOD),
        part("leg_l", "cube", [-1.9, 0.5, 0.05], [0.08, 1.0, 0.3], METAL),
        part("leg_r", "cube", [1.9, 0.5, 0.05], [0.08, 1.0, 0.3], METAL),
    ]}


def lectern():
    return {"name": "prop_lectern", "children": [
        part("desk", "cube", [0, 0.5, 0], [1.4, 1.0, 0.6], WOOD, solid=True),
        part("top", "cube", [0, 1.02, 0], [1.5, 0.05, 0.7], DARK_WOOD)]}


def shop_front(colour="#d04848"):
    """A shop's face, 10 m along z, to stand against the shop block's street side (facing +x)."""
    parts = [part("awning", "cube", [0.6, 3.1, 0], [1.4, 0.08, 10], mat(colour), rot=[0, 0, -18]),
             part("sign", "cube", [0.06, 4.4, 0], [0.1, 1.0, 6], mat("#fffaf0")),
             part("sign_band", "cube", [0.07, 4.4, 0], [0.1, 0.4, 5.5], mat(colour))]
    for i, z in enumerate((-3, 0, 3)):
        parts.append(part("window_frame%d" % i, "cube", [0.03, 1.5, z], [0.06, 2.1, 2.4], FRAME))
        parts.append(part("window%d" % i, "cube", [0.05, 1.5, z], [0.06, 1.9, 2.2], GLASS))
    return {"name": "prop_shop_front", "children": parts}


def vending(colour="#c03030"):
    return {"name": "prop_vending", "children": [
        part("body", "cube", [0, 0.9, 0], [0.9, 1.8, 0.7], mat(colour), solid=True),
        part("glass", "cube", [0, 1.15, -0.36], [0.75, 0.9, 0.02], mat("#e8f0f8")),
        part("slot", "cube", [0, 0.35, -0.36], [0.6, 0.2, 0.02], METAL)]}


def ferris_wheel():
    """A wheel of twelve cabins in the x-y plane, hub 7 m up, on two legs."""
    parts = [part("hub", "cylinder", [0, 7, 0], [0.8, 0.5, 0.8], METAL, rot=[90, 0, 0])]
    colours = ["#e05050", "#e0a040", "#50a0e0", "#60b060"]
    for i in range(12):
        a = 2 * math.pi * i / 12
        x, y = 6 * math.cos(a), 7 + 6 * math.sin(a)
        parts.append(part("spoke%d" % i, "cube", [3 * math.cos(a), 7 + 3 * math.sin(a), 0],
                          [6, 0.12, 0.12], mat("#f0f0f0"), rot=[0, 0, math.degrees(a)]))
        parts.append(part("cabin%d" % i, "cube", [round(x, 3), round(y - 0.6, 3), 0], [0.9, 0.9, 0.9],
                          mat(colours[i % 4])))
        b = 2 * math.pi * (i + 0.5) / 12
        parts.append(part("rim%d" % i, "cube", [round(6 * math.cos(b) * 0.991, 3), round(7 + 6 * math.sin(b) * 0.991, 3), 0],
                          [3.2, 0.15, 0.15], mat("#f0f0f0"), rot=[0, 0, math.degrees(b) + 90]))
    for side in (-1, 1):
        parts.append(part("leg" + ("_l" if side < 0 else "_r"), "cube", [side * 1.9, 3.5, 0.6],
                          [0.35, 7.6, 0.35], METAL, rot=[0, 0, side * 28], solid=True))
    parts.append(part("platform", "cube", [0, 0.15, 0], [5, 0.3, 3], WOOD, solid=True))
    return {"name": "prop_ferris_wheel", "children": parts}


def carousel():
    parts = [part("base", "cylinder", [0, 0.15, 0], [6, 0.15, 6], WOOD, solid=True),
             part("pole", "cylinder", [0, 1.8, 0], [0.5, 1.8, 0.5], mat("#f0d060")),
             part("canopy", "cylinder", [0, 3.7, 0], [6.6, 0.2, 6.6], mat("#e05a7a")),
             part("top", "sphere", [0, 4.0, 0], [5.5, 1.5, 5.5], mat("#f4f0e8"))]
    for i in range(6):
        a = 2 * math.pi * i / 6
        x, z = round(2.2 * math.cos(a), 3), round(2.2 * math.sin(a), 3)
        parts.append(part("rod%d" % i, "cylinder", [x, 1.9, z], [0.06, 1.8, 0.06], mat("#f0d060")))
        parts.append(part("horse%d" % i, "cube", [x, 1.1, z], [0.35, 0.5, 1.0], mat("#ffffff"),
                          rot=[0, -math.degrees(a), 0]))
    return {"name": "prop_carousel", "children": parts}


def pool_rim():
    """Stone edging for the park's 8 x 12 pool, with its water surface."""
    return {"name": "prop_pool_rim", "children": [
        part("water", "cube", [0, 0.01, 0], [8, 0.01, 12], mat("#ffffff", "water", (4, 6))),
        part("rim_n", "cube", [0, 0.06, 6.25], [8.9, 0.12, 0.5], STONE),
        part("rim_s", "cube", [0, 0.06, -6.25], [8.9, 0.12, 0.5], STONE),
        part("rim_e", "cube", [4.25, 0.06, 0], [0.5, 0.12, 12], STONE),
        part("rim_w", "cube", [-4.25, 0.06, 0], [0.5, 0.12, 12], STONE)]}


def main():
    props = [house(), tree(), bench(), fence(), lamp(), flat("prop_path", "path"),
             flat("prop_wood_floor", "wood", tile=(8, 8)),
             flat("prop_lawn", "grass", tile=(12, 12)), stone_lantern(), torii(), hall_roof(),
             blackboard(), lectern(), shop_front(), vending(), ferris_wheel(), carousel(),
             pool_rim()]
    for p in props:
        with open(os.path.join(OUT, p["name"] + ".json"), "w") as f:
            json.dump(p, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
