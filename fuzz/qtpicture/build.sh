#!/usr/bin/env bash
# Builds the fuzzer of the pictures Qt reads (DecodePicture and its checks of GIF, JPEG,
# PNG, XBM, XPM and PNM data) with clang's libFuzzer, ASan and UBSan:
#   fuzz/qtpicture/build.sh [output folder]      (default: /tmp/qtpicture-fuzz)
# then run, for example:
#   <output>/qt_picture_fuzzer -max_len=4096 -max_total_time=300 <output>/corpus fuzz/qtpicture/seeds
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-/tmp/qtpicture-fuzz}"
mkdir -p "$out/corpus"
pic="$root/app/core/picture"
# Qt's headers want position-independent code; only our code is instrumented.
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/app/core" $(pkg-config --cflags Qt6Gui) \
  "$pic/bmp_decode.cpp" "$pic/picture_decode.cpp" "$pic/picture_checks.cpp" \
  "$pic/gif_check.cpp" "$pic/jpeg_check.cpp" "$pic/png_check.cpp" "$pic/pnm_check.cpp" \
  "$pic/text_picture_check.cpp" "$here/qt_picture_fuzzer.cpp" \
  $(pkg-config --libs Qt6Gui) -o "$out/qt_picture_fuzzer"
echo "built $out/qt_picture_fuzzer"
