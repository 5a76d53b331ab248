#!/usr/bin/env python3
"""Writes the scene props of the sample town as templates built from the engine's primitive
meshes, textured with content/textures/gen (tools/make_textures.py), and the creatures (box
cats, their fireball, walking squirrels, the battle's prize) with their animator controllers.

Writes content/templates/props/prop_<name>.json (among them the park's rides: the coaster, the
bicycle, the water slide and the playground), content/templates/creatures/<name>.json,
content/anim/box_cat.json, content/anim/squirrel.json and the coaster's clips
content/anim/clips/coaster_cart5.json and coaster_idle.json, and the hand models of the
closed book, the water gun, the broom, the watering can and a whole watermelon
(content/holds/). Solid parts carry a box collider and block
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


def trigger(name, pos, size, components=(), tag="tag_bench", rot=None, children=None):
    o = {"name": name, "tag": tag, "position": pos}
    if rot:
        o["rotation"] = rot
    o["components"] = [{"type": "box_collider", "is_trigger": True, "size": size}] + list(components)
    if children:
        o["children"] = children
    return o


# The coaster's circuit, as (seconds, position) of the train's root from the station: the lift
# hill climbs between the lift events, the run comes home by 64 s and the train then waits.
COASTER_TRACK = [(0, (0, 0, 0)), (3, (4, 0, 0)), (20, (14, 7, 0)), (24, (18, 5, 4)),
                 (28, (18, 2, 10)), (33, (10, 3, 14)), (38, (0, 1.5, 14)), (44, (-8, 4, 12)),
                 (50, (-10, 2, 6)), (56, (-8, 0.6, 1)), (60, (-4, 0, 0)), (64, (0, 0, 0)),
                 (70, (0, 0, 0))]
LIFT_ON, LIFT_OFF = 3.0, 20.0


def coaster_clips():
    """The train's "cart5" run (70 s, with the lift events) and its "Idle" wait at the station."""
    pos, rot = [], []
    yaw = 90.0
    for i, (t, p) in enumerate(COASTER_TRACK):
        nxt = COASTER_TRACK[i + 1][1] if i + 1 < len(COASTER_TRACK) else p
        dx, dz = nxt[0] - p[0], nxt[2] - p[2]
        if dx or dz:
            target = math.degrees(math.atan2(dx, dz))
            # Unwrapped, so each key turns the short way from the one before.
            yaw += (target - yaw + 180.0) % 360.0 - 180.0
        pos.append([t, p[0], p[1], p[2]])
        rot.append([t, 0, round(yaw, 2), 0])
    cart5 = {"name": "cart5", "length": 70.0, "loop": False,
             "tracks": {"": {"position": pos, "rotation": rot}},
             "events": [{"time": LIFT_ON, "function": "EnableLift"},
                        {"time": LIFT_OFF, "function": "DisableLift"}]}
    idle = {"name": "Idle", "length": 1.0, "loop": True,
            "tracks": {"": {"position": [[0, 0, 0, 0], [1, 0, 0, 0]],
                            "rotation": [[0, 0, 90, 0], [1, 0, 90, 0]]}}}
    return {"coaster_cart5": cart5, "coaster_idle": idle}


# The seat menu that starts the ride once the rider is seated.
COASTER_MENU = {"name": "trigger_menu", "position": [0, 0.7, 0.6], "scale": [0.2, 0.2, 0.2], "components": [
    {"type": "mesh_renderer", "mesh": "builtin/cube", "materials": [{"properties": {"_Color": "#f0c040"}}]},
    {"type": "box_collider", "is_trigger": True}, {"type": "cs_trigger_menu", "action": "rc"}]}


