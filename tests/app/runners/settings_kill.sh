#!/bin/sh
# A start that finds settings.json unreadable and restores it from the backup, killed at each of its fsyncs
# in turn (strace's fault injection), then started again: the record of the backup is in settings.json
# every time. Exits 77 (skipped) where strace is missing or may not trace.
#   settings_kill.sh DEADLANE
deadlane=$1
command -v strace >/dev/null 2>&1 || { echo "no strace: skipped"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "strace may not trace here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings=$work/settings
run() { "$deadlane" --headless --frames 2 --settings-dir "$settings" --data-dir "$work/data" --log-level error "$@"; }

for start in truncated missing; do
  n=1
  while :; do
    rm -rf "$settings"
    mkdir -p "$settings"
    [ $start = truncated ] && printf '{"version":1,"ints":{"Time":9' >"$settings/settings.json"
    printf '{"version":1,"ints":{"FirstTime":1,"Time":500,"Zombie":40}}' >"$settings/settings.json.bak"
    strace -f -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=$n \
      "$deadlane" --headless --frames 2 --settings-dir "$settings" --data-dir "$work/data" --log-level error \
      2>/dev/null
    status=$?
    run 2>/dev/null && run 2>/dev/null
    if ! grep -q '"Time": 500' "$settings/settings.json" 2>/dev/null; then
      echo "FAIL: $start settings.json, killed at fsync $n: the record is lost"
      ls -la "$settings"
      cat "$settings/settings.json" 2>/dev/null
      exit 1
    fi
    [ $status -eq 0 ] && break  # the run got past its last fsync: every one was a kill point
    n=$((n + 1))
    [ $n -le 40 ] || { echo "FAIL: still killed after 40 fsyncs"; exit 1; }
  done
  echo "$start settings.json: the record survived a kill at each of $((n - 1)) fsyncs"
done
