#!/usr/bin/env bash
# Times whole kerno processes: the median of N runs of each, in milliseconds.
#   version   start the process and Qt (offscreen), print, exit
#   help      also parse the options, load the text tables and the settings
#   make      also the font start-up, render "A", convert, print the document
# usage: bench/output/kerno_process.sh [path/to/kerno] [runs]
set -euo pipefail
kerno=${1:-build-output-rel/app/cli/kerno}
runs=${2:-21}
settings=$(mktemp)
trap 'rm -f "$settings"' EXIT

median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.1f", $1 / 1000 }'
}

version=$(median_ms "$kerno" --version)
help=$(median_ms "$kerno" make --settings "$settings" --help)
make=$(median_ms "$kerno" make A --settings "$settings")
echo "runs=$runs  version=${version} ms  make --help=${help} ms  make A=${make} ms"
awk -v v="$version" -v h="$help" -v m="$make" 'BEGIN {
  printf "process + Qt start: %.0f%% of make A; texts and settings: %.0f%%; fonts, render, convert, print: %.0f%%\n",
         100 * v / m, 100 * (h - v) / m, 100 * (m - h) / m }'
