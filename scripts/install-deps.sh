#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, and only those that are
# missing. Uses sudo only when not already root. Safe to run again: it does nothing when all
# packages are present.
#   scripts/install-deps.sh          what the game, its tests and benchmarks need
#   scripts/install-deps.sh --fuzz   and clang with libFuzzer, for scripts/fuzz.sh
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libepoxy-dev libglm-dev libimgui-dev libstb-dev libbullet-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
