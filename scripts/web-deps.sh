#!/usr/bin/env bash
# Builds the libraries of the browser version (SDL2, SDL2_image, freetype)
# as static WebAssembly libraries from Debian's own source packages with Debian's emscripten,
# and adds nlohmann-json's headers and CMake package, all in one prefix in the user's cache,
# outside the clone. Installs the Debian packages it needs if any are missing. A second run
# with the same versions and the same script finds the finished prefix and takes seconds.
#
# Usage: scripts/web-deps.sh
#   stdout: only the absolute path of the prefix (one line); progress goes to stderr and
#   the tools' output to <cache>/web-deps/<key>.log, whose tail is shown on failure.
#   The prefix is ${XDG_CACHE_HOME:-$HOME/.cache}/spudworks/web-deps/<key>; <key> names
#   the library versions plus a hash of this script and of the emscripten and cmake versions.
#
# The game's web build should use the same environment as this script:
#   export NODE_PATH=/usr/share/nodejs   (emcc's node finds acorn, terser... only there)
#   export EMSDK_PYTHON=/usr/bin/python3 (Debian's python for emcc, not one earlier in PATH)
#   EM_CACHE: left unset while the emscripten cache (Debian's prebuilt, read-only one in
#   /usr/share/emscripten/cache) is usable; otherwise set to ~/.cache/spudworks/emscripten-cache.
#   The prefix's web-env.sh exports exactly what was used: . "$prefix/web-env.sh"
# and configure with both
#   emcmake cmake -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" ...
# (emscripten's toolchain searches only below its root paths, and its own sysroot holds a
# stand-in SDL2 package for its SDL port that must not be picked up instead of ours).
set -eEuo pipefail

readonly SDL2_VERSION=2.26.5 IMAGE_VERSION=2.6.3
readonly FREETYPE_VERSION=2.12.1
# Debian source package name and upstream version of each library, in build order.
readonly SOURCES=(
  "libsdl2 $SDL2_VERSION"
  "freetype $FREETYPE_VERSION"
  "libsdl2-image $IMAGE_VERSION"
)
readonly PACKAGES=(emscripten dpkg-dev cmake make nlohmann-json3-dev xz-utils)

script="$(readlink -f "${BASH_SOURCE[0]}")"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/spudworks"
deps_dir="$cache_root/web-deps"
current_step="start"

say() { echo "web-deps: $*" >&2; }
step() { current_step="$1"; say "[${SECONDS}s] $1"; }
die() { echo "web-deps: error: $*" >&2; exit 1; }

on_error() {
  local rc=$?
  echo "web-deps: error: step '$current_step' failed (exit code $rc)" >&2
  if [ -n "${log:-}" ] && [ -s "$log" ]; then
    echo "web-deps: last lines of $log:" >&2
    tail -n 40 "$log" | sed 's/^/  | /' >&2
  fi
  exit "$rc"
}
trap on_error ERR
trap 'exit 130' INT
trap 'exit 143' TERM

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    die "'$*' needs root and this user can neither run it as root nor use sudo; ask an administrator to run it"
  fi
}

# --- Debian packages ---------------------------------------------------------------------

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  step "installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq >&2
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --- the prefix's key and the fast path --------------------------------------------------

fingerprint="$(
  {
    sha256sum <"$script"
    dpkg-query -W -f='${Package} ${Version}\n' emscripten cmake
  } | sha256sum | cut -c1-12
)"
key="sdl2-$SDL2_VERSION-image-$IMAGE_VERSION"
key+="-freetype-$FREETYPE_VERSION-$fingerprint"
prefix="$deps_dir/$key"
stamp_name=".web-deps-complete"

if [ -f "$prefix/$stamp_name" ]; then
  say "up to date: $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$deps_dir"
# One build at a time per cache: a second run waits here, then finds the finished prefix.
exec 9>"$deps_dir/.lock"
if ! flock -n 9; then
  say "waiting for another web-deps run to finish"
  flock 9
