#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it, and names each such file.
#   scripts/format-check.sh                 every tracked .cpp and .h
#   scripts/format-check.sh FILE...         those files
#   scripts/format-check.sh --changed [REV] the files changed since REV (default: main), for a branch
# CLANG_FORMAT names the binary (default: clang-format-14, the version the configuration was chosen with).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tool=${CLANG_FORMAT:-clang-format-14}
command -v "$tool" >/dev/null || { echo "format-check: $tool not found" >&2; exit 2; }

files=()
if [ "${1:-}" = "--changed" ]; then
  base=${2:-main}
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')
elif [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$tool" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "format-check: $bad of ${#files[@]} files need $tool -i" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
