#!/usr/bin/python3
"""Makes the interface pictures of the sample pack from the Font Awesome icon font.

Writes, under content/:
  sprites/gui/*, sprites/ico/*   the icons the interface and the 3D alerts name
  sprites/map/*                  the travel map's sheet, places and markers
  sprites/create/*               the creation screen's option pictures
  item/i<uid>.png                a picture for every item of the item documents that has no
                                 rendered picture yet (tools/render_pictures writes those)
  hair/hair_<style>.png          likewise for the hair styles

Needs the Debian packages python3-pil and fonts-font-awesome (and pngquant to keep the files
small); the build needs none of them, the output is committed. Re-run after adding items:
    /usr/bin/python3 tools/make_icons.py   (the system Python, where python3-pil lives)
"""
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
CONTENT = os.path.join(ROOT, "content")
FA_TTF = "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"
FA_CSS = "/usr/share/fonts-font-awesome/css/font-awesome.css"
TEXT_TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SS = 4  # drawn at four times the size, then scaled down: smooth edges


def glyphs():
    css = open(FA_CSS, encoding="utf-8").read()
    out = {}
    for names, code in re.findall(r"((?:\.fa-[a-z0-9-]+:before,?\s*)+)\{\s*content:\s*\"\\(f[0-9a-f]+)\"", css):
        for n in re.findall(r"\.fa-([a-z0-9-]+):before", names):
            out[n] = chr(int(code, 16))
    return out


GLYPH = glyphs()


def rgba(hexcode, a=255):
    h = hexcode.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def glyph(draw, name, centre, size, fill):
    font = ImageFont.truetype(FA_TTF, int(size))
    ch = GLYPH[name]
    box = draw.textbbox((0, 0), ch, font=font)
    w, h = box[2] - box[0], box[3] - box[1]
    draw.text((centre[0] - w / 2 - box[0], centre[1] - h / 2 - box[1]), ch, font=font, fill=fill)


def canvas(w, h):
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def save(img, rel, w, h):
    path = os.path.join(CONTENT, rel + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.resize((w, h), Image.LANCZOS).save(path, optimize=True)
    if subprocess.call(["which", "pngquant"], stdout=subprocess.DEVNULL) == 0:
        subprocess.call(["pngquant", "--force", "--skip-if-larger", "--quality", "60-95",
                         "--output", path, path])


def disc_icon(rel, name, colour, size=128, glyph_colour="#ffffff", ring=True):
    """A round badge: a coloured disc, a lighter ring and the white glyph."""
    img, d = canvas(size, size)
    s = size * SS
    pad = s * 0.04
    d.ellipse([pad, pad + s * 0.03, s - pad, s - pad + s * 0.03], fill=(0, 0, 0, 70))
    d.ellipse([pad, pad, s - pad, s - pad], fill=rgba(colour))
    if ring:
        d.ellipse([pad, pad, s - pad, s - pad], outline=(255, 255, 255, 200), width=int(s * 0.04))
    glyph(d, name, (s / 2, s / 2), s * 0.5, rgba(glyph_colour))
    save(img, rel, size, size)


def plain_icon(rel, name, colour, size=64):
    img, d = canvas(size, size)
    s = size * SS
    glyph(d, name, (s / 2 + s * 0.03, s / 2 + s * 0.03), s * 0.8, (0, 0, 0, 90))
    glyph(d, name, (s / 2, s / 2), s * 0.8, rgba(colour))
    save(img, rel, size, size)


def rounded_panel(rel, w, h, fill, outline, radius):
    img, d = canvas(w, h)
    r = radius * SS
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], r, fill=rgba(*fill))
    d.rounded_rectangle([SS * 2, SS * 2, w * SS - 1 - SS * 2, h * SS - 1 - SS * 2], r,
                        outline=rgba(*outline), width=SS * 3)
    save(img, rel, w, h)


# The interface's own icons: the field or image that shows them, what they mean, the glyph.
GUI_ICONS = [
    ("sprites/gui/rand", "random", "#e0902c"),       # top-left: dress up at random
    ("sprites/gui/close", "times", "#c04848"),       # top-left: close the open panel
    ("sprites/gui/action", "hand-pointer-o", "#3c8ad0"),  # the action button
    ("sprites/gui/heart", "heart", "#e0507c"),       # the action button at the companion
    ("sprites/gui/cn_run", "bolt", "#e0902c"),       # on-screen toggle: running
    ("sprites/gui/cn_walk", "male", "#3c8ad0"),      # on-screen toggle: walking
    ("sprites/gui/cog", "cog", "#607080"),           # settings
    ("sprites/gui/phone", "mobile", "#3c8ad0"),
    ("sprites/gui/drop", "hand-o-down", "#a07040"),
    ("sprites/gui/wait", "caret-down", "#3c8ad0"),
    ("sprites/gui/turn_left", "rotate-left", "#607080"),    # turn the model on its stand
    ("sprites/gui/turn_right", "rotate-right", "#607080"),
    # Stats, skills and their alerts.
    ("sprites/gui/stat_score", "heart", "#e0507c"),
    ("sprites/gui/stat_science", "flask", "#3c8ad0"),
    ("sprites/gui/stat_arts", "paint-brush", "#a058c0"),
    ("sprites/gui/stat_sports", "futbol-o", "#48a048"),
    ("sprites/gui/stat_social", "users", "#e0902c"),
    ("sprites/gui/stat_cooking", "cutlery", "#c06030"),
    ("sprites/gui/stat_fashion", "diamond", "#d050a0"),
    ("sprites/gui/stat_grade", "graduation-cap", "#405080"),
    ("sprites/gui/alert_item", "gift", "#e0902c"),
]