fi
if [ -f "$prefix/$stamp_name" ]; then
  say "up to date: $prefix"
  echo "$prefix"
  exit 0
fi

stage="$prefix.tmp"   # the prefix while it is built; renamed to $prefix once complete
work="$prefix.build"  # unpacked sources and build trees
log="$prefix.log"
# Leftovers of interrupted runs (of any key: the lock is held) and an unfinished prefix go.
rm -rf "$prefix" "$deps_dir"/*.tmp "$deps_dir"/*.build
mkdir -p "$stage" "$work"
: >"$log"
say "building $key (log: $log)"
jobs="$(nproc)"

# --- Debian sources ----------------------------------------------------------------------

src_dir="$deps_dir/src"  # .dsc files and tarballs, kept so that a rebuild needs no download
mkdir -p "$src_dir"

# Prints the .dsc already downloaded for source package $1 at upstream version $2, if any.
cached_dsc() {
  local f best=""
  for f in "$src_dir/${1}_${2}"+*.dsc "$src_dir/${1}_${2}"-*.dsc; do
    [ -f "$f" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$(dsc_version "$f")" gt "$(dsc_version "$best")"; then
      best="$f"
    fi
  done
  [ -n "$best" ] && echo "$best"
  return 0
}
dsc_version() { sed -n 's/^Version: *//p' "$1" | head -n 1; }

# Prints the highest Debian version of source package $1 whose upstream version is $2.
debian_version() {
  local v best=""
  while read -r v; do
    case "${v#*:}" in "$2" | "$2"[-+~]*) ;; *) continue ;; esac
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done < <(apt-cache showsrc "$1" 2>/dev/null | awk -v p="$1" '/^Package:/ { n = $2 } /^Version:/ && n == p { print $2 }')
  echo "$best"
}

sources_have_all() {
  local entry
  for entry in "${SOURCES[@]}"; do
    set -- $entry
    [ -n "$(cached_dsc "$1" "$2")" ] || [ -n "$(debian_version "$1" "$2")" ] || return 1
  done
}

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"

# deb822 stanzas of the Debian archive entries (Types: deb) in the given .sources files,
# turned into deb-src stanzas; suites of other releases and non-Debian repositories are left out.
derive_deb822() {
  awk -v codename="$codename" '
    function flush() {
      if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) !~ /^no/ && uris ~ /debian/ && suites != "") {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, comps
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }
      types = uris = suites = comps = signed = enabled = last = ""
    }
    function val(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (last == "signed") signed = signed "\n" $0; next }
    { last = "" }
    tolower($0) ~ /^types:/      { types = val($0); next }
    tolower($0) ~ /^uris:/       { uris = val($0); next }
    tolower($0) ~ /^components:/ { comps = val($0); next }
    tolower($0) ~ /^signed-by:/  { signed = val($0); last = "signed"; next }
    tolower($0) ~ /^enabled:/    { enabled = val($0); next }
    tolower($0) ~ /^suites:/ {
      n = split(val($0), s, /[ \t]+/); suites = ""
      for (i = 1; i <= n; i++)
        if (s[i] != "" && (codename == "" || index(s[i], codename) == 1)) suites = suites (suites == "" ? "" : " ") s[i]
      next
    }
    END { flush() }
  ' "$@"
}

# The same for one-line "deb [options] URI suite components" entries in .list files.
derive_oneline() {
  awk -v codename="$codename" '
    $1 == "deb" && $0 ~ /debian/ && $0 !~ /cdrom:/ {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if (codename != "" && index($(i + 1), codename) != 1) next
      sub(/^[ \t]*deb/, "deb-src"); print
    }
  ' "$@"
}