def coaster():
    """The roller coaster: a two-seat train on a circuit of posts and rails round its station,
    and the ride-end trigger where the run comes home."""
    red, rail = mat("#d84040"), mat("#e8e8f0")
    parts = [part("station", "cube", [0, 0.05, -1.6], [3, 0.1, 1.4], WOOD)]
    for i, (_, p) in enumerate(COASTER_TRACK[:-2]):
        q = COASTER_TRACK[i + 1][1]
        if p[1] > 0.3:
            parts.append(part("post%d" % i, "cylinder", [p[0], p[1] / 2, p[2]], [0.2, p[1] / 2, 0.2], METAL))
        mid = [(p[k] + q[k]) / 2 for k in range(3)]
        d = [q[k] - p[k] for k in range(3)]
        flat = math.hypot(d[0], d[2])
        length = math.sqrt(flat * flat + d[1] * d[1])
        if length < 0.01:
            continue
        yaw = math.degrees(math.atan2(d[0], d[2]))
        pitch = -math.degrees(math.atan2(d[1], flat))
        parts.append(part("rail%d" % i, "cube", [round(mid[0], 3), round(mid[1] - 0.05, 3), round(mid[2], 3)],
                          [1.0, 0.08, round(length, 3)], rail, rot=[round(pitch, 2), round(yaw, 2), 0]))
    train = {"name": "obj_coaster", "layer": 14, "rotation": [0, 90, 0], "components": [
        {"type": "rigidbody", "mass": 200, "is_kinematic": True, "use_gravity": False},
        {"type": "box_collider", "center": [0, 0.4, 0], "size": [1.1, 0.5, 1.8]},
        {"type": "animation", "clip": "anim/clips/coaster_idle",
         "clips": ["anim/clips/coaster_cart5", "anim/clips/coaster_idle"]},
        {"type": "cs_cart", "a_sources": ["prop_coaster/obj_coaster/sfx_roll"],
         "min_pitch": [0.8], "min_volume": [0.05], "pitch_per_velocity": [0.05],
         "lift_sound": "prop_coaster/obj_coaster/sfx_lift"}],
        "children": [
            {"name": "sfx_roll", "components": [{"type": "audio_source", "clip": "audio/sfx_roll", "loop": True}]},
            {"name": "sfx_lift", "components": [{"type": "audio_source", "clip": "audio/sfx_knock", "loop": True}]},
            {"name": "obj_cart", "children": [
                part("car", "cube", [0, 0.35, 0], [1.1, 0.4, 1.8], red),
                part("nose", "cube", [0, 0.5, 0.8], [1.1, 0.5, 0.2], red),
                part("back", "cube", [0, 0.7, -0.8], [1.1, 0.6, 0.15], red),
                {"name": "obj_lever", "position": [0.45, 0.6, 0.5],
                 "components": [{"type": "audio_source", "clip": "audio/sfx_click"}],
                 "children": [part("handle", "cube", [0, 0.15, 0], [0.05, 0.3, 0.05], METAL)]},
                trigger("trigger_rc", [0, 0.6, -0.2], [0.9, 0.2, 0.9],
                        children=[{"name": "trigger_cspot", "position": [0.3, 0, 0]},
                                  COASTER_MENU])]}]}
    parts.append(train)
    parts.append(trigger("obj_rc_finish", [-4, 0.8, 0], [2, 1.6, 2], [{"type": "cs_wslide"}], tag="Untagged"))
    return {"name": "prop_coaster", "children": parts}


