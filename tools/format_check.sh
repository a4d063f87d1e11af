#!/usr/bin/env bash
# Fails, naming them, when tracked C++ sources differ from what .clang-format writes.
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
bad=$(printf '%s\0' "${files[@]}" |
      xargs -0 -n 200 clang-format --dry-run --Werror 2>&1 |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "== format: these files differ from .clang-format (run clang-format -i on them):"
  printf '   %s\n' $bad
  exit 1
fi
echo "== format: ${#files[@]} files as .clang-format writes them"
