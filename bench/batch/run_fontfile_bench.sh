#!/usr/bin/env bash
# Times `kerno lib` on the whole GB2312 list into a GFXfont header and a BDF file
# beside the BIN library of the same list and font (16 x 16 cells, format 0, "Top
# Left", WenQuanYi Zen Hei 12 pt = 16 px), as fresh processes taken in turn, and
# prints the medians and the ratios to BIN.
#   bench/batch/run_fontfile_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a Release build holding app/cli/kerno (default build/release).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/release}"
runs="${2:-5}"
kerno="$build/app/cli/kerno"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
font=(--font "WenQuanYi Zen Hei" --size 12 --settings "$work/none.INI")

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

timed() { # name, kerno lib arguments...
    local name="$1" start
    shift
    start=$(now_ms)
    /usr/bin/time -f "%M %U %S" -o "$work/rss" "$kerno" lib --gb2312 "$@" "${font[@]}" 2>/dev/null
    echo $(( $(now_ms) - start )) >>"$work/${name}_wall"
    awk '{print $1}' "$work/rss" >>"$work/${name}_rss"
    awk '{print ($2 + $3) * 1000}' "$work/rss" >>"$work/${name}_cpu"
}

for _ in $(seq "$runs"); do
    timed bin --bin "$work/Font.dat" --cell 16x16 --format 0 --align top-left
    timed gfx --gfxfont "$work/font.h"
    timed bdf --bdf "$work/font.bdf"
done
grep -q "CHARS 7445" "$work/font.bdf"

echo "medians of $runs fresh processes, GB2312 (8178 entries, 7445 glyphs), load average $(cut -d' ' -f1 /proc/loadavg)"
bin_wall=$(median <"$work/bin_wall")
bin_cpu=$(median <"$work/bin_cpu")
for name in bin gfx bdf; do
    wall=$(median <"$work/${name}_wall")
    cpu=$(median <"$work/${name}_cpu")
    rss=$(median <"$work/${name}_rss")
    awk -v n="$name" -v w="$wall" -v c="$cpu" -v r="$rss" -v bw="$bin_wall" -v bc="$bin_cpu" 'BEGIN {
        printf "%-4s wall %6.0f ms (%.2f x BIN)   processor %6.0f ms (%.2f x BIN)   peak %5.1f MB\n",
            n, w, w / bw, c, c / bc, r / 1024 }'
done
echo "file sizes: BIN $(stat -c %s "$work/Font.dat"), GFXfont header $(stat -c %s "$work/font.h"), BDF $(stat -c %s "$work/font.bdf") bytes"
echo "GFXfont structs: $(grep -c '^const GFXfont [A-Za-z0-9_]* PROGMEM' "$work/font.h")"