def bicycle():
    """A bicycle on four wheel colliders (two at each hub), its crank, pedal bones and saddle."""
    frame, tyre = mat("#3070c0"), mat("#303030")
    root = "prop_bicycle/"
    wheels = []
    for i, (z, x) in enumerate([(0.55, 0.0), (0.55, 0.0), (-0.55, 0.08), (-0.55, -0.08)]):
        wheels.append({"name": "wc%d" % i, "position": [x, 0.35, z],
                       "components": [{"type": "wheel_collider", "radius": 0.33,
                                       "suspension_distance": 0.05}]})
    return {"name": "prop_bicycle", "layer": 9, "components": [
        {"type": "rigidbody", "mass": 20, "angular_drag": 2},
        {"type": "box_collider", "center": [0, 0.6, 0], "size": [0.3, 0.4, 1.3]},
        {"type": "cs_bicycle",
         "wheelColliders": [root + "wc%d" % i for i in range(4)],
         "wheelMeshes": [root + "wheel_f", root + "wheel_f/spokes", root + "wheel_r", root + "wheel_r/spokes"],
         "pedal_axis": root + "crank", "pedal_left": root + "crank/pedal_l",
         "pedal_right": root + "crank/pedal_r", "pedal_bone_left": root + "rig/bone_pedal_l",
         "pedal_bone_right": root + "rig/bone_pedal_r", "steeringWheelMesh": root + "handlebar",
         "rig_bicycle": root + "rig", "seat": root + "frame/saddle", "centerOfMass": root + "com",
         "audio_src": root + "sfx_roll"}],
        "children": wheels + [
            dict(part("wheel_f", "cylinder", [0, 0.35, 0.55], [0.66, 0.03, 0.66], tyre, rot=[0, 0, 90]),
                 children=[part("spokes", "cube", [0, 0, 0], [0.9, 1.2, 0.06], METAL)]),
            dict(part("wheel_r", "cylinder", [0, 0.35, -0.55], [0.66, 0.03, 0.66], tyre, rot=[0, 0, 90]),
                 children=[part("spokes", "cube", [0, 0, 0], [0.9, 1.2, 0.06], METAL)]),
            {"name": "frame", "children": [
                part("tube", "cube", [0, 0.6, 0], [0.06, 0.06, 1.0], frame, rot=[-10, 0, 0]),
                part("fork", "cube", [0, 0.6, 0.5], [0.06, 0.5, 0.06], frame, rot=[-15, 0, 0]),
                {"name": "saddle", "children": [part("pad", "cube", [0, 0.9, -0.3], [0.18, 0.06, 0.28], tyre)]},
                trigger("trigger_bicycle", [0, 0.95, -0.3], [0.4, 0.6, 0.5])]},
            {"name": "handlebar", "position": [0, 0.95, 0.45], "children": [
                part("bar", "cube", [0, 0, 0], [0.55, 0.04, 0.04], METAL)]},
            {"name": "crank", "position": [0, 0.35, 0], "children": [
                {"name": "pedal_l", "position": [0.12, 0.15, 0]},
                {"name": "pedal_r", "position": [-0.12, -0.15, 0]}]},
            {"name": "rig", "children": [
                {"name": "bone_pedal_l", "position": [0.12, 0.5, 0]},
                {"name": "bone_pedal_r", "position": [-0.12, 0.2, 0]}]},
            {"name": "com", "position": [0, 0.3, 0]},
            {"name": "sfx_roll", "components": [{"type": "audio_source", "clip": "audio/sfx_bicycle_roll",
                                                  "loop": True}]}]}


def water_slide():
    """A deck reached by a ramp, with a slide from its edge down into the water (-z): the float
    is set on "trigger_wslide" and the ride ends in the trigger at the foot."""
    blue = mat("#40a0e0")
    solid_walk = [{"type": "box_collider"}, {"type": "nav_surface", "shape": "box"}]
    deck = part("deck", "cube", [0, 0.8, 0], [3, 1.6, 3], WOOD)
    deck["components"] += solid_walk
    ramp = part("ramp", "cube", [-3.75, 0.75, 0], [4.8, 0.2, 1.6], WOOD, rot=[0, 0, 19.6])
    ramp["components"] += solid_walk
    slide = part("slide", "cube", [0, 0.75, -3.25], [1.2, 0.1, 3.9], blue, rot=[-25.9, 0, 0])
    slide["components"] += [{"type": "box_collider", "friction": 0}]
    return {"name": "prop_water_slide", "children": [
        deck, ramp, slide,
        {"name": "trigger_wslide", "position": [0, 1.75, -1.6],
         "components": [{"type": "box_collider", "is_trigger": True, "size": [0.8, 0.3, 0.8]}]},
        trigger("trigger_wslide_spot", [0, 2.1, -0.8], [1, 1, 1],
                [{"type": "cs_action", "action": "wslide"}], tag="tag_action"),
        trigger("obj_wslide_end", [0, 0, -5.5], [2, 1.6, 2], [{"type": "cs_wslide"}], tag="Untagged")]}


