#!/usr/bin/env bash
# Installs the Debian packages the game needs, if any are missing, then configures the build.
# Usage: scripts/setup.sh [PRESET]   (PRESET: debug, release or asan; default release)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libgtest-dev libbenchmark-dev libtweeny-dev
  xvfb xauth
  clang-14 libc++-14-dev libc++abi-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    run=()
  elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
  else
    echo "error: these Debian packages are missing and this user can neither install them nor" >&2
    echo "use sudo: ${missing[*]}" >&2
    echo "Ask an administrator to run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

preset="${1:-release}"
extra=()
if [ "$preset" != "release" ] || [ "${CI:-}" = "true" ]; then extra+=(-DSPUD_WERROR=ON); fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