add_deb_src() {
  local lists=() sources=() f out
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && sources+=("$f"); done
  if { ((${#lists[@]})) && grep -qsE '^[[:space:]]*deb-src[[:space:]]' "${lists[@]}"; } ||
    { ((${#sources[@]})) && grep -qsiE '^Types:.*deb-src' "${sources[@]}"; }; then
    say "apt already has deb-src entries"
    return 0
  fi
  out="$work/deb-src"
  if ((${#sources[@]})); then
    derive_deb822 "${sources[@]}" >"$out"
    if [ -s "$out" ]; then
      say "adding /etc/apt/sources.list.d/spudworks-deb-src.sources"
      as_root install -m 644 "$out" /etc/apt/sources.list.d/spudworks-deb-src.sources
      return 0
    fi
  fi
  if ((${#lists[@]})); then
    derive_oneline "${lists[@]}" >"$out"
    if [ -s "$out" ]; then
      say "adding /etc/apt/sources.list.d/spudworks-deb-src.list"
      as_root install -m 644 "$out" /etc/apt/sources.list.d/spudworks-deb-src.list
      return 0
    fi
  fi
  die "found no Debian archive entry in /etc/apt to derive a deb-src entry from"
}

step "finding Debian's sources"
if ! sources_have_all; then
  add_deb_src
  step "apt-get update (for the source package lists)"
  as_root apt-get update >>"$log" 2>&1
fi

declare -A dsc
for entry in "${SOURCES[@]}"; do
  set -- $entry
  pkg="$1" upstream="$2"
  found="$(cached_dsc "$pkg" "$upstream")"
  if [ -z "$found" ]; then
    version="$(debian_version "$pkg" "$upstream")"
    [ -n "$version" ] || die "Debian's archive offers no source of $pkg $upstream" \
      "(it has: $(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' '))"
    step "downloading $pkg $version"
    incoming="$src_dir/.incoming"
    rm -rf "$incoming" && mkdir -p "$incoming"
    (cd "$incoming" && apt-get source --download-only "$pkg=$version") >>"$log" 2>&1
    # The .dsc moves last: it is what marks a download as complete.
    find "$incoming" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f {} "$src_dir/" \;
    mv -f "$incoming"/*.dsc "$src_dir/"
    rmdir "$incoming"
    found="$(cached_dsc "$pkg" "$upstream")"
    [ -n "$found" ] || die "apt-get source left no $pkg $upstream .dsc in $src_dir"
  fi
  say "source: $(basename "$found")"
  step "unpacking $pkg"
  dpkg-source -x "$found" "$work/$pkg" >>"$log" 2>&1
  dsc[$pkg]="$work/$pkg"
done

# SDL2_image's CMake package asks its users for libpng and libjpeg even when the stb back end
# decodes PNG and JPEG itself, and libpng does not exist in the browser build.
image_config="${dsc[libsdl2-image]}/SDL2_imageConfig.cmake.in"
for lib in JPG PNG; do
  grep -q "^if(SDL2IMAGE_$lib AND NOT SDL2IMAGE_VENDORED AND" "$image_config" ||
    die "SDL2_imageConfig.cmake.in has no $lib dependency line to fix"
  sed -i "s/^if(SDL2IMAGE_$lib AND NOT SDL2IMAGE_VENDORED AND/if(SDL2IMAGE_$lib AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED AND/" "$image_config"
done

# --- emscripten --------------------------------------------------------------------------

export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian's emscripten is made for Debian's python; a python3 earlier in PATH (pyenv's shims
# say) would also cost a fraction of a second per compiler call, hundreds of times over.
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
# Keep the host's .pc files out of the cross build: pkg-config only sees the prefix.
export PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig" PKG_CONFIG_PATH=""

step "checking emscripten"
if [ -n "${EM_CACHE:-}" ]; then
  em_cache_note="EM_CACHE from the environment"
elif [ "$(em-config FROZEN_CACHE 2>>"$log")" = "True" ]; then
  em_cache_note="prebuilt, read-only"
elif [ -w "$(em-config CACHE 2>>"$log")" ]; then
  em_cache_note="writable"
else
  export EM_CACHE="$cache_root/emscripten-cache"
  mkdir -p "$EM_CACHE"
  em_cache_note="the default one is not writable"
fi
say "emscripten $(emcc -dumpversion 2>>"$log"), cache: $(em-config CACHE 2>>"$log") ($em_cache_note)"
printf '#include <stdio.h>\nint main(void) { puts("ok"); return 0; }\n' >"$work/hello.c"
# SINGLE_FILE: emscripten 3.1.6's loader would fetch() the .wasm by path under node >= 18.
emcc -O2 -sSINGLE_FILE=1 "$work/hello.c" -o "$work/hello.js" >>"$log" 2>&1
[ "$(node "$work/hello.js" 2>>"$log")" = "ok" ] || die "a program built with emcc does not run under node (see $log)"

# --- the libraries -----------------------------------------------------------------------

# Configures, builds and installs the CMake project in $1 into the stage, with extra options.
build() {
  local name="$1" src="$2" bld="$work/build-$1"
  shift 2
  step "configuring $name"
  emcmake cmake -S "$src" -B "$bld" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$stage" \
    -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" >>"$log" 2>&1
  step "building $name"
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1
  step "installing $name"
  cmake --install "$bld" >>"$log" 2>&1
}

# The add-ons find SDL2 and freetype through the prefix's CMake packages only.
sdl2_dir=(-DSDL2_DIR="$stage/lib/cmake/SDL2")

build SDL2 "${dsc[libsdl2]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF \
  -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_INSTALL_TESTS=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

# Only the modules the game uses: its one TrueType font (assets/fonts/) through the TrueType
# driver and the SFNT tables, drawn by the smooth renderer, with the auto-hinter for glyphs
# without hinting of their own. The other font formats' drivers (CFF, Type 1, CID, PFR, PCF,
# BDF, Windows fonts...) would be about 0.19 MB of code the page compiles and never calls.
cat >"${dsc[freetype]}/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
build freetype "${dsc[freetype]}" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
build SDL2_image "${dsc[libsdl2-image]}" "${sdl2_dir[@]}" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON "${image_off[@]}"

# --- nlohmann-json -----------------------------------------------------------------------

step "adding nlohmann-json"
json_header="$(dpkg -L nlohmann-json3-dev | grep '/nlohmann/json\.hpp$' | head -n 1)"
json_config="$(dpkg -L nlohmann-json3-dev | grep '/nlohmann_jsonConfig\.cmake$' | head -n 1)"
[ -n "$json_header" ] && [ -n "$json_config" ] || die "nlohmann-json3-dev ships no json.hpp or nlohmann_jsonConfig.cmake"
mkdir -p "$stage/include" "$stage/share/cmake"
cp -a "$(dirname "$json_header")" "$stage/include/"
cp -a "$(dirname "$json_config")" "$stage/share/cmake/"
# Its targets file must find the headers relative to its own place, not at /usr/include.
json_targets="$stage/share/cmake/$(basename "$(dirname "$json_config")")/nlohmann_jsonTargets.cmake"
if grep -q '"/usr/include' "$json_targets"; then
  sed -i 's|"/usr/include|"${CMAKE_CURRENT_LIST_DIR}/../../../include|g' "$json_targets"
fi

# --- finishing the prefix ----------------------------------------------------------------

# A program that uses every library must configure and link against the stage the way the
# game will: through the CMake packages only, with no host header or library in sight.
step "linking a test program against the prefix"
check="$work/check"
mkdir -p "$check"
cat >"$check/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(web_deps_check LANGUAGES CXX)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED)
add_executable(check check.cpp)
target_compile_features(check PRIVATE cxx_std_20)
target_link_libraries(check PRIVATE SDL2_image::SDL2_image-static SDL2::SDL2-static freetype
  nlohmann_json::nlohmann_json)
# SDL's audio needs these two JavaScript helpers, which only emscripten's own SDL port adds.
# They go in a file because the Makefile generator mangles a '$' in target_link_options.
file(WRITE "${CMAKE_BINARY_DIR}/library-funcs.txt" "$autoResumeAudioContext\n$dynCall\n")
target_link_options(check PRIVATE -sALLOW_MEMORY_GROWTH=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.txt")
CMAKE
cat >"$check/check.cpp" <<'CPP'
#include <SDL.h>
#include <SDL_image.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <nlohmann/json.hpp>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 64, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  static const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
  SDL_Surface* image = IMG_Load_RW(SDL_RWFromConstMem(svg, sizeof svg - 1), 1);
  // What the game's text drawing uses: a face, glyphs and the stroker for outlines.
  FT_Library library = nullptr;
  FT_Stroker stroker = nullptr;
  FT_Face face = nullptr;
  const bool fonts = FT_Init_FreeType(&library) == 0 && FT_Stroker_New(library, &stroker) == 0;
  if (FT_New_Face(library, "font.ttf", 0, &face) == 0) {
    FT_Glyph glyph = nullptr;
    if (FT_Load_Char(face, 'A', FT_LOAD_DEFAULT) == 0 && FT_Get_Glyph(face->glyph, &glyph) == 0)
      FT_Glyph_Stroke(&glyph, stroker, 1);
    FT_Done_Glyph(glyph);
  }
  SDL_AudioSpec want = {};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  SDL_Vertex triangle[3] = {};
  SDL_RenderGeometry(renderer, nullptr, triangle, 3, nullptr, 0);
  SDL_RenderPresent(renderer);
  auto json = nlohmann::json::parse(R"({"ok": true})");
  return json["ok"] && image && fonts && audio ? 0 : 1;
}
CPP
emcmake cmake -S "$check" -B "$check/build" \
  -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" >>"$log" 2>&1
cmake --build "$check/build" --verbose >>"$log" 2>&1
# The compiler's dependency files name every header it read.
if grep -rqsE '(^|[ :])/usr/(local/)?include/' --include='*.d' "$check/build"; then
  die "the test program was compiled with host headers (see $log)"
fi

step "checking the prefix"
# Files that name the stage's path (pkg-config files, sdl2-config...) get the final path.
{ grep -rlIF "$stage" "$stage" || true; } | while read -r f; do sed -i "s|$stage|$prefix|g" "$f"; done
{
  echo "# Environment for building against this prefix with emscripten: . \"$prefix/web-env.sh\""
  echo 'export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"'
  echo "export EMSDK_PYTHON=\"$EMSDK_PYTHON\""
  if [ -n "${EM_CACHE:-}" ]; then echo "export EM_CACHE=\"$EM_CACHE\""; fi
} >"$stage/web-env.sh"
for f in include/SDL2/SDL.h include/SDL2/SDL_image.h \
  include/freetype2/ft2build.h include/nlohmann/json.hpp \
  lib/libSDL2.a lib/libSDL2main.a lib/libSDL2_image.a lib/libfreetype.a \
  lib/cmake/SDL2/SDL2Config.cmake lib/cmake/SDL2_image/SDL2_imageConfig.cmake \
  lib/cmake/freetype/freetype-config.cmake share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake; do
  [ -f "$stage/$f" ] || die "the build installed no $f"
done
# Nothing may point at the host's headers or libraries.
if leaks="$(grep -rlsE '/usr/(local/)?(include|lib)' "$stage/lib/cmake" "$stage/lib/pkgconfig" "$stage/share/cmake")"; then
  die "the installed packages refer to host paths: $leaks"
fi

date -u +%FT%TZ >"$stage/$stamp_name"
mv -T "$stage" "$prefix"
rm -rf "$work"
say "[${SECONDS}s] done: $prefix"
echo "$prefix"