def playground():
    """A swing pair, a seesaw and a rocking horse. The moving parts turn about x only."""
    wood, red = mat("#a07040"), mat("#d85050")
    frozen = 2 | 4 | 8 | 32 | 64

    def board_body(name, pos, seat_name, seat_pos, look):
        return {"name": name, "position": pos, "components": [
            {"type": "rigidbody", "mass": 5, "use_gravity": False, "angular_drag": 1, "constraints": frozen},
            {"type": "box_collider", "size": [0.6, 0.06, 0.3]}],
            "children": [look, trigger(seat_name, seat_pos, [0.5, 0.1, 0.3])]}

    swing_set = {"name": "obj_swing", "position": [0, 0, 0], "children": [
        part("beam", "cube", [0, 2.2, 0], [2.6, 0.1, 0.1], METAL),
        part("leg_l", "cube", [-1.3, 1.1, 0], [0.1, 2.2, 0.1], METAL, solid=True),
        part("leg_r", "cube", [1.3, 1.1, 0], [0.1, 2.2, 0.1], METAL, solid=True)]}
    for name, x in (("anchor", -0.6), ("anchor1", 0.6)):
        swing_set["children"].append({"name": name, "position": [x, 0, 0], "children": [
            board_body("obj_buranko1", [0, 0.45, 0], "trigger_swing", [0, 0.05, 0],
                       part("board", "cube", [0, 0, 0], [0.6, 0.05, 0.3], wood))]})
    seesaw = {"name": "obj_seesaw", "position": [4, 0, 0], "children": [
        part("pivot", "cube", [0, 0.2, 0], [0.3, 0.4, 0.3], METAL, solid=True),
        {"name": "obj_saw_board", "position": [0, 0.45, 0], "components": [
            {"type": "rigidbody", "mass": 10, "use_gravity": False, "angular_drag": 1, "constraints": frozen},
            {"type": "box_collider", "size": [0.3, 0.08, 3]}],
         "children": [part("board", "cube", [0, 0, 0], [0.3, 0.08, 3], wood),
                      {"name": "anchor", "position": [0, 0, -1.3],
                       "children": [trigger("trigger_saw", [0, 0.1, 0], [0.3, 0.1, 0.3])]},
                      {"name": "anchor1", "position": [0, 0, 1.3], "rotation": [0, 180, 0],
                       "children": [trigger("trigger_saw", [0, 0.1, 0], [0.3, 0.1, 0.3])]}]}]}
    rocking = {"name": "obj_rocking_horse", "position": [8, 0, 0], "children": [
        {"name": "obj_rhorse", "components": [
            {"type": "rigidbody", "mass": 8, "use_gravity": False, "angular_drag": 1, "constraints": frozen},
            {"type": "box_collider", "center": [0, 0.4, 0], "size": [0.3, 0.5, 0.9]}],
         "children": [part("body", "cube", [0, 0.45, 0], [0.3, 0.3, 0.8], red),
                      part("head", "cube", [0, 0.75, 0.4], [0.2, 0.35, 0.2], red),
                      part("rocker", "cube", [0, 0.05, 0], [0.35, 0.1, 1.0], wood),
                      trigger("trigger_rhorse", [0, 0.65, -0.05], [0.3, 0.1, 0.4])]}]}
    return {"name": "prop_playground", "children": [swing_set, seesaw, rocking]}


def kiddie_train():
    """A little train car on the lawn that sways, with hand grips swinging inside."""
    car = mat("#40a060")
    grips = [{"name": "obj_grip%d" % i, "position": [x, 1.6, 0], "components": [{"type": "cs_grip"}],
              "children": [part("ring", "cube", [0, -0.15, 0], [0.04, 0.3, 0.12], METAL)]}
             for i, x in enumerate((-0.6, 0, 0.6))]
    return {"name": "prop_kiddie_train", "children": [
        part("rails", "cube", [0, 0.02, 0], [4, 0.04, 1.2], METAL),
        {"name": "obj_car", "components": [{"type": "cs_train_shake"}], "children": [
            part("floor", "cube", [0, 0.3, 0], [2.4, 0.2, 1.2], car, solid=True),
            part("roof", "cube", [0, 1.9, 0], [2.4, 0.1, 1.2], car),
            part("post_l", "cube", [-1.15, 1.1, 0], [0.08, 1.6, 0.08], car),
            part("post_r", "cube", [1.15, 1.1, 0], [0.08, 1.6, 0.08], car)] + grips}]}


