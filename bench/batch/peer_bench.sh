#!/usr/bin/env bash
# `kerno lib` beside the two tools people would otherwise use, on the same set: the
# 7,445 characters of GB2312 at 16 px, on four CJK fonts from Debian.
#   otf2bdf       (C, FreeType; Debian package otf2bdf)      -> BDF
#   lv_font_conv  1.5.3 --no-kerning (npm, into bench/batch/peers/) -> binary font
#   kerno lib     --bin, 16 x 16 cells, horizontal scan, "Top Left" -> BIN library
# at 1 bit a pixel (tools kerno, otf2bdf, lv_font_conv), and at 4 bits a pixel (grey
# levels, light hinting):
#   kerno-4bpp         kerno lib --bin --bpp 4: the BIN library in grey levels
#   lv_font_conv-4bpp  lv_font_conv --bpp 4 --format bin (compressed, its default)
#   kerno-lvgl-bin     kerno lib --lvgl-bin FILE.bin --bpp 4 --compress
#   lv_font_conv-lvgl  lv_font_conv --bpp 4 --format lvgl (compressed)
#   kerno-lvgl         kerno lib --lvgl FILE.c --bpp 4 --compress
# Every run is a fresh process; the tools take turns so that load from elsewhere falls
# on all of them alike. Prints, per font and tool, the median wall time and its spread
# (fastest to slowest), glyphs per second, the median processor time (user + system)
# and peak memory, and each run's ratios to the run it is measured against, in wall
# and in processor time:
#   otf2bdf, lv_font_conv, kerno-4bpp  against kerno (the 1-bit BIN library)
#   lv_font_conv-4bpp                  against kerno-4bpp
#   kerno-lvgl-bin                     against lv_font_conv-4bpp (the same binary font)
#   lv_font_conv-lvgl                  against kerno-lvgl
# A peer's ratio says how many times kerno's time it takes ("x faster" for kerno).
#   bench/batch/peer_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a Release build holding app/cli/kerno (default build/release); RUNS
# processes per tool and font (default 9). Installs what it lacks with apt-get and npm.
# TOOLS and FONTS (space-separated; the fonts by the short names zenhei, droid, noto,
# wenkai) pick a part: TOOLS="kerno otf2bdf" FONTS="zenhei noto wenkai" times the 1-bit
# run against otf2bdf only.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/release}"
runs="${2:-9}"
kerno="$build/app/cli/kerno"
peers="$here/bench/batch/peers"
lv="$peers/node_modules/.bin/lv_font_conv"
list="$here/app/resources/GB2312.txt"
test -x "$kerno" || { echo "no $kerno: build the kerno target in Release first" >&2; exit 1; }
read -r -a tools <<<"${TOOLS:-kerno otf2bdf lv_font_conv kerno-4bpp lv_font_conv-4bpp kerno-lvgl-bin kerno-lvgl lv_font_conv-lvgl}"
read -r -a font_names <<<"${FONTS:-zenhei droid noto wenkai}"

# The peers and the fonts, installed for this benchmark only.
packages=(otf2bdf fonts-wqy-zenhei fonts-droid-fallback fonts-noto-cjk fonts-lxgw-wenkai
    python3-fonttools)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
command -v node >/dev/null && command -v npm >/dev/null ||
    { echo "node and npm are needed for lv_font_conv" >&2; exit 1; }
# One installed globally at the same version serves as well.
if command -v lv_font_conv >/dev/null && lv_font_conv --version 2>/dev/null | grep -qx "1.5.3"; then
    lv="$(command -v lv_font_conv)"
