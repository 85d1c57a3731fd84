#!/usr/bin/env bash
# Makes the README's pictures in docs/ with the programs themselves, and prints the runs
# and files the README quotes beside them:
#   hinting-dejavu-sans.png, hinting-wenquanyi.png
#                        each hinting at 4 bits beside lv_font_conv --bpp 4, 10 to 24 px
#   library-4bit.png     the records of a 4-bit BIN library, decoded back
#   u8g2-sheet.png, u8g2-preview.png
#                        a u8g2 font read back from its bytes (and the LVGL font's
#                        lvgl-sheet.png and lvgl-preview.png where kerno draws them)
#   library-view.png     the window with its library view, a fix kept
#
# Usage: docs/make-pictures.sh [BUILD]
#   BUILD: a build folder with the targets kerno and library_view_screenshot
#   (default build/rel: cmake -S . -B build/rel -DCMAKE_BUILD_TYPE=Release, then
#   cmake --build build/rel --target kerno library_view_screenshot).
# Needs lv_font_conv (npm install -g lv_font_conv), /usr/bin/python3 with fontTools
# (lv_font_conv reads no font collections), g++ and Qt 6's development files (for the
# small tool that lays the pictures out), gcc (the firmware lines are compiled against
# stand-in headers), and the fonts DejaVu Sans and WenQuanYi Zen Hei.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/rel}" && pwd)"
docs="$root/docs"
kerno_bin="$build/app/cli/kerno"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The default settings, whatever KernoIII.INI lies beside the program.
kerno() { "$kerno_bin" "$@" --settings "$work/KernoIII.INI"; }
# Runs kerno and prints the command first, as the README quotes it.
show() {
    local line="$ kerno" arg
    for arg in "$@"; do
        case "$arg" in
        *[\ \"\'\$\&\|\;\(\)\<\>\!]* | *，*) line+=" \"$arg\"" ;;
        *) line+=" $arg" ;;
        esac
    done
    printf '%s\n' "$line"
    kerno "$@"
}

# The layout tool, kept in the build folder and built again when its source changes.
tool="$build/docs/picture_tool"
if [ ! -x "$tool" ] || [ "$docs/picture_tool.cpp" -nt "$tool" ]; then
    echo "== the layout tool" >&2
    mkdir -p "$build/docs"
    # shellcheck disable=SC2046
    g++ -std=c++17 -O1 -fPIC -Wall -Wextra -Werror -o "$tool" "$docs/picture_tool.cpp" \
        $(pkg-config --cflags --libs Qt6Gui)
fi

echo "== hinting beside lv_font_conv" >&2
/usr/bin/python3 - "$work/wqy-zenhei.ttf" <<'EOF'
import sys
from fontTools.ttLib import TTCollection
# Face 0 of the collection, the face fontconfig gives for "WenQuanYi Zen Hei".
TTCollection("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc").fonts[0].save(sys.argv[1])
EOF
fonts=(
    "DejaVu Sans|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|Hamburg 13 Wege|hinting-dejavu-sans.png"
    "WenQuanYi Zen Hei|$work/wqy-zenhei.ttf|Hamburg 13 国际|hinting-wenquanyi.png"
)
# The enlargement of each size, so that each line is about as wide.
declare -A scale=([10]=6 [12]=5 [16]=4 [24]=3)
for entry in "${fonts[@]}"; do
    IFS='|' read -r family file text picture <<<"$entry"
    rows=()
    for px in 10 12 16 24; do
        rows+=("@${family}, ${px} px" --scale "${scale[$px]}")
        for hinting in none light full mono; do
            out="$work/$px-$hinting"
            # Mono is the 1-bit rendering, made only at 1 bit a pixel.
            bpp=4
            label="$hinting"
            [ "$hinting" = light ] && label="light (default)"
            [ "$hinting" = mono ] && bpp=1 label="mono (1 bit)"
            # A fixed picture: the measured one is as wide as the 1-bit line, which
            # can cut the last letter of a grey line.
            kerno make "$text" --font "$family" --px "$px" --bpp "$bpp" --hinting "$hinting" \
                --cell "$((px * 12 > 250 ? 250 : px * 12))x$((px * 2))" --notes none -o "$out.txt"
            kerno decode "$out.txt" --bpp "$bpp" -o "$out.png" >/dev/null
            rows+=("$label=$out.png")
        done
        rm -rf "$work/lv"
        lv_font_conv --font "$file" --symbols "$text" --size "$px" --bpp 4 --format dump \
            -o "$work/lv" >/dev/null
        "$tool" lvdump "$work/lv" "$text" "$work/$px-lv.png"
        rows+=("lv_font_conv=$work/$px-lv.png")
    done
    "$tool" sheet "$docs/$picture" --columns 2 "${rows[@]}"
