#!/usr/bin/env bash
# Installs the Debian packages Deadlane needs to build, test and play. Does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  libsdl2-dev libepoxy-dev libopenal-dev
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 xvfb xauth
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14 python3
  g++-aarch64-linux-gnu qemu-user
  libcli11-dev strace
  emscripten chromium firefox-esr dpkg-dev fonttools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm for the browser build's tests: any installed ones serve (a NodeSource node bundles npm)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
