#!/usr/bin/env bash
# Installs what is missing, builds, and starts drillbook
# (or guidebook: scripts/run.sh guidebook;
#  markbook: scripts/run.sh markbook [FOLDER...]).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-drillbook}"
case "$program" in drillbook|guidebook|markbook) ;; *) echo "usage: $0 [drillbook|guidebook|markbook]" >&2; exit 2;; esac
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TESTS=OFF -DZEL_BENCH=OFF
cmake --build build --target "$program"
exec build/bin/"$program" "${@:2}"