def turntable():
    """A turning sign at the fair's gate."""
    return {"name": "prop_turntable", "children": [
        part("stand", "cylinder", [0, 0.5, 0], [0.15, 0.5, 0.15], METAL, solid=True),
        {"name": "obj_turn", "position": [0, 1.0, 0], "components": [{"type": "cs_base", "rot_speed": 1}],
         "children": [part("sign", "cube", [0, 0.4, 0], [1.2, 0.8, 0.06], mat("#f0c040"))]}]}


def clip(name, length, tracks):
    """An inline clip: tracks map a bone path to Euler keys [t, x, y, z] in degrees."""
    return {"name": name, "length": length, "loop": True,
            "tracks": {bone: {"rotation": keys} for bone, keys in tracks.items()}}


def swing(amount, axis, length, steps=8, phase=0.0):
    keys = []
    for i in range(steps + 1):
        t = length * i / steps
        v = round(amount * math.sin(2 * math.pi * (i / steps + phase)), 3)
        keys.append([round(t, 4)] + [v if a == axis else 0 for a in "xyz"])
    return keys


def box_cat_controller():
    body = "cat_rig/body"
    idle = clip("cat_rig|Idle", 2.0, {body: swing(2, "z", 2.0)})
    walk = clip("cat_rig|Walk", 0.6, {body: swing(8, "z", 0.6), body + "/tail": swing(20, "y", 0.6)})
    attack = clip("cat_rig|Attack", 0.5, {body: [[0, 0, 0, 0], [0.2, 18, 0, 0], [0.5, 0, 0, 0]]})
    attack["loop"] = False
    return {"parameters": {"idle_walk": "trigger", "walk_idle": "trigger"},
            "layers": [{"name": "body", "default": "cat_rig|Idle", "states": [
                {"name": "cat_rig|Idle", "tag": "tag_idle", "clip": idle},
                {"name": "cat_rig|Walk", "tag": "tag_walk", "clip": walk},
                {"name": "cat_rig|Attack", "clip": attack}],
                "transitions": [
                    {"from": "cat_rig|Idle", "to": "cat_rig|Walk", "duration": 0.1,
                     "conditions": [{"parameter": "idle_walk", "mode": "if"}]},
                    {"from": "cat_rig|Walk", "to": "cat_rig|Idle", "duration": 0.1,
                     "conditions": [{"parameter": "walk_idle", "mode": "if"}]},
                    {"from": "cat_rig|Attack", "to": "cat_rig|Idle", "exit_time": 1.0,
                     "duration": 0.1}]}]}


SQ_TAIL = ["rig_sq/bone_sq/bone_tail", "rig_sq/bone_sq/bone_tail/bone_tail.001",
           "rig_sq/bone_sq/bone_tail/bone_tail.001/bone_tail.002"]


def squirrel_controller():
    hop = "rig_sq/bone_sq"
    tail = clip("Rig|Tail", 1.0, {b: swing(6 + 4 * i, "x", 1.0) for i, b in enumerate(SQ_TAIL)})
    walk = clip("Rig|Walk", 0.4, {hop: swing(10, "x", 0.4)})
    idle = clip("Rig|Idle", 2.0, {hop: swing(2, "x", 2.0)})
    return {"parameters": {"sqtail_speed": {"type": "float", "default": 0.5}},
            "layers": [
                {"name": "body", "default": "Rig|Idle",
                 "states": [{"name": "Rig|Idle", "clip": idle}, {"name": "Rig|Walk", "clip": walk}]},
                {"name": "tail", "default": "Rig|Tail",
                 "states": [{"name": "Rig|Tail", "clip": tail, "speed_parameter": "sqtail_speed"}]}]}


