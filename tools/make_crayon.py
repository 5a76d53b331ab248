#!/usr/bin/python3
"""Makes the colouring page's three pictures: line drawings and their coloured references.

Writes content/textures/crayon/sample<k>.png (black outlines on a transparent ground) and
sample<k>_col.png (the same shapes filled with exact crayon colours, opaque, nothing else), all
512 x 512. The first is a plain square, the others a house and a flower. The fills run under
the lines, so painting a region right up to and under its lines scores it whole. Every shape
stays inside the scored area (x 80..431, y 32..479). Needs python3-pil (the system Python);
the build does not. Re-run: /usr/bin/python3 tools/make_crayon.py
"""
import os

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "content", "textures", "crayon")
N = 512
LINE = 4  # pixels

# The crayons of the page's toolbar; the references use these colours and no others.
CRAYONS = {
    "black": (0, 0, 0), "red": (224, 48, 48), "orange": (240, 144, 48),
    "yellow": (248, 224, 64), "green": (64, 176, 64), "blue": (48, 112, 224),
    "pink": (240, 128, 176), "brown": (144, 96, 48),
}


def square():
    return [("rect", (176, 176, 335, 335), "yellow")]


def house():
    return [
        ("rect", (146, 240, 365, 439), "red"),
        ("poly", [(126, 240), (256, 90), (386, 240)], "brown"),
        ("rect", (226, 340, 285, 439), "blue"),
        ("rect", (166, 270, 215, 319), "yellow"),
        ("rect", (296, 270, 345, 319), "yellow"),
    ]


def flower():
    shapes = [("rect", (246, 280, 265, 459), "green")]
    for cx, cy in ((256, 140), (316, 200), (256, 260), (196, 200)):
        shapes.append(("ellipse", (cx - 50, cy - 50, cx + 50, cy + 50), "pink"))
    shapes.append(("ellipse", (216, 160, 296, 240), "orange"))
    return shapes


def draw(shapes, filled):
    img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for kind, geom, colour in shapes:
        fill = CRAYONS[colour] + (255,) if filled else None
        line = None if filled else CRAYONS["black"] + (255,)
        width = 0 if filled else LINE
        if kind == "rect":
            d.rectangle(geom, fill=fill, outline=line, width=width)
        elif kind == "ellipse":
            d.ellipse(geom, fill=fill, outline=line, width=width)
        else:
            d.polygon(geom, fill=fill, outline=line, width=width)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    for k, shapes in enumerate((square(), house(), flower()), start=1):
        draw(shapes, False).save(os.path.join(OUT, f"sample{k}.png"), optimize=True)
        draw(shapes, True).save(os.path.join(OUT, f"sample{k}_col.png"), optimize=True)


if __name__ == "__main__":
    main()
