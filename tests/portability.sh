#!/usr/bin/env bash
# The browser build uses clang with libc++: every source of the game must compile there too,
# warning-free. Checks syntax and semantics only (no code is generated).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cxx="${CLANGXX:-clang++-14}"
command -v "$cxx" >/dev/null || { echo "portability: $cxx is not installed" >&2; exit 1; }
flags=(-std=c++20 -stdlib=libc++ -fsyntax-only -Wall -Wextra -Wpedantic -Werror
       -Wno-missing-field-initializers -I"$root/src" -DSPUD_ASSET_DIR='"assets"')
read -r -a sdl <<<"$(pkg-config --cflags sdl2 SDL2_image freetype2)"
cd "$root"
ls src/*/*.cpp src/engine/sdl/*.cpp |
  xargs -P 8 -I{} "$cxx" "${flags[@]}" "${sdl[@]}" {}
echo "portability: every source compiles with $cxx and libc++"
