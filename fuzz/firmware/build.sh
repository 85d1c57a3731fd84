#!/usr/bin/env bash
# Builds the libFuzzer target of the firmware decoder with clang, ASan and UBSan.
# Usage: fuzz/firmware/build.sh [output folder]   (default: build/fuzz-firmware)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/build/fuzz-firmware}"
mkdir -p "$out"
clang -std=c99 -g -O1 -Wall -Wextra -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/firmware" \
  "$here/fuzz_decoder.c" "$root/firmware/runeplot_font.c" \
  -o "$out/fuzz_decoder"
echo "built $out/fuzz_decoder"