done

echo "== a 4-bit library" >&2
cd "$work"
chars="你好世界Ag"
show lib --chars "$chars" --bin hello4.dat --header hello4.h --font "WenQuanYi Zen Hei" \
    --px 14 --cell 16x16 --bpp 4
grep -E '_(RECORD_SIZE|BITS_PER_PIXEL|ROW_BYTES|HINTING) ' hello4.h
records=(--scale 8 --whole)
for record in 0 1 2 3 4 5; do
    kerno decode hello4.dat --raw --record "$record" --cell 16x16 --bpp 4 \
        -o "record$record.png" >/dev/null
    records+=("@record $record: ${chars:$record:1}" "=record$record.png")
done
show decode hello4.dat --raw --record 4 --cell 16x16 --bpp 4
"$tool" sheet "$docs/library-4bit.png" --columns 6 "${records[@]}"

echo "== u8g2 and LVGL fonts" >&2
show lib --chars "你好，世界！Hello, world" --u8g2 hello.c --font "WenQuanYi Zen Hei" --size 12 \
    --sheet u8g2-sheet.png --preview "Hello, 世界！你好" u8g2-preview.png
cp u8g2-sheet.png u8g2-preview.png "$docs/"
show lib --chars "你好，世界！Hello, world" --lvgl hello_font.c --font "WenQuanYi Zen Hei" \
    --px 16 --bpp 4
if kerno lib --chars "你好，世界！Hello, world" --lvgl hello_font.c --font "WenQuanYi Zen Hei" \
    --px 16 --bpp 4 --sheet lvgl-sheet.png --preview "Hello, 世界！你好" lvgl-preview.png \
    2>lvgl-sheet.err; then
    cp lvgl-sheet.png lvgl-preview.png "$docs/"
else
    echo "(no LVGL sheet: $(tail -1 lvgl-sheet.err))"
fi

# The README's firmware lines, compiled with the fonts just made. The display
# libraries are not installed: stand-in headers declare the few calls used, as the
# libraries' documentation gives them.
mkdir -p standin
cp "$root/tests/core/fontfile/lvgl_stand_in/lvgl.h" standin/lvgl_fonts.h
cat >standin/lvgl.h <<'EOF'
#include "lvgl_fonts.h"
typedef struct _lv_obj_t lv_obj_t;
lv_obj_t *lv_screen_active(void);
lv_obj_t *lv_label_create(lv_obj_t *parent);
void lv_label_set_text(lv_obj_t *label, const char *text);
void lv_obj_set_style_text_font(lv_obj_t *obj, const lv_font_t *font, uint32_t selector);
EOF
cat >lvgl_label.c <<'EOF'
#include "lvgl.h"

LV_FONT_DECLARE(hello_font)

