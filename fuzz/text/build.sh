#!/usr/bin/env bash
# Builds the text readers' fuzzers with clang's libFuzzer, ASan and UBSan:
#   fuzz/text/build.sh [output folder]      (default: /tmp/text-fuzz)
# giving <output>/hex_reader_fuzzer, list_reader_fuzzer and settings_fuzzer; run, for example:
#   <output>/list_reader_fuzzer -max_len=4096 -max_total_time=300 <output>/list fuzz/text/seeds/list
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-/tmp/text-fuzz}"
core="$root/app/core"
mkdir -p "$out/hex" "$out/list" "$out/settings"
# Qt's headers want position-independent code; only our readers are instrumented.
flags=(-std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$core" $(pkg-config --cflags Qt6Core))
libs=($(pkg-config --libs Qt6Core))
clang++ "${flags[@]}" "$core/decode/font_text.cpp" "$here/hex_reader_fuzzer.cpp" "${libs[@]}" \
  -o "$out/hex_reader_fuzzer"
clang++ "${flags[@]}" "$core/batch/char_list.cpp" "$core/files/read_file.cpp" \
  "$core/files/text_encoding.cpp" "$here/list_reader_fuzzer.cpp" "${libs[@]}" \
  -o "$out/list_reader_fuzzer"
clang++ "${flags[@]}" "$core/settings/ini_file.cpp" "$core/settings/settings.cpp" \
  "$core/settings/settings_lock.cpp" "$core/files/read_file.cpp" "$core/files/write_file.cpp" \
  "$core/files/text_encoding.cpp" "$here/settings_fuzzer.cpp" "${libs[@]}" \
  -o "$out/settings_fuzzer"
echo "built $out/hex_reader_fuzzer $out/list_reader_fuzzer $out/settings_fuzzer"