# Icons over a character's head (3D alerts).
HEAD_ICONS = [
    ("sprites/ico/heart", "heart", "#f05080"),
    ("sprites/ico/bubble", "commenting", "#ffffff"),
    ("sprites/ico/chuu", "gratipay", "#ff70a0"),
    ("sprites/ico/zzz", "moon-o", "#90a0ff"),
]

# The travel map: each destination's picture (glyph and colour), then the markers.
MAP_PLACES = [
    ("home", "home", "#d07040"),
    ("school", "graduation-cap", "#405ca0"),
    ("jinja", "university", "#c83830"),
    ("park", "tree", "#3c9040"),
    ("akihabara", "shopping-bag", "#9050b0"),
]


def pill_icon(rel, name, colour, w=220, h=110):
    """A wide button face with the glyph at its left, leaving the middle for the label."""
    img, d = canvas(w, h)
    S = SS
    d.rounded_rectangle([4 * S, 4 * S, (w - 4) * S, (h - 4) * S], (h / 2 - 4) * S, fill=rgba(colour, 235))
    d.rounded_rectangle([4 * S, 4 * S, (w - 4) * S, (h - 4) * S], (h / 2 - 4) * S,
                        outline=(255, 255, 255, 220), width=4 * S)
    glyph(d, name, (h * 0.55 * S, h / 2 * S), h * 0.42 * S, (255, 255, 255, 255))
    save(img, rel, w, h)


def make_map_sheet():
    """The map's paper: land, a river, a coast and roads between the five places."""
    w, h = 800, 450
    img, d = canvas(w, h)
    S = SS
    d.rectangle([0, 0, w * S, h * S], fill=rgba("#e9dfc3"))
    # The sea along the bottom and a river down from the hills.
    d.polygon([(0, 380 * S), (250 * S, 400 * S), (520 * S, 385 * S), (800 * S, 410 * S),
               (800 * S, 450 * S), (0, 450 * S)], fill=rgba("#9cc4dc"))
    pts = [(560 + 24 * math.sin(t / 45.0), t) for t in range(0, 400, 4)]
    d.line([(x * S, y * S) for x, y in pts], fill=rgba("#9cc4dc"), width=16 * S)
    # Woods and fields.
    for cx, cy, r in [(620, 230, 70), (700, 120, 60), (90, 80, 55), (380, 60, 45)]:
        d.ellipse([(cx - r) * S, (cy - r * 0.7) * S, (cx + r) * S, (cy + r * 0.7) * S],
                  fill=rgba("#c9d8a4"))
    # Roads joining the places (map button centres, 1600 x 900 panel halved).
    places = {"home": (100, 175), "school": (250, 275), "jinja": (400, 150),
              "park": (550, 275), "akihabara": (700, 175)}
    road = ["home", "school", "jinja", "park", "akihabara"]
    for a, b in zip(road, road[1:]):
        d.line([(places[a][0] * S, places[a][1] * S), (places[b][0] * S, places[b][1] * S)],
               fill=rgba("#fffaf0"), width=14 * S)
    d.line([(places["school"][0] * S, places["school"][1] * S),
            (places["park"][0] * S, places["park"][1] * S)], fill=rgba("#fffaf0"), width=10 * S)
    d.rectangle([6 * S, 6 * S, (w - 6) * S, (h - 6) * S], outline=rgba("#8a7a5a"), width=3 * S)
    save(img, "sprites/map/sheet", w, h)


