#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Safe to run again: it only asks apt for what is missing, and stays quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev
  libpugixml-dev nlohmann-json3-dev libssl-dev libstb-dev libglm-dev libspdlog-dev
  libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev libepoxy-dev mesa-utils-bin
  libtinygltf-dev
  openssl xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
