#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# Formatting, file sizes and function lengths first: it takes seconds.
python3 tools/check_style.py
preset=${TUZK_PRESET:-ci}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
# Content and saves come from outside: the readers are fuzzed for a bounded time as well.
bash tools/fuzz.sh "${TUZK_FUZZ_SECONDS:-20}"