void show_greeting(void) {
    lv_obj_t *label = lv_label_create(lv_screen_active());   /* lv_scr_act() in LVGL 8 */
    lv_obj_set_style_text_font(label, &hello_font, 0);
    lv_label_set_text(label, "你好，世界");
}
EOF
cat >standin/u8g2.h <<'EOF'
#include <stdint.h>
typedef struct u8g2_struct u8g2_t;
typedef struct u8g2_cb_struct u8g2_cb_t;
typedef struct u8x8_struct u8x8_t;
typedef uint8_t (*u8x8_msg_cb)(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr);
extern const u8g2_cb_t u8g2_cb_r0;
#define U8G2_R0 (&u8g2_cb_r0)
struct u8g2_struct { void *opaque; };
uint8_t u8x8_byte_hw_i2c(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr);
void u8g2_Setup_ssd1306_i2c_128x64_noname_f(u8g2_t *u8g2, const u8g2_cb_t *rotation,
                                            u8x8_msg_cb byte_cb, u8x8_msg_cb gpio_and_delay_cb);
void u8g2_InitDisplay(u8g2_t *u8g2);
void u8g2_SetPowerSave(u8g2_t *u8g2, uint8_t is_enable);
void u8g2_ClearBuffer(u8g2_t *u8g2);
void u8g2_SendBuffer(u8g2_t *u8g2);
void u8g2_SetFont(u8g2_t *u8g2, const uint8_t *font);
uint16_t u8g2_DrawUTF8(u8g2_t *u8g2, int x, int y, const char *str);
EOF
font_array="$(grep -o 'u8g2_font_[A-Za-z0-9_]*' hello.c | head -1)"
sed "s/FONT/$font_array/" >u8g2_hello.c <<'EOF'
#include "u8g2.h"

extern const uint8_t FONT[];
uint8_t gpio_and_delay(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr);  /* yours */

void hello(void) {
    static u8g2_t u8g2;
    u8g2_Setup_ssd1306_i2c_128x64_noname_f(&u8g2, U8G2_R0, u8x8_byte_hw_i2c, gpio_and_delay);
    u8g2_InitDisplay(&u8g2);
    u8g2_SetPowerSave(&u8g2, 0);
    u8g2_ClearBuffer(&u8g2);
    u8g2_SetFont(&u8g2, FONT);
    u8g2_DrawUTF8(&u8g2, 0, 20, "Hello, 世界！");   /* pen on the baseline */
    u8g2_SendBuffer(&u8g2);
}
EOF
cat >level_at.c <<'EOF'
#include "hello4.h"

/* The level of pixel x, y of a record: 0 paper .. 15 full ink. */
unsigned level_at(const uint8_t *record, unsigned x, unsigned y) {
    const uint8_t pair = record[y * HELLO4_ROW_BYTES + x / 2];
    return x % 2 ? pair & 0x0Fu : pair >> 4;
}
EOF
for source in lvgl_label.c hello_font.c u8g2_hello.c hello.c level_at.c; do
    gcc -std=c99 -Wall -Wextra -Werror -DLV_LVGL_H_INCLUDE_SIMPLE -Istandin -c "$source" \
        -o /dev/null
done
echo "(the firmware lines compile: lvgl_label.c, u8g2_hello.c as $font_array, level_at.c)"

echo "== a fix and the library view" >&2
kerno make a --font "DejaVu Sans" --px 12 --notes none -o a.txt
kerno decode a.txt | tail -n +2 >a.art   # a row a line, '#' ink and '.' paper
# The fix: the left end of the bowl's top taken off (row 5, column 1), saved as a PBM.
/usr/bin/python3 - <<'EOF'
rows = open("a.art").read().split()
rows[5] = rows[5][:1] + "." + rows[5][2:]
with open("a.pbm", "w") as pbm:
    pbm.write("P1\n%d %d\n" % (len(rows[0]), len(rows)))
    for row in rows:
        pbm.write(" ".join("1" if c == "#" else "0" for c in row) + "\n")
EOF
show fix add fixes.txt a --from a.pbm --font "DejaVu Sans" --px 12
cat fixes.txt
show lib --chars "abc" --bin abc.dat --cell 8x14 --fixes fixes.txt --font "DejaVu Sans" --px 12 \
    --verify
show fix list fixes.txt --font "DejaVu Sans" --px 13
cp fixes.txt fixes-copy.txt
kerno fix rm fixes-copy.txt U+0061
"$build/bench/ui/library_view_screenshot" "$docs"
echo "pictures written to $docs" >&2
