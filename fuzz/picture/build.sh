#!/usr/bin/env bash
# Builds the BMP decoder fuzzer with clang's libFuzzer, ASan and UBSan:
#   fuzz/picture/build.sh [output folder]      (default: /tmp/picture-fuzz)
# then run, for example:
#   <output>/picture_fuzzer -max_len=4096 -max_total_time=300 <output>/corpus fuzz/picture/seeds
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-/tmp/picture-fuzz}"
mkdir -p "$out/corpus"
# Qt's headers want position-independent code; only our decoder is instrumented.
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/app/core" $(pkg-config --cflags Qt6Gui) \
  "$root/app/core/picture/bmp_decode.cpp" "$here/picture_fuzzer.cpp" \
  $(pkg-config --libs Qt6Gui) -o "$out/picture_fuzzer"
echo "built $out/picture_fuzzer"
