#!/usr/bin/env bash
# Builds the engine fuzzer with clang's libFuzzer, ASan and UBSan:
#   fuzz/engine/build.sh [output folder]      (default: /tmp/bitweave-fuzz)
# then run, for example:
#   <output>/matrix_fuzzer -max_total_time=300 <output>/corpus
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-/tmp/bitweave-fuzz}"
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/engine/include" "$root"/engine/src/*.cpp "$here/matrix_fuzzer.cpp" \
  -o "$out/matrix_fuzzer"
echo "built $out/matrix_fuzzer"
