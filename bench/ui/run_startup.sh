#!/usr/bin/env bash
# Times whole start-up_probe processes, 5 starts of each mode, and prints the
# medians in milliseconds. Usage: run_startup.sh <build folder> [platform]
# The platform is offscreen unless given (xcb needs a display, e.g. xvfb-run).
set -euo pipefail
probe="$1/bench/ui/startup_probe"
export QT_QPA_PLATFORM="${2:-offscreen}"
export ASAN_OPTIONS=detect_leaks=0
cd "$(mktemp -d)" # a settings file of its own beside nothing
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for mode in qt fonts window; do
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$probe" "$mode" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | median | sed "s/^/$mode: /;s/$/ ms/"
done
