#!/bin/sh
# The windowed program's failures exit with status 1 and say why: no display at all, a display that does not
# answer (SDL would draw offscreen, unseen, for ever), a screenshot that cannot be written (a full disk among
# them), a record or trace whose writes failed, and a run that ends before its screenshot is due. SDL_VIDEODRIVER=offscreen, asked for, still draws.
#   window_errors.sh DEADLANE
deadlane=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/deadlane-window-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
status=0

# expect STATUS TEXT ENV... -- ARGS...: runs the program, checks its status and that stderr holds TEXT
expect() {
  want=$1 text=$2
  shift 2
  env "$@" >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! grep -q "$text" "$work/err"; }; then
    echo "FAIL: $* exited $got (wanted $want with \"$text\"):"
    cat "$work/err"
    status=1
  fi
}

expect 1 "no display found" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$deadlane" --frames 3
expect 1 "no display found" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97 "$deadlane" --frames 3
expect 1 "could not be written" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 3 --screenshot /proc/shot.png
expect 1 "No space left on device" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 3 --screenshot /dev/full
expect 1 "writing input record file '/dev/full' failed" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 30 --record /dev/full
expect 1 "writing trace file '/dev/full' failed" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 30 --trace /dev/full
expect 1 "before the screenshot" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 3 --screenshot "$work/shot.png" --at 30
expect 0 "" SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --frames 3 --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || { echo "FAIL: the offscreen screenshot was not written"; status=1; }
exit $status
