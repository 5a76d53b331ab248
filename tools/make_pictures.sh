#!/usr/bin/env bash
# Re-makes every generated picture and prop of the sample pack, in order: the surface
# textures, the prop templates, the renderings of hair and item models (the game's own
# offscreen renderer), then the icons and the drawn pictures of whatever has no model yet.
# The output is committed; the build needs none of this. Needs python3-pil, fonts-font-awesome
# and pngquant (Debian packages), and a configured build (cmake --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${TUZK_PRESET:-release}
/usr/bin/python3 tools/make_textures.py
python3 tools/make_props.py
python3 tools/make_furniture.py
cmake --build --preset "$preset" --target tuzk_pictures
"build/$preset/tools/pictures/tuzk_pictures" --content content
for f in content/hair/*.png content/item/*.png; do
  [ -e "$f" ] && pngquant --force --skip-if-larger --quality 60-95 --output "$f" "$f" || true
done
/usr/bin/python3 tools/make_icons.py
