#!/usr/bin/env python3
"""Writes the house furniture the sample pack shows in the apartment's house slots, and the garden
plant with its herbs.

The curtains are a model (content/models/furniture/pf_curtains.glb): two hanging panels with one
shape key, "open", that gathers each panel to its own side, so the curtain spot opens them by its
weight (0 closed, 100 open). The rest are templates of the engine's primitive meshes
(content/templates/furniture/pf_<name>.json). Every template keeps its meshes on children, so
the display spot places it by its own origin: the floor for furniture, the wall's face for what
hangs on it. Re-run after changing a piece: python3 tools/make_furniture.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_character import Gltf  # noqa: E402
from make_props import METAL, WOOD, DARK_WOOD, mat, part  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
TEMPLATES = os.path.join(ROOT, "content", "templates", "furniture")
MODELS = os.path.join(ROOT, "content", "models", "furniture")

CURTAIN_TOP = 2.2      # units above the floor
CURTAIN_DROP = 2.0     # length of a panel
PANEL_WIDTH = 0.9      # each of the two panels, closed
GATHERED = 0.18        # what is left of a panel's width when it is fully open
COLS, ROWS = 12, 6


def curtain_panel(side, pos, idx, delta):
    """One panel as a grid, both faces, from the middle (x = 0) out to its side."""
    base = len(pos)
    edge = side * PANEL_WIDTH
    for r in range(ROWS + 1):
        y = CURTAIN_TOP - CURTAIN_DROP * r / ROWS
        for c in range(COLS + 1):
            x = side * PANEL_WIDTH * c / COLS
            z = 0.03 * (1 if c % 2 else -1)  # the folds
            pos.append((x, y, z))
            delta.append((edge + (x - edge) * GATHERED - x, 0.0, z * 1.5))
    for r in range(ROWS):
        for c in range(COLS):
            a = base + r * (COLS + 1) + c
            b, d, e = a + 1, a + COLS + 1, a + COLS + 2
            tris = [(a, d, b), (b, d, e)]
            if side < 0:
                tris = [(t[0], t[2], t[1]) for t in tris]
            for t in tris:
                idx += list(t) + [t[0], t[2], t[1]]  # and the back face


def write_curtains():
    pos, idx, delta = [], [], []
    curtain_panel(-1, pos, idx, delta)
    curtain_panel(1, pos, idx, delta)
    normals = [(0.0, 0.0, 1.0)] * len(pos)
    uv = [(0.5 + p[0] / (2 * PANEL_WIDTH), (CURTAIN_TOP - p[1]) / CURTAIN_DROP) for p in pos]
    g = Gltf()
    cloth = g.material("curtain", (0.85, 0.78, 0.62, 1.0))
    prim = {"attributes": {
        "POSITION": g.accessor(pos, "VEC3", target=34962, minmax=True),
        "NORMAL": g.accessor(normals, "VEC3", target=34962),
        "TEXCOORD_0": g.accessor(uv, "VEC2", target=34962),
        "JOINTS_0": g.accessor([(0, 0, 0, 0)] * len(pos), "VEC4", "B", target=34962),
        "WEIGHTS_0": g.accessor([(1.0, 0.0, 0.0, 0.0)] * len(pos), "VEC4", target=34962)},
        "indices": g.accessor(idx, "SCALAR", "H", target=34963), "material": cloth, "mode": 4,
        "targets": [{"POSITION": g.accessor(delta, "VEC3", target=34962, minmax=True)}]}
    g.doc["meshes"].append({"name": "curtains", "primitives": [prim], "weights": [0.0],
                            "extras": {"targetNames": ["open"]}})
    root = g.node("curtain_rail")
    mesh = g.node("curtains", root, mesh=0)
    identity = (1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0)
    g.doc["skins"] = [{"name": "curtains", "joints": [root], "skeleton": root,
                       "inverseBindMatrices": g.accessor([identity], "MAT4")}]
    g.doc["nodes"][mesh]["skin"] = 0
    g.save(os.path.join(MODELS, "pf_curtains.glb"))


def curtains():
    return {"name": "pf_curtains", "model": "models/furniture/pf_curtains", "children": [
        part("rail", "cylinder", [0, CURTAIN_TOP + 0.03, 0], [0.04, 0.95, 0.04], METAL,
             rot=[0, 0, 90]),
        {"name": "trigger_action", "tag": "tag_action", "position": [0, 1.0, 0.35],
         "components": [{"type": "box_collider", "is_trigger": True, "size": [1.6, 1, 0.5]},
                        {"type": "cs_action", "action": "curtains"}]}]}


def bed():
    # Two house cells wide: the slot's spot is its left end, the display moves it half a cell.
    sheet = mat("#f4f2ec")
    return {"name": "pf_bed", "children": [
        part("frame", "cube", [0, 0.2, 0], [2.0, 0.4, 1.0], DARK_WOOD),
        part("mattress", "cube", [0, 0.47, 0], [1.9, 0.14, 0.92], sheet),
        part("pillow", "cube", [-0.75, 0.58, 0], [0.32, 0.1, 0.6], mat("#e8eef8")),
        part("quilt", "cube", [0.25, 0.56, 0], [1.35, 0.06, 0.96], mat("#7090c8")),
        part("headboard", "cube", [-1.0, 0.55, 0], [0.06, 0.7, 1.0], DARK_WOOD)]}


def wall_clock():
    return {"name": "pf_wall_clock", "children": [
        part("face", "cylinder", [0, 0, 0.02], [0.36, 0.02, 0.36], mat("#fafafa"), rot=[90, 0, 0]),
        part("rim", "cylinder", [0, 0, 0.01], [0.4, 0.02, 0.4], mat("#c04040"), rot=[90, 0, 0]),
        part("hand_h", "cube", [0, 0.05, 0.04], [0.02, 0.1, 0.01], METAL),
        part("hand_m", "cube", [0.06, 0, 0.04], [0.14, 0.015, 0.01], METAL)]}


def poster():
    return {"name": "pf_poster", "children": [
        part("sheet", "cube", [0, 0, 0.005], [0.6, 0.85, 0.01], mat("#ffffff")),
        part("print", "cube", [0, 0.05, 0.012], [0.5, 0.55, 0.004], mat("#e07060")),
        part("title", "cube", [0, -0.32, 0.012], [0.44, 0.08, 0.004], mat("#304060"))]}


def quilt():
    return {"name": "pf_quilt", "children": [
        part("quilt", "cube", [0, 0.06, 0], [0.4, 0.12, 0.3], mat("#7090c8")),
        part("fold", "cube", [0, 0.13, -0.05], [0.38, 0.03, 0.12], mat("#f4f2ec"))]}


def photo_stand():
    return {"name": "pf_photo_stand", "children": [
        part("frame", "cube", [0, 0.1, 0], [0.16, 0.2, 0.015], WOOD),
        part("picture", "cube", [0, 0.1, 0.009], [0.13, 0.17, 0.004], mat("#90b8e0"))]}


def herb():
    # The bunch the plant copies for each grown place. It hides inside the pot; its pick-up stays
    # off until a copy is ripe.
    return {"name": "pf_herb", "position": [0, 0.15, 0], "scale": [0.14, 0.14, 0.14], "components": [
        {"type": "mesh_renderer", "mesh": "builtin/sphere", "materials": [mat("#3C8A30")]}],
        "children": [{"template": "templates/rig/pf_item_obtain", "name": "pf_item_obtain",
                      "active": False,
                      "override": [{"path": "", "type": "cs_action", "obtain": "32105"}]}]}


def planter():
    # A pot of herbs: three places over the pot, where a grown bunch becomes the place's child at
    # the place's own size.
    spot = [0.14, 0.14, 0.14]
    return {"name": "pf_planter", "components": [
        {"type": "cs_fruit_spawn", "pf_fruit": "pf_planter/pf_herb",
         "color1": "#B8E088", "color2": "#3C8A30", "spawn0": "pf_planter/spawn0",
         "spawn1": "pf_planter/spawn1", "spawn2": "pf_planter/spawn2"}],
        "children": [
        part("pot", "cylinder", [0, 0.18, 0], [0.42, 0.18, 0.42], mat("#b0603c")),
        part("soil", "cylinder", [0, 0.36, 0], [0.38, 0.01, 0.38], mat("#4a3424")),
        part("stem", "cylinder", [0, 0.7, 0], [0.04, 0.34, 0.04], mat("#4a8a3a")),
        part("leaves", "sphere", [0, 0.95, 0], [0.55, 0.4, 0.55], mat("#4f9a3c")),
        {"name": "spawn0", "position": [-0.22, 0.8, 0.2], "scale": spot},
        {"name": "spawn1", "position": [0.24, 0.9, 0.12], "scale": spot},
        {"name": "spawn2", "position": [0.0, 1.08, -0.22], "scale": spot},
        herb()]}


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    write_curtains()
    for doc in [curtains(), bed(), wall_clock(), poster(), quilt(), photo_stand(), planter()]:
        with open(os.path.join(TEMPLATES, doc["name"] + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