def make_map_places():
    for key, name, colour in MAP_PLACES:
        w, h = 220, 160
        img, d = canvas(w, h)
        S = SS
        # A round plot of land with the place's symbol, a shadow under it.
        d.ellipse([20 * S, 118 * S, 200 * S, 150 * S], fill=(0, 0, 0, 50))
        d.ellipse([40 * S, 6 * S, 180 * S, 146 * S], fill=rgba(colour))
        d.ellipse([40 * S, 6 * S, 180 * S, 146 * S], outline=(255, 255, 255, 230), width=5 * S)
        glyph(d, name, (110 * S, 76 * S), 74 * S, (255, 255, 255, 255))
        save(img, "sprites/map/place_" + key, w, h)
    plain_icon("sprites/map/you", "map-marker", "#e03030", 96)
    disc_icon("sprites/map/rent", "exclamation", "#d03030", 96)
    # The ring round the destination under the pointer, and the plate under each place's name.
    img, d = canvas(250, 190)
    S = SS
    d.ellipse([30 * S, 8 * S, 220 * S, 182 * S], outline=(255, 220, 90, 230), width=12 * S)
    save(img, "sprites/map/glow", 250, 190)
    rounded_panel("sprites/map/label", 240, 56, ("#fffaf0", 230), ("#8a7a5a",), 20)


def make_creation(rendered):
    """Option pictures of the creation screen: body sizes (unless rendered) and eye shapes."""
    for i, k in enumerate((0.8, 0.9, 1.0)):
        if "body%d" % i in rendered:
            continue
        img, d = canvas(96, 96)
        S = SS
        glyph(d, "female", (48 * S, 50 * S), 80 * S * k, rgba("#405070"))
        save(img, "sprites/create/body%d" % i, 96, 96)
    # Eye shapes, in chooser order: 4, 1, 3, 12, 2 (round, narrow, drooping, sharp, soft).
    shapes = [(1.0, 0.0, 0.0), (0.45, 0.0, 0.0), (0.75, -0.35, 0.0), (0.7, 0.4, 0.0),
              (0.8, 0.0, 0.35)]
    for i, (open_, tilt, smile) in enumerate(shapes):
        img, d = canvas(96, 96)
        S = SS
        for side in (-1, 1):
            cx, cy = (48 + side * 22) * S, 50 * S
            rw, rh = 15 * S, 18 * S * open_
            d.ellipse([cx - rw, cy - rh, cx + rw, cy + rh], fill=rgba("#ffffff"),
                      outline=rgba("#283040"), width=3 * S)
            pr = 9 * S * min(1.0, 0.4 + open_)
            d.ellipse([cx - pr, cy - pr * open_, cx + pr, cy + pr * open_], fill=rgba("#4070c0"))
            lid = cy - rh
            d.line([(cx - rw - 3 * S, lid + side * tilt * 10 * S + smile * 8 * S),
                    (cx, lid - smile * 4 * S), (cx + rw + 3 * S, lid - side * tilt * 10 * S + smile * 8 * S)],
                   fill=rgba("#283040"), width=5 * S)
        save(img, "sprites/create/eyes%d" % i, 96, 96)
    disc_icon("sprites/create/girl", "female", "#e0507c", 96)
    disc_icon("sprites/create/pillow", "bed", "#7a80c0", 96)


# Item pictures until their model is rendered: a glyph by the item's name, tinted by its colour.
ITEM_WORDS = [
    ("phone", "mobile"), ("pc", "laptop"), ("camera", "camera"), ("money", "money"),
    ("pencil", "pencil"), ("notebook", "book"), ("book", "book"), ("key", "key"),
    ("umbrella", "umbrella"), ("hat", "graduation-cap"), ("beret", "graduation-cap"),
    ("cap", "graduation-cap"), ("ear", "paw"), ("tail", "paw"), ("squirrel", "paw"),
    ("pillow", "bed"), ("bed", "bed"), ("lamp", "lightbulb-o"), ("radio", "music"),
    ("piano", "music"), ("tv", "television"), ("clock", "clock-o"), ("gun", "tint"),
    ("watering", "tint"), ("racket", "trophy"), ("ball", "futbol-o"), ("broom", "magic"),
    ("cake", "birthday-cake"), ("coffee", "coffee"), ("tea", "coffee"), ("cola", "glass"),
    ("juice", "glass"), ("milk", "glass"), ("water", "glass"), ("drink", "glass"),
    ("ice", "snowflake-o"), ("apple", "apple"), ("lemon", "lemon-o"), ("orange", "lemon-o"),
    ("flower", "leaf"), ("plant", "leaf"), ("seed", "leaf"), ("charm", "shield"),
    ("ticket", "ticket"), ("gift", "gift"), ("letter", "envelope"), ("ring", "diamond"),
    ("necklace", "diamond"), ("bag", "shopping-bag"), ("shoe", "paw"), ("sock", "tag"),
    ("brief", "heart"), ("bra", "heart"), ("game", "gamepad"), ("toy", "puzzle-piece"),
    ("bicycle", "bicycle"), ("glass", "eye"), ("scissors", "scissors"), ("towel", "bath"),
]
DOC_GLYPH = {"food": ("cutlery", "#c06030"), "clothes": ("shopping-bag", "#9050b0"),
             "underwear": ("heart", "#e07090"), "items": ("cube", "#607080")}