def box_cat(name, box_colour, hp, hat):
    box = mat(box_colour)
    fur = mat("#f2e6d8")
    dark = mat("#302828")
    head = [part("face", "sphere", [0, 0, 0], [0.42, 0.36, 0.36], fur),
            part("ear_l", "cube", [-0.13, 0.17, 0], [0.09, 0.12, 0.05], fur, rot=[0, 0, 20]),
            part("ear_r", "cube", [0.13, 0.17, 0], [0.09, 0.12, 0.05], fur, rot=[0, 0, -20]),
            part("eye_l", "sphere", [-0.08, 0.02, 0.16], [0.05, 0.07, 0.03], dark),
            part("eye_r", "sphere", [0.08, 0.02, 0.16], [0.05, 0.07, 0.03], dark)]
    children = [{"name": "head", "position": [0, 0.55, 0.02], "children": head},
                part("tail", "cylinder", [0, 0.35, -0.36], [0.06, 0.18, 0.06], fur, rot=[-30, 0, 0])]
    if hat:
        children.append(part("hat", "cylinder", [0, 0.8, 0.02], [0.24, 0.08, 0.24], mat("#c03040")))
    # The body is the cat's skinned mesh: hiding it hides every part below it.
    body = {"name": "body", "position": [0, 0.3, 0],
            "components": [{"type": "skinned_mesh_renderer"}],
            "children": [part("box", "cube", [0, 0, 0], [0.6, 0.6, 0.6], box)] + children}
    cat = {"name": name, "layer": 18,
           "components": [
               {"type": "nav_agent", "radius": 0.35, "height": 0.9, "speed": 2.0},
               {"type": "rigidbody", "is_kinematic": True, "use_gravity": False},
               {"type": "box_collider", "size": [0.7, 0.9, 0.7], "center": [0, 0.45, 0]},
               {"type": "audio_source", "clip": "audio/sfx_impact", "play_on_awake": False,
                "spatial_blend": 1},
               {"type": "animator", "controller": "anim/box_cat"},
               {"type": "cs_box_cat", "hp": hp, "pf_fireball": "templates/creatures/pf_fireball"}],
           "children": [{"name": "cat_rig", "children": [body]},
                        {"name": "ps_hit", "position": [0, 0.5, 0], "components": [
                            {"type": "particle_system", "play_on_awake": False, "looping": False,
                             "duration": 0.3, "rate_over_time": 60, "start_lifetime": 0.5,
                             "start_speed": 2, "start_size": 0.08, "start_colour": "#80c8ff"}]}]}
    if hat:
        cat["override"] = [{"path": "", "type": "cs_box_cat",
                            "obj_hat": name + "/cat_rig/body/hat"}]
    return cat


def fireball():
    return {"name": "pf_fireball",
            "components": [{"type": "rigidbody", "is_kinematic": True, "use_gravity": False},
                           {"type": "sphere_collider", "radius": 0.25, "is_trigger": True},
                           {"type": "cs_destroy", "delay": 6}],
            "children": [
                part("core", "sphere", [0, 0, 0], [0.35, 0.35, 0.35], mat("#ff7020")),
                {"name": "flame", "components": [
                    {"type": "particle_system", "rate_over_time": 40, "start_lifetime": 0.3,
                     "start_speed": 0.3, "start_size": 0.15, "start_colour": "#ffb040"}]},
                {"name": "ps_expl", "active": False, "components": [
                    {"type": "particle_system", "looping": False, "duration": 0.3,
                     "rate_over_time": 120, "start_lifetime": 0.6, "start_speed": 3,
                     "start_size": 0.2, "start_colour": "#ff6010"},
                    {"type": "cs_destroy", "delay": 2}]}]}


def squirrel(name, fur_colour, item):
    fur = mat(fur_colour)
    head = {"name": "head", "position": [0, 0.2, 0.1], "scale": [0.14, 0.13, 0.14],
            "components": [{"type": "mesh_renderer", "mesh": "builtin/sphere",
                            "materials": [{"properties": {
                                "_Color": fur_colour, "_MainTex2": "textures/creatures/sq_eyes"}}]}]}
    bones, parent = [], None
    for i, bone in enumerate(["bone_tail", "bone_tail.001", "bone_tail.002"]):
        b = {"name": bone, "position": [0, 0.07, -0.04] if i == 0 else [0, 0.08, -0.01],
             "children": [part("puff", "sphere", [0, 0.04, 0], [0.09, 0.11, 0.08], fur)]}
        if parent is None:
            bones.append(b)
        else:
            parent["children"].append(b)
        parent = b
    rig = {"name": "rig_sq", "children": [{"name": "bone_sq", "position": [0, 0.04, -0.06],
                                           "children": bones}]}
    return {"name": name,
            "components": [
                {"type": "nav_agent", "radius": 0.15, "height": 0.3, "speed": 0.7},
                {"type": "rigidbody", "is_kinematic": True, "use_gravity": False, "mass": 1},
                {"type": "sphere_collider", "radius": 0.15, "center": [0, 0.15, 0]},
                {"type": "audio_source", "clip": "audio/sfx_sq", "play_on_awake": False,
                 "spatial_blend": 1},
                {"type": "animator", "controller": "anim/squirrel"},
                {"type": "cs_sq", "sq_eyes": "textures/creatures/sq_eyes",
                 "sq_blink": "textures/creatures/sq_blink"}],
            "children": [head, part("body", "sphere", [0, 0.1, -0.02], [0.16, 0.15, 0.22], fur),
                         rig,
                         {"name": "trigger_obtain", "tag": "tag_action360", "position": [0, 0.15, 0],
                          "components": [{"type": "sphere_collider", "radius": 0.35, "is_trigger": True},
                                         {"type": "cs_action", "action": "obtain", "obtain": item}]}]}


