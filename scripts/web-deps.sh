#!/usr/bin/env bash
# Builds the libraries of the browser build once, from Debian's source packages, with emscripten:
# Bullet and SDL2 (apt-get source), GoogleTest (Debian's /usr/src/googletest), plus the header-only
# GLM, nlohmann-json and stb copied from the system. The result is installed under
# build/web-deps/prefix and kept there: later builds (and CI runs on the same tree) reuse it.
# SDL2's configure alone takes minutes (one emcc run per probe).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/web-deps
prefix=$root/prefix
stamp=$prefix/.complete-v1
[ -f "$stamp" ] && exit 0
# A copy kept outside the tree (same machine, fresh clone, as CI has) saves the rebuild. Its key changes
# with this script, so an edited recipe builds afresh.
key=$(sha256sum scripts/web-deps.sh | cut -c1-16)
shared=${DEADLANE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deadlane/web-deps-$key}
if [ -f "$shared/.complete-v1" ]; then
  mkdir -p "$root"
  rm -rf "$prefix"
  cp -a "$shared" "$prefix"
  sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix"/lib/pkgconfig/*.pc  # built elsewhere
  echo "== web deps: taken from $shared"
  exit 0
fi

jobs=${DEADLANE_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6
mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/src" "$prefix/include" "$prefix/lib/pkgconfig"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Sources come from a list of our own, so the system's apt configuration stays as it is.
list=$root/apt/sources.list
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
# the mirror the system's own apt sources use for the main archive
# (a missing sources file or an early head must not end the script under pipefail)
mirror=$( { (grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}';
             grep -hs '^deb ' /etc/apt/sources.list | sed 's/\[[^]]*\]//' | awk '{print $2}') |
           grep -v -- '-security' | grep -i debian | head -1; } || true)
[ -n "$mirror" ] || { echo "web deps: no Debian mirror found in the apt sources" >&2; exit 1; }
echo "deb-src $mirror $codename main" > "$list"
apt_opts=(-o "Dir::Etc::SourceList=$list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$root/apt/lists" -o "Dir::Cache=$root/apt/cache" -o Debug::NoLocking=1)
if ! ls "$root"/src/bullet-*/CMakeLists.txt >/dev/null 2>&1 || ! ls "$root"/src/libsdl2-*/CMakeLists.txt >/dev/null 2>&1; then
  echo "== web deps: fetching Bullet and SDL2 sources"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$root/src" && apt-get "${apt_opts[@]}" source -qq bullet libsdl2 >/dev/null)
fi
bullet_src=$(ls -d "$root"/src/bullet-*/ | head -1)
sdl_src=$(ls -d "$root"/src/libsdl2-*/ | head -1)

build_one() {  # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  [ -f "$root/$name.done" ] && return 0
  echo "== web deps: $name"
  rm -rf "$root/build-$name"
  emcmake cmake -S "$src" -B "$root/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$root/$name.configure.log" 2>&1 ||
    { tail -40 "$root/$name.configure.log"; return 1; }
  cmake --build "$root/build-$name" -j"$jobs" > "$root/$name.build.log" 2>&1 ||
    { tail -40 "$root/$name.build.log"; return 1; }
  cmake --install "$root/build-$name" > /dev/null
  touch "$root/$name.done"
}

build_one bullet "$bullet_src" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
build_one googletest /usr/src/googletest -DCMAKE_CXX_FLAGS="-fexceptions" -Dgtest_disable_pthreads=ON
build_one sdl2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

for dir in glm nlohmann stb; do
  rm -rf "${prefix:?}/include/$dir"
  cp -r "/usr/include/$dir" "$prefix/include/$dir"
done
touch "$stamp"
if mkdir -p "$(dirname "$shared")" 2>/dev/null && rm -rf "$shared.tmp" && cp -a "$prefix" "$shared.tmp"; then
  rm -rf "$shared" && mv "$shared.tmp" "$shared"
fi
echo "== web deps ready in $prefix"
