#!/usr/bin/env bash
# Fails when a C or C++ file in the repository differs from what clang-format makes of
# it (.clang-format at the root); prints the files and the first differences.
# To mend: scripts/format-check.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/format-check.$$; then
  echo "format-check: these files differ from clang-format's output:" >&2
  grep -o '^[^ ]*\.\(c\|h\|cpp\):[0-9]*' /tmp/format-check.$$ | cut -d: -f1 | sort -u >&2
  head -20 /tmp/format-check.$$ >&2
  rm -f /tmp/format-check.$$
  echo "format-check: run scripts/format-check.sh --fix" >&2
  exit 1
fi
rm -f /tmp/format-check.$$
echo "format-check: every C and C++ file is as clang-format makes it"
