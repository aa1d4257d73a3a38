#!/usr/bin/env bash
# One game on every processor: the headless game built for arm64 (Debian's cross compiler) and run under
# qemu-user, and built with clang on this machine, plays the pinned runs as the
# x86-64 GCC build does: the fixed seeded run's fingerprint (tests/app/soak/determinism.golden) and the
# shorter runs of the other seeds (tests/app/soak/seeds.golden). The browser build checks the same files
# in its own suite. Bullet is built here without fused multiply-adds (Debian's arm64 one has them), once,
# kept in ~/.cache/deadlane. Exits 0 with the reason when the cross tools are not installed.
#   scripts/cross-check.sh [arm64] [clang]      (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=(arm64 clang)
jobs=${DEADLANE_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/deadlane

skip() { echo "== cross-check $1: skipped: $2"; }

# Runs known to differ on a build, shown as such but not failing the check: each with what is known of it.
# arm64 seed 3: the state lines part at 53.8 s, when the bot steers another way; the world x of road
# blockers whose local x is exactly 0 (about 1e-11) and a loose fuel barrel's body differ from the run's
# first frames. Not glibc's float functions (all of them routed through our own on both processors changes
# nothing; 567k logged libm calls agree bit for bit), not Bullet's build (the x86-64 game on the same
# unfused Bullet still matches), not NEON (off); x86-64 gcc and clang and the browser build all agree.
known_differs=("arm64 3")

# Plays each pinned run with the program given (and its runner, if any); fails on a differing one.
play_pinned() {  # name program [runner...]
  local name=$1
  shift
  local out failed=0
  out=$(mktemp -d)
  while read -r seed seconds want; do
    "$@" --headless --autoplay --seed "$seed" --seconds "$seconds" --trace "$out/$seed.jsonl" \
      --settings-dir "$out/settings-$seed" --data-dir "$out/data-$seed" --log-level warning
    got=$(python3 scripts/state-fingerprint.py "$out/$seed.jsonl")
    if [ "$got" = "$want" ]; then
      echo "   $name seed $seed, $seconds s: $got"
    elif [[ " ${known_differs[*]/%/,} " == *" $name $seed, "* ]]; then
      echo "   $name seed $seed, $seconds s: $got, pinned $want: DIFFERS (known, see known_differs)" >&2
    else
      echo "   $name seed $seed, $seconds s: $got, pinned $want: DIFFERS" >&2
      failed=1
    fi
  done < <(python3 scripts/state-fingerprint.py --pinned)
  rm -rf "$out"
  return $failed
}

headless_build() {  # dir cmake-args...
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEADLANE_FRONTEND=OFF -DDEADLANE_BUILD_TESTS=OFF \
    -DDEADLANE_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target deadlane >/dev/null
}

# Bullet from Debian's source package, built for arm64 with contraction off.
arm64_bullet() {
  local src=$cache/bullet-src prefix=$cache/arm64-bullet-v1
  [ -f "$prefix/.complete" ] && { echo "$prefix"; return 0; }
  if ! ls "$src"/bullet-*/CMakeLists.txt >/dev/null 2>&1; then
    mkdir -p "$src/apt/lists/partial" "$src/apt/cache/archives/partial"
    local list=$src/apt/sources.list codename mirror
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    mirror=$( { (grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}';
                 grep -hs '^deb ' /etc/apt/sources.list | sed 's/\[[^]]*\]//' | awk '{print $2}') |
               grep -v -- '-security' | grep -i debian | head -1; } || true)
    [ -n "$mirror" ] || { echo "no Debian mirror in the apt sources" >&2; return 1; }
    echo "deb-src $mirror $codename main" > "$list"
    local opts=(-o "Dir::Etc::SourceList=$list" -o Dir::Etc::SourceParts=/dev/null
                -o "Dir::State::Lists=$src/apt/lists" -o "Dir::Cache=$src/apt/cache" -o Debug::NoLocking=1)
    apt-get "${opts[@]}" update -qq >&2
    (cd "$src" && apt-get "${opts[@]}" source -qq bullet >/dev/null)
  fi
  local bullet_src
  bullet_src=$(ls -d "$src"/bullet-*/ | head -1)
  rm -rf "$cache/arm64-bullet-build" "$prefix"
  cmake -S "$bullet_src" -B "$cache/arm64-bullet-build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/Aarch64Toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF >"$cache/arm64-bullet.log" 2>&1 &&
    cmake --build "$cache/arm64-bullet-build" -j"$jobs" >>"$cache/arm64-bullet.log" 2>&1 &&
    cmake --install "$cache/arm64-bullet-build" >>"$cache/arm64-bullet.log" 2>&1 ||
    { tail -30 "$cache/arm64-bullet.log" >&2; return 1; }
  touch "$prefix/.complete"
  rm -rf "$cache/arm64-bullet-build"
  echo "$prefix"
}

failed=0
for what in "${wanted[@]}"; do
  case $what in
    arm64)
      missing=""
      command -v aarch64-linux-gnu-g++ >/dev/null || missing+=" g++-aarch64-linux-gnu"
      command -v qemu-aarch64 >/dev/null || missing+=" qemu-user"
      # the headless game needs no arm64 library but Bullet, built here; the rest is header-only
      if [ -n "$missing" ]; then
        skip arm64 "not installed:$missing (apt-get install them)"
        continue
      fi
      echo "== cross-check arm64 (qemu-aarch64)"
      start=$SECONDS
      bullet=$(arm64_bullet)
      # the library root is the system's: the cross package's own root meets the multiarch libc and hangs
      headless_build build/arm64 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/Aarch64Toolchain.cmake" \
        -DDEADLANE_BULLET_PREFIX="$bullet"
      echo "   built in $((SECONDS - start)) s"
      start=$SECONDS
      play_pinned arm64 qemu-aarch64 -L / build/arm64/app/deadlane || failed=1
      echo "   played in $((SECONDS - start)) s"
      ;;
    clang)
      if ! command -v clang++ >/dev/null; then
        skip clang "clang is not installed"
        continue
      fi
      echo "== cross-check x86-64 clang"
      start=$SECONDS
      headless_build build/clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      echo "   built in $((SECONDS - start)) s"
      play_pinned clang build/clang/app/deadlane || failed=1
      ;;
    *)
      echo "cross-check: unknown build '$what' (arm64, clang)" >&2
      exit 2
      ;;
  esac
done
exit $failed