fi
if ! "$lv" --version 2>/dev/null | grep -qx "1.5.3"; then
    mkdir -p "$peers"
    npm install --no-audit --no-fund --prefix "$peers" lv_font_conv@1.5.3
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# The set: every distinct character of the program's GB2312 list (U+3000 stands in
# for its empty cells and is itself GB2312's first character), in list order, as a
# UTF-8 list for kerno, the characters for lv_font_conv, code points for otf2bdf.
node - "$list" "$work" <<'EOF'
const fs = require("fs");
const [list, work] = process.argv.slice(2);
let text = fs.readFileSync(list).toString("utf16le");
if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
const set = [...new Set([...text])];
fs.writeFileSync(`${work}/set.txt`, set.join(""));
fs.writeFileSync(`${work}/set.codes`, set.map((c) => c.codePointAt(0)).join(" "));
console.log(`${set.length} characters`);
EOF
count=$(wc -w <"$work/set.codes")

# lv_font_conv reads no font collections: the face kerno draws from a collection (face
# 0 of Zen Hei's, face 2 of Noto Sans CJK's: its Simplified Chinese one) is saved as a
# font of its own (the same outlines) for both peers.
/usr/bin/python3 - "$work" <<'EOF'
import sys
from fontTools.ttLib import TTCollection
work = sys.argv[1]
TTCollection("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc").fonts[0].save(f"{work}/wqy-zenhei.ttf")
TTCollection("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").fonts[2].save(
    f"{work}/noto-sans-cjk-sc.otf")
EOF
all_fonts=(
    "zenhei|WenQuanYi Zen Hei|$work/wqy-zenhei.ttf"
    "droid|Droid Sans Fallback|/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
    "noto|Noto Sans CJK SC|$work/noto-sans-cjk-sc.otf"
    "wenkai|LXGW WenKai|/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf"
)
fonts=()
for font in "${all_fonts[@]}"; do
    [[ " ${font_names[*]} " == *" ${font%%|*} "* ]] && fonts+=("${font#*|}")
done

now_ns() { date +%s%N; }

# run TOOL FONT_FAMILY FONT_FILE: one fresh process, its wall time, processor time and
# peak memory appended to $work/<font>.<tool>.{ms,cpu,kb}.
run() {
    local tool=$1 family=$2 file=$3 key start
    key="$work/${family// /_}.$tool"
    local timed=(/usr/bin/time -f "%M %U %S" -o "$work/rss")
    local kerno_lib=("$kerno" lib --list "$work/set.txt" --font "$family" --size 12
        --settings "$work/none.INI")
    local lv_font=("$lv" --font "$file" --size 16 --no-kerning --symbols "$(cat "$work/set.txt")")
    start=$(now_ns)
    case $tool in
    kerno)
        "${timed[@]}" "${kerno_lib[@]}" --bin "$work/out.dat" --cell 16x16 --format 0 \
            --align top-left 2>"$work/kerno.err"
        test "$(stat -c %s "$work/out.dat")" -eq $((count * 32))
        ;;
    otf2bdf)
        "${timed[@]}" otf2bdf -p 12 -r 96 -l "$(cat "$work/set.codes")" \
            -o "$work/out.bdf" "$file" || true # exits 8 after a good run; the output is checked
        test "$(grep -c '^STARTCHAR' "$work/out.bdf")" -gt $((count * 9 / 10))
        ;;
    lv_font_conv)
        "${timed[@]}" "${lv_font[@]}" --bpp 1 --format bin -o "$work/out.bin"
        test -s "$work/out.bin"
        ;;
    kerno-4bpp)
        "${timed[@]}" "${kerno_lib[@]}" --bin "$work/out.dat" --cell 16x16 --format 0 \
            --align top-left --bpp 4 2>"$work/kerno.err"
        test "$(stat -c %s "$work/out.dat")" -eq $((count * 128))
        ;;
    lv_font_conv-4bpp)
        "${timed[@]}" "${lv_font[@]}" --bpp 4 --format bin -o "$work/out.bin"
        test -s "$work/out.bin"
        ;;
    kerno-lvgl-bin)
        "${timed[@]}" "${kerno_lib[@]}" --lvgl-bin "$work/out_font.bin" --bpp 4 --compress \
            2>"$work/kerno.err"
        test -s "$work/out_font.bin"
        ;;
    kerno-lvgl)
        "${timed[@]}" "${kerno_lib[@]}" --lvgl "$work/out_font.c" --bpp 4 --compress \
            2>"$work/kerno.err"
        test -s "$work/out_font.c"
        ;;
    lv_font_conv-lvgl)
        "${timed[@]}" "${lv_font[@]}" --bpp 4 --format lvgl -o "$work/out_lv.c"
        test -s "$work/out_lv.c"
        ;;
    *)
        echo "unknown tool $tool" >&2
        exit 1
        ;;
    esac
    echo $((($(now_ns) - start) / 1000000)) >>"$key.ms"
    tail -n 1 "$work/rss" | awk '{print $1}' >>"$key.kb"
    tail -n 1 "$work/rss" | awk '{print ($2 + $3) * 1000}' >>"$key.cpu"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for font in "${fonts[@]}"; do
    family=${font%%|*}
    file=${font#*|}
    fc-list : family | grep -F "$family" >/dev/null || { echo "font '$family' not installed" >&2; exit 1; }
    run kerno "$family" "$file" # first touch of the font files, not counted
    rm -f "$work/${family// /_}".*
    for _ in $(seq "$runs"); do
        for tool in "${tools[@]}"; do
            run "$tool" "$family" "$file"
        done
    done
done

median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
lowest() { sort -n "$1" | head -n 1; }
highest() { sort -n "$1" | tail -n 1; }

# The run each tool is measured against (see the top).
reference() {
    case $1 in
    otf2bdf | lv_font_conv | kerno-4bpp) echo kerno ;;
    lv_font_conv-4bpp) echo kerno-4bpp ;;
    kerno-lvgl-bin) echo lv_font_conv-4bpp ;;
    lv_font_conv-lvgl) echo kerno-lvgl ;;
    esac
}

