#!/usr/bin/env bash
# The authoring check of problem pages (docs/authoring.md):
#   scripts/check-page.sh FILE...
# Builds what the check needs (the tool zelpage and the explanations of the
# content), then checks each page file: every problem is printed as
# "file:line:column: message", and FILE.png and FILE.pdf are written next to
# the file for a look at the page. Exits non-zero when a page has a problem.
set -euo pipefail
if [ "$#" -eq 0 ]; then
  echo "使い方: scripts/check-page.sh ページファイル..." >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TESTS=OFF \
    -DZEL_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target zelpage content_documents >/dev/null
exec env QT_QPA_PLATFORM=offscreen "$build/tools/zelpage" check --tree "$build/bin" "$@"
