#!/bin/sh
# A screenshot taken by the real program in a real window, then checked.
#   render_smoke.sh DEADLANE RENDER_CHECK xvfb|offscreen start|run
# xvfb: an X server of its own through xvfb-run (the test is skipped, status 77, without it);
# offscreen: SDL's offscreen driver, no display server at all.
# start: the start screen at 1.5 s, its title drawn; run: a run started by a press of Start, at 8 s,
# its fuel timer and its fire controls drawn.
# The program runs in an empty directory with the XDG directories pointed into the test's own: its
# settings and logs must land there, and nothing in the working directory.
set -eu
deadlane=$1
check=$2
display=$3
scene=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/deadlane-render-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd" "$work/out" "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
export LP_NUM_THREADS=2

shot="$work/out/$scene.png"
case $scene in
  start)
    set -- --screenshot "$shot" --at 1.5
    regions="300 60 680 110" ;;
  run)
    printf '0.5 press Start\n' > "$work/out/run.txt"
    set -- --input "$work/out/run.txt" --screenshot "$shot" --at 8
    regions="24 24 340 64  1050 490 190 190" ;;
  *) echo "unknown scene $scene" >&2; exit 2 ;;
esac

cd "$work/cwd"
case $display in
  xvfb)
    if ! command -v xvfb-run >/dev/null 2>&1; then
      echo "xvfb-run is not installed: skipped"
      exit 77
    fi
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24" "$deadlane" --no-vsync "$@" ;;
  offscreen)
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$deadlane" --no-vsync "$@" ;;
  *) echo "unknown display $display" >&2; exit 2 ;;
esac

# shellcheck disable=SC2086  # the regions are words on purpose
"$check" "$shot" 1280 720 $regions

status=0
if [ -n "$(ls -A "$work/cwd")" ]; then
  echo "files written to the working directory: $(ls -A "$work/cwd")"
  status=1
fi
for f in "$XDG_DATA_HOME/deadlane/settings.json" "$XDG_STATE_HOME/deadlane/deadlane.log"; do
  [ -f "$f" ] || { echo "missing $f"; status=1; }
done
exit $status
