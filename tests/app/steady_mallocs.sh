#!/bin/sh
# Five minutes of headless autoplay, runs ending and starting again among them: the program's --bench
# count of malloc calls (Bullet's, the C++ library's and operator new's alike) over the last half is
# at most a handful. A build whose allocator is a sanitizer's counts none and is skipped.
set -eu
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count() {  # SECONDS: the --bench report's line of malloc calls
  "$program" --headless --autoplay --seconds "$1" --bench --settings-dir "$dir/settings" --data-dir "$dir/data" |
    grep 'malloc calls' || true
}
case "$(count 1)" in  # a second tells whether they are counted at all
  *"not counted"*) echo "malloc calls are not counted in this build"; exit 77 ;;
  "") echo "no malloc count in the --bench report"; exit 1 ;;
esac
line=$(count 300)
made=$(printf '%s\n' "$line" | sed -n 's/.*(\([0-9]*\) in all.*/\1/p')
echo "$line"
[ -n "$made" ] && [ "$made" -le 20 ]
