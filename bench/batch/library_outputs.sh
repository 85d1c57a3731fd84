#!/usr/bin/env bash
# Makes the GB2312 libraries and font files a speed-up must leave byte for byte as they
# were, with one kerno, into OUT_DIR: BIN and TXT libraries at 1, 2, 4 and 8 bits, LVGL C
# and binary fonts at 4 bits (plain and compressed), BDF and GFXfont at 1 bit, on four CJK
# fonts and three hintings. Run it with the build before a change and the one after, then
#   diff -r OUT_BEFORE OUT_AFTER
#   bench/batch/library_outputs.sh KERNO OUT_DIR [FONTS]
# FONTS: family names separated by commas (default: WenQuanYi Zen Hei, Droid Sans
# Fallback, Noto Sans CJK SC, LXGW WenKai).
set -euo pipefail
kerno="$1"
out="$2"
IFS=, read -r -a fonts <<<"${3:-WenQuanYi Zen Hei,Droid Sans Fallback,Noto Sans CJK SC,LXGW WenKai}"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export SOURCE_DATE_EPOCH=1700000000 # the TXT libraries date themselves
settings="$(mktemp -d)/none.INI"

for family in "${fonts[@]}"; do
    name=${family// /_}
    lib() { # output-name, kerno lib arguments...
        local file="$out/$name.$1"
        shift
        "$kerno" lib --gb2312 --font "$family" --size 12 --settings "$settings" "$@" \
            2>"$file.log" || echo "exit $?" >>"$file.log"
    }
    lib 1.bin --bin "$out/$name.1.bin" --cell 16x16 --format 0 --align top-left
    lib 1c.bin --bin "$out/$name.1c.bin" --cell 16x16 --format 0 --align center --compress
    lib 1.txt --txt "$out/$name.1.txt" --cell 16x16 --format 0 --align top-left
    for bpp in 2 4 8; do
        lib "$bpp.bin" --bin "$out/$name.$bpp.bin" --cell 16x16 --format 0 --align top-left \
            --bpp "$bpp"
    done
    lib 4c.bin --bin "$out/$name.4c.bin" --cell 16x16 --format 0 --align bottom-right \
        --bpp 4 --compress
    lib 4.txt --txt "$out/$name.4.txt" --cell 16x16 --format 0 --align top-left --bpp 4
    for hinting in none full; do
        lib "4$hinting.bin" --bin "$out/$name.4$hinting.bin" --cell 16x16 --format 0 \
            --align top-left --bpp 4 --hinting "$hinting"
    done
    lib lvgl.c --lvgl "$out/${name}_lvgl.c" --bpp 4
    lib lvglc.c --lvgl "$out/${name}_lvglc.c" --bpp 4 --compress
    lib lvgl.bin --lvgl-bin "$out/$name.lvgl.bin" --bpp 4 --compress
    lib lvgl2.bin --lvgl-bin "$out/$name.lvgl2.bin" --bpp 2
    lib bdf --bdf "$out/$name.bdf"
    lib h --gfxfont "$out/$name.h"
done
ls "$out" | wc -l