echo
echo "$count characters of GB2312, 16 px; $runs fresh processes per tool and font;" \
    "load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after; $(nproc) cores"
echo
echo "| font | tool | wall median | spread | glyphs/s | processor time | peak memory | against | wall | processor time |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for font in "${fonts[@]}"; do
    family=${font%%|*}
    base="$work/${family// /_}"
    for tool in "${tools[@]}"; do
        ref=$(reference "$tool")
        ref_ms=0
        ref_cpu=0
        if [ -n "$ref" ] && [ -s "$base.$ref.ms" ]; then
            ref_ms=$(median "$base.$ref.ms")
            ref_cpu=$(median "$base.$ref.cpu")
        else
            ref=""
        fi
        awk -v f="$family" -v t="$tool" -v ms="$(median "$base.$tool.ms")" \
            -v lo="$(lowest "$base.$tool.ms")" -v hi="$(highest "$base.$tool.ms")" \
            -v kb="$(median "$base.$tool.kb")" -v cpu="$(median "$base.$tool.cpu")" \
            -v ref="$ref" -v rms="$ref_ms" -v rcpu="$ref_cpu" -v n="$count" 'BEGIN {
            ratio = " | | "
            if (t == "kerno-lvgl-bin" && ref != "") # kerno beside a peer
                ratio = sprintf("%s | %.2f x faster | %.2f x less", ref, rms / ms, rcpu / max(cpu, 1))
            else if (t ~ /^kerno/ && ref != "") # one kerno run beside another
                ratio = sprintf("%s | %.2f x | %.2f x", ref, ms / rms, cpu / max(rcpu, 1))
            else if (ref != "") # a peer beside kerno
                ratio = sprintf("%s | %.2f x kerno | %.2f x kerno", ref, ms / rms, cpu / max(rcpu, 1))
            printf "| %s | %s | %d ms | %d-%d ms | %.0f | %d ms | %.1f MB | %s |\n",
                f, t, ms, lo, hi, n * 1000 / ms, cpu, kb / 1024, ratio
        }
        function max(a, b) { return a > b ? a : b }'
    done
done
echo
cat "$work/kerno.err"
