#!/usr/bin/env bash
# Times `kerno lib` on the whole GB2312 list (BIN, 16 x 16 cells, format 0, "Top Left",
# WenQuanYi Zen Hei 12 pt = 16 px) against its floor, a bare drawText loop over the
# same characters (draw_text_floor), as fresh processes taken in turn, and prints the
# medians and their ratios.
#   bench/batch/run_lib_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a Release build holding app/cli/kerno and bench/batch/draw_text_floor
# (default build/release; build them with the bench targets on).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/release}"
runs="${2:-5}"
list="$here/app/resources/GB2312.txt"
kerno="$build/app/cli/kerno"
floor="$build/bench/batch/draw_text_floor"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

for _ in $(seq "$runs"); do
    start=$(now_ms)
    /usr/bin/time -f "%M %U %S" -o "$work/rss" "$floor" "$list" "WenQuanYi Zen Hei" 16 \
        | awk '{print $2}' >>"$work/floor_loop"
    echo $(( $(now_ms) - start )) >>"$work/floor_wall"
    awk '{print $1}' "$work/rss" >>"$work/floor_rss"
    awk '{print ($2 + $3) * 1000}' "$work/rss" >>"$work/floor_cpu"

    start=$(now_ms)
    /usr/bin/time -f "%M %U %S" -o "$work/rss" "$kerno" lib --gb2312 --bin "$work/Font.dat" \
        --cell 16x16 --format 0 --align top-left --font "WenQuanYi Zen Hei" --size 12 \
        --settings "$work/none.INI"
    echo $(( $(now_ms) - start )) >>"$work/kerno_wall"
    awk '{print $1}' "$work/rss" >>"$work/kerno_rss"
    awk '{print ($2 + $3) * 1000}' "$work/rss" >>"$work/kerno_cpu"
    test "$(stat -c %s "$work/Font.dat")" -eq $((8178 * 32))
done

floor_loop=$(median <"$work/floor_loop")
floor_wall=$(median <"$work/floor_wall")
kerno_wall=$(median <"$work/kerno_wall")
kerno_rss=$(median <"$work/kerno_rss")
floor_rss=$(median <"$work/floor_rss")
floor_cpu=$(median <"$work/floor_cpu")
kerno_cpu=$(median <"$work/kerno_cpu")
awk -v fl="$floor_loop" -v fw="$floor_wall" -v kw="$kerno_wall" -v kr="$kerno_rss" \
    -v fr="$floor_rss" -v fc="$floor_cpu" -v kc="$kerno_cpu" -v n="$runs" \
    -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "medians of %d fresh processes, 8178 entries, load average %s\n", n, load
    printf "floor drawText loop        %7.1f ms\n", fl
    printf "floor whole process        %7.1f ms   peak %5.1f MB\n", fw, fr / 1024
    printf "kerno lib whole process    %7.1f ms   peak %5.1f MB   %6.0f entries/s\n", kw, kr / 1024, 8178 * 1000 / kw
    printf "kerno lib / floor loop     %7.2f x\n", kw / fl
    printf "kerno lib / floor process  %7.2f x\n", kw / fw
    printf "processor time (user+sys): floor %.0f ms, kerno lib %.0f ms, %.2f x\n", fc, kc, kc / fc
}'
