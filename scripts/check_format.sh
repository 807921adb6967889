#!/usr/bin/env bash
# Fails when a C++ source differs from the style in .clang-format.
# Fix with: scripts/check_format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
  else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
if [ "${1:-}" = "--fix" ]; then
  list | xargs -0 clang-format -i
  exit 0
fi
list | xargs -0 clang-format --dry-run --Werror
echo "check_format.sh: every C++ source follows .clang-format"
