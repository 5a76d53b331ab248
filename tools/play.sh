#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it: a window when there is a display, else a
# headless run of the sample content that writes screenshots into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tuzk
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/tuzk --content content "$@"
fi
mkdir -p out
exec build/release/app/tuzk --content content --headless --frames 600 \
  --screenshot out/screenshot.png "$@"
