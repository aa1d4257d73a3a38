#!/bin/sh
# A screenshot taken by the real program in a real window, then checked.
#   render_smoke.sh DEADLANE RENDER_CHECK xvfb|offscreen start|run|countup|record
# xvfb: an X server of its own through xvfb-run (the test is skipped, status 77, without it);
# offscreen: SDL's offscreen driver, no display server at all.
# start: the start screen at 1.5 s, its title drawn; run: a run started by a press of Start, at 8 s,
# its fuel timer and its fire controls drawn; countup: the card that counts up the figures of a run
# that ended in a crash, its lines drawn; record: a scripted run in the window with --record, whose
# recorded input replayed headless gives the same trace.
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
    regions="82 40 340 100  1058 536 144 144" ;;
  record)
    # a start, a lane change, a drag of the aim and a tap on the gear control: keys, fingers and presses
    printf '0.5 press Start\n5 key down D\n5.3 key up D\n6 touch 1 began 640 400\n6.2 touch 1 moved 700 420\n6.4 touch 1 ended 700 420\n7 press GearUp\n' \
      > "$work/out/script.txt"
    set -- --dt 1/60 --input "$work/out/script.txt" --record "$work/out/recorded.txt" \
      --trace "$work/out/window.jsonl" --screenshot "$shot" --at 12
    regions="82 40 340 100" ;;
  countup)
    # The window steps a fixed frame time, so it replays the run its headless twin plays first: that
    # one tells when the count-up begins (the first seed whose run crashes early enough), and the window
    # is shot once the figures have counted up. Both keep their settings apart, so both start afresh.
    printf '0.5 press Start\n' > "$work/out/run.txt"
    dt=0.03333333333
    begins=
    for seed in 3 7 12 17; do
      "$deadlane" --headless --seed "$seed" --dt "$dt" --seconds 40 --input "$work/out/run.txt" \
        --trace "$work/out/twin.jsonl" --settings-dir "$work/twin" --data-dir "$work/twin" --log-level error
      begins=$(sed -n 's/.*"rt":\([0-9.]*\),.*"text":"Time played: 0".*/\1/p' "$work/out/twin.jsonl" | head -n 1)
      [ -n "$begins" ] && break
      rm -rf "$work/twin"
    done
    if [ -z "$begins" ]; then
      echo "no seed tried ends its run within 40 s: no count-up to shoot"
      exit 1
    fi
    at=$(awk "BEGIN { print $begins + 1.5 }")
    echo "seed $seed: the count-up begins at $begins s, shot at $at s"
    set -- --seed "$seed" --dt "$dt" --input "$work/out/run.txt" --trace "$work/out/window.jsonl" \
      --screenshot "$shot" --at "$at"
    regions="330 240 620 60  330 370 620 60" ;;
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
if [ "$scene" = countup ] &&
   ! grep -q "\"rt\":$begins,.*\"text\":\"Time played: 0\"" "$work/out/window.jsonl"; then
  echo "the window did not replay its headless twin: its count-up does not begin at $begins s"
  status=1
fi
if [ "$scene" = record ]; then
  "$deadlane" --headless --dt 1/60 --input "$work/out/recorded.txt" --seconds 12 \
    --trace "$work/out/replay.jsonl" --settings-dir "$work/replay" --data-dir "$work/replay" --log-level error
  # the state lines (one a game second: car, speed, gear, fuel, kills) of the two runs, up to 11 s
  grep '"ev":"state"' "$work/out/window.jsonl" | sed 's/"rt":[^,]*,//' | head -n 11 > "$work/out/a.txt"
  grep '"ev":"state"' "$work/out/replay.jsonl" | sed 's/"rt":[^,]*,//' | head -n 11 > "$work/out/b.txt"
  if [ "$(wc -l < "$work/out/a.txt")" -lt 11 ] || ! cmp -s "$work/out/a.txt" "$work/out/b.txt"; then
    echo "the recorded input did not replay to the same run:"
    diff "$work/out/a.txt" "$work/out/b.txt" | head -n 10
    status=1
  fi
  grep -q ' key down D$' "$work/out/recorded.txt" || { echo "the key was not recorded"; status=1; }
  grep -q ' touch 1 moved 700 420$' "$work/out/recorded.txt" || { echo "the drag was not recorded"; status=1; }
fi
if [ -n "$(ls -A "$work/cwd")" ]; then
  echo "files written to the working directory: $(ls -A "$work/cwd")"
  status=1
fi
for f in "$XDG_DATA_HOME/deadlane/settings.json" "$XDG_STATE_HOME/deadlane/deadlane.log"; do
  [ -f "$f" ] || { echo "missing $f"; status=1; }
done
exit $status
