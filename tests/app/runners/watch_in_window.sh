#!/bin/sh
# WATCH BEST RUN in the window (SDL's offscreen driver): a crash run kept headless is watched from the start
# screen's button, plays to its crash in the frame it was kept at, and the game comes back afresh with the
# record as it was; `--replay` in a window plays the same run. (Leaving at a tap: the page's end-to-end test.)
#   watch_in_window.sh DEADLANE
deadlane=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/deadlane-watch-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
status=0
fail() { echo "FAIL: $*"; status=1; }

printf '0.5 press Start\n' >"$work/start.txt"
"$deadlane" --headless --seed 3 --input "$work/start.txt" --seconds 30 --settings-dir "$work/s" --data-dir "$work/d" \
  --trace "$work/kept.jsonl" 2>/dev/null || fail "the headless run failed"
[ -s "$work/s/best-run.replay" ] || fail "no best run kept"
crash=$(grep -m1 '"ev":"crash"' "$work/kept.jsonl" | sed 's/.*"f":\([0-9]*\).*/\1/')
cp "$work/s/settings.json" "$work/settings.before"

printf '1 press WatchBest\n' >"$work/watch.txt"
SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --seconds 26 --input "$work/watch.txt" --settings-dir "$work/s" \
  --data-dir "$work/d" --trace "$work/watched.jsonl" 2>"$work/err" || fail "the window failed: $(cat "$work/err")"
grep -q '"text":"replay: watching the best run"' "$work/watched.jsonl" || fail "the button started no watch"
grep -q "\"f\":$crash,\"ev\":\"crash\"" "$work/watched.jsonl" || fail "the watched run did not crash at frame $crash"
grep -q 'as it was kept' "$work/watched.jsonl" || fail "the watched run did not end as it was kept"
grep -q '"text":"replay: back to the game"' "$work/watched.jsonl" || fail "the game did not come back after the watch"
cmp -s "$work/s/settings.json" "$work/settings.before" || fail "watching changed the settings"

SDL_VIDEODRIVER=offscreen "$deadlane" --no-vsync --replay "$work/s/best-run.replay" --settings-dir "$work/s2" \
  --data-dir "$work/d" --trace "$work/replayed.jsonl" 2>"$work/err" || fail "--replay in a window failed: $(cat "$work/err")"
grep -q "\"f\":$crash,\"ev\":\"crash\"" "$work/replayed.jsonl" || fail "--replay in a window did not crash at frame $crash"
exit $status
