#!/usr/bin/env bash
# Times whole kerno processes, the three kinds interleaved so that load on the machine
# hits them alike; prints the median wall time and the median CPU time (user + system).
#   version   start the process and Qt (offscreen), print, exit
#   help      also parse the options, load the text tables and read the settings
#   make      also start the fonts, render "A", convert, print the document
# usage: bench/output/kerno_process.sh [path/to/kerno] [runs]
set -euo pipefail
kerno=${1:-build-output-rel/app/cli/kerno}
runs=${2:-21}
settings=$(mktemp)
results=$(mktemp)
trap 'rm -f "$settings" "$results"' EXIT
TIMEFORMAT='%R %U %S'

for _ in $(seq "$runs"); do
  for kind in version help make; do
    case $kind in
      version) args=(--version) ;;
      help) args=(make --settings "$settings" --help) ;;
      make) args=(make A --settings "$settings") ;;
    esac
    t=$( { time "$kerno" "${args[@]}" >/dev/null; } 2>&1 )
    echo "$kind $t" >>"$results"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", 1000 * v[int((NR + 1) / 2)] }'; }
for kind in version help make; do
  wall=$(awk -v k="$kind" '$1 == k { print $2 }' "$results" | median)
  cpu=$(awk -v k="$kind" '$1 == k { print $3 + $4 }' "$results" | median)
  echo "$kind: wall ${wall} ms, cpu ${cpu} ms (median of $runs)"
done
