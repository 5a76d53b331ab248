#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (seconds, default 20) on its
# corpus in fuzz/corpus/<name>. A crash fails the run and leaves the input in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for bin in build/fuzz/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  corpus=fuzz/corpus/$name
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  # Room for inputs twice the largest seed (a real slot is tens of kilobytes), never less than
  # 4096 bytes.
  largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  max_len=$(( ${largest:-0} * 2 > 4096 ? ${largest:-0} * 2 : 4096 ))
  echo "fuzzing $name for ${seconds}s, inputs up to $max_len bytes"
  (cd build/fuzz && "../../$bin" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
     -print_final_stats=0 "../../$work" "../../$corpus" 2>&1 | tail -n 3)
done
