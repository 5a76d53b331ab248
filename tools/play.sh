#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it: a window when there is a display, else a
# headless replay of the sample content's first run that writes screenshots into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tuzk
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/tuzk --content content "$@"
fi
# Headless: the first playable run replayed from its input script (new game, the intro, a night
# at home, a save, back to the title and the save continued), with screenshots on the way.
# It keeps its saves in out/data, fresh each time, so a player's own saves are never touched.
rm -rf out/data
mkdir -p out/data
exec build/release/app/tuzk --content content --headless --seed 1 --data-dir out/data \
  --script content/scripts/first_run.txt --frames 3000 "$@"