def item_glyph(doc, name):
    low = name.lower()
    for word, g in ITEM_WORDS:
        if re.search(r"\b" + word, low):
            return g
    return DOC_GLYPH[doc][0]


def item_picture(rel, glyph_name, colour, size=96):
    img, d = canvas(size, size)
    S = SS
    s = size * S
    d.rounded_rectangle([s * 0.06, s * 0.06, s * 0.94, s * 0.94], s * 0.18, fill=rgba(colour))
    d.rounded_rectangle([s * 0.06, s * 0.06, s * 0.94, s * 0.94], s * 0.18,
                        outline=(255, 255, 255, 220), width=int(s * 0.035))
    glyph(d, glyph_name, (s / 2, s / 2), s * 0.52, (255, 255, 255, 255))
    save(img, rel, size, size)


def make_items(rendered):
    for doc in ("items", "clothes", "underwear", "food"):
        tree = ET.parse(os.path.join(CONTENT, "xml", doc + ".xml"))
        for item in tree.getroot().iter("item"):
            uid = (item.findtext("uid") or "").strip()
            if not uid or "i" + uid in rendered:
                continue
            name = item.findtext("name") or ""
            colour = (item.findtext("color") or "").strip()
            if not re.fullmatch(r"#?[0-9a-fA-F]{6}", colour):
                colour = DOC_GLYPH[doc][1]
            item_picture("item/i" + uid, item_glyph(doc, name), "#" + colour.lstrip("#"))


def make_hair(rendered):
    tree = ET.parse(os.path.join(CONTENT, "xml", "hair.xml"))
    for item in tree.getroot().iter("item"):
        style = (item.findtext("uid") or "").strip()
        if style and "hair_" + style not in rendered:
            img, d = canvas(96, 96)
            S = SS
            glyph(d, "female", (48 * S, 48 * S), 78 * S, rgba("#5a4030"))
            f = ImageFont.truetype(TEXT_TTF, 15 * S)
            d.text((48 * S, 88 * S), style, font=f, fill=rgba("#283040"), anchor="ms")
            save(img, "hair/hair_" + style, 96, 96)


def rendered_names(folder):
    """Pictures that the renderer made (listed in its manifest): never overwritten here."""
    manifest = os.path.join(CONTENT, folder, "rendered.txt")
    if not os.path.exists(manifest):
        return set()
    return {line.strip() for line in open(manifest) if line.strip()}


def phone_pictures():
    """The phone's flash (plain white), its home-screen wallpaper and its frame, whose window
    stays clear so the camera view shows through."""
    img, d = canvas(16, 16)
    d.rectangle([0, 0, 16 * SS, 16 * SS], fill=(255, 255, 255, 255))
    save(img, "sprites/gui/white", 16, 16)

    w, h = 186, 386
    img, d = canvas(w, h)
    top, bottom = rgba("#3c8ad0"), rgba("#a058c0")
    for y in range(h * SS):
        t = y / (h * SS - 1)
        d.line([0, y, w * SS, y], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    glyph(d, "mobile", (w * SS / 2, h * SS * 0.62), w * SS * 0.35, (255, 255, 255, 60))
    save(img, "sprites/gui/phone_screen", w, h)

    w, h = 200, 400
    img, d = canvas(w, h)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], 28 * SS, fill=rgba("#283040"))
    d.rounded_rectangle([7 * SS, 7 * SS, (w - 7) * SS - 1, (h - 7) * SS - 1], 22 * SS,
                        fill=(0, 0, 0, 0))
    d.rounded_rectangle([w * SS * 0.4, 2 * SS, w * SS * 0.6, 5 * SS], SS, fill=rgba("#101418"))
    save(img, "sprites/gui/phone_frame", w, h)


def main():
    for rel, name, colour in GUI_ICONS:
        disc_icon(rel, name, colour)
    for rel, name, colour in HEAD_ICONS:
        plain_icon(rel, name, colour)
    # The sit button is wide and carries its label: its two faces are pills.
    pill_icon("sprites/gui/sit", "arrow-down", "#dfe9d8")     # sit on the ground
    pill_icon("sprites/gui/sit1", "sign-in", "#cfe0f0")       # sit on the seat in reach
    disc_icon("sprites/gui/no_item", "square-o", "#b0b0b0", ring=False)
    rounded_panel("sprites/gui/alert_frame", 160, 160, ("#fffaf0", 235), ("#d0b080",), 24)
    plain_icon("sprites/gui/alert_bubble", "comment", "#ffffff", 64)
    phone_pictures()
    make_map_sheet()
    make_map_places()
    make_creation(rendered_names("sprites/create"))
    make_items(rendered_names("item"))
    make_hair(rendered_names("hair"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