def prize():
    return {"name": "pf_prize", "layer": 9,
            "components": [{"type": "rigidbody", "mass": 0.5},
                           {"type": "box_collider", "size": [0.3, 0.3, 0.3]}],
            "children": [
                part("capsule", "sphere", [0, 0, 0], [0.3, 0.3, 0.3], mat("#f0c030")),
                {"name": "pf_item_obtain", "tag": "tag_action360", "components": [
                    {"type": "sphere_collider", "radius": 0.4, "is_trigger": True},
                    {"type": "cs_action", "action": "obtain", "obtain": "92000"}]}]}


def write_creatures():
    out = os.path.join(ROOT, "content", "templates", "creatures")
    os.makedirs(out, exist_ok=True)
    for doc in [box_cat("pf_cat", "#b08850", 3, False), box_cat("pf_cat1", "#e0c040", 5, True),
                fireball(), squirrel("pf_sq_walk", "#a0602c", "91001"),
                squirrel("pf_sq_walkb", "#c03818", "91003"), prize()]:
        with open(os.path.join(out, doc["name"] + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
    for name, doc in (("box_cat", box_cat_controller()), ("squirrel", squirrel_controller())):
        with open(os.path.join(ROOT, "content", "anim", name + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


# Hand-held models: the object's own scale is 100, so its parts are sized in hundredths of a
# unit, as the hold poses expect.
def held(name, parts):
    return {"name": name, "scale": [100.0, 100.0, 100.0], "children": parts}


def emitter(name, pos, colour, size, speed, gravity=0.0, rate=0, duration=5.0, children=None):
    o = {"name": name, "position": pos, "components": [{
        "type": "particle_system", "play_on_awake": False, "looping": rate == 0,
        "duration": duration, "rate_over_time": rate, "start_lifetime": 0.6,
        "start_speed": speed, "start_size": size, "start_colour": colour,
        "gravity_modifier": gravity, "shape": "cone", "shape_angle": 8}]}
    if children:
        o["children"] = children
    return o


# The water gun and the watering can share their emitters: "gun/shoot" sprays and holds the water
# ball that each shot clones (it needs a body and a solid collider), "gun/charge" drips while the
# tank fills. Their forward axis is the way the water goes. The gun's stroke is fifteen times the
# can's, so its ball weighs 7.5 times as much: a shot flies about 20 units a second, not 150
# straight through a portal's volume, and still carries from the hand to a cat 10 units off (as
# far as a cat stands to throw) before it falls. The push it gives is the stroke whatever the mass.
def gun(muzzle, ball_mass=1):
    ball = part("obj_ball", "sphere", [0, 0, 0], [0.0006, 0.0006, 0.0006], mat("#a0d8ff"))
    ball["active"] = False
    ball["components"] += [{"type": "sphere_collider"},
                           {"type": "rigidbody", "mass": ball_mass, "use_gravity": True}]
    return {"name": "gun", "children": [
        emitter("shoot", muzzle, "#a8dcff", 0.04, 3.0, gravity=1.0, children=[ball]),
        emitter("charge", [0, 0, 0], "#c8ecff", 0.02, 0.3, gravity=0.5)]}


def book():
    return held("obj_book", [
        part("cover", "cube", [0, 0, 0], [0.0015, 0.0021, 0.0003], mat("#3a5a8a")),
        part("pages", "cube", [0.00002, 0, 0], [0.0014, 0.002, 0.00032], mat("#f4f0e4")),
    ])


# The hold pose points the hand about 19 degrees up, so the whole water gun sits tipped down
# by as much in its hand frame: at the neutral aim its barrel, and the shot, point level.
WGUN_TIP = 19  # degrees about the hand frame's x axis


def tipped(parts, pitch):
    c, s = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    for p in parts:
        x, y, z = p.get("position", [0, 0, 0])
        p["position"] = [x, round(y * c - z * s, 8), round(y * s + z * c, 8)]
        rx, ry, rz = p.get("rotation", [0, 0, 0])
        assert ry == 0 and rz == 0, "only a turn about x composes by adding"
        p["rotation"] = [rx + pitch, 0, 0]
    return parts


def water_gun():
    body = mat("#30a0e0")
    return held("pf_wgun", tipped([
        part("body", "cube", [0, 0.0002, 0], [0.0005, 0.0007, 0.0022], body),
        part("grip", "cube", [0, -0.0006, -0.0006], [0.0004, 0.0012, 0.0005], mat("#f0c030"),
             rot=[-15, 0, 0]),
        part("barrel", "cylinder", [0, 0.0003, 0.0014], [0.00015, 0.0006, 0.00015], body,
             rot=[90, 0, 0]),
        part("tank", "sphere", [0, 0.0008, -0.0003], [0.0008, 0.0007, 0.0009], mat("#e04040")),
        gun([0, 0.0003, 0.002], ball_mass=7.5),
    ], WGUN_TIP))


def broom():
    return held("pf_broom", [
        part("handle", "cylinder", [0, 0, 0], [0.00025, 0.006, 0.00025], WOOD),
        part("head", "cube", [0, -0.0065, 0], [0.0025, 0.001, 0.0006], mat("#c8a050")),
        part("bristles", "cube", [0, -0.0078, 0], [0.0032, 0.0016, 0.0004], mat("#d8b868")),
        emitter("ps_dust", [0, -0.0085, 0], "#c8b898", 0.08, 0.6, gravity=-0.05, rate=40,
                duration=0.4),
    ])


def watering_can():
    tin = mat("#58a060")
    return held("pf_wcan", [
        part("can", "cylinder", [0, 0, 0], [0.0018, 0.0011, 0.0018], tin),
        part("spout", "cylinder", [0, 0.0004, 0.0018], [0.00018, 0.001, 0.00018], tin,
             rot=[55, 0, 0]),
        part("rose", "cylinder", [0, 0.0011, 0.0026], [0.0004, 0.0001, 0.0004], METAL,
             rot=[55, 0, 0]),
        part("handle", "cube", [0, 0.0013, -0.0004], [0.00025, 0.0003, 0.0016], tin),
        gun([0, 0.0012, 0.0027]),
    ])


def watermelon():
    # Too big for a shelf or the table: the display spots show it as the box.
    return held("obj_watermelon", [
        part("rind", "sphere", [0, 0, 0], [0.0035, 0.0032, 0.0035], mat("#3c9a40")),
        part("stalk", "cylinder", [0, 0.0017, 0], [0.0002, 0.0002, 0.0002], mat("#6a5a30")),
    ])


def write_holds():
    out = os.path.join(ROOT, "content", "holds")
    for doc in [book(), water_gun(), broom(), watering_can(), watermelon()]:
        with open(os.path.join(out, doc["name"] + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def main():
    props = [house(), tree(), bench(), fence(), lamp(), flat("prop_path", "path"),
             flat("prop_wood_floor", "wood", tile=(8, 8)),
             flat("prop_lawn", "grass", tile=(12, 12)), stone_lantern(), torii(), hall_roof(),
             blackboard(), lectern(), shop_front(), vending(), ferris_wheel(), carousel(),
             pool_rim(), coaster(), bicycle(), water_slide(), playground(), kiddie_train(),
             turntable()]
    for p in props:
        with open(os.path.join(OUT, p["name"] + ".json"), "w") as f:
            json.dump(p, f, indent=1)
            f.write("\n")
    write_creatures()
    write_holds()
    for name, doc in coaster_clips().items():
        with open(os.path.join(ROOT, "content", "anim", "clips", name + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
