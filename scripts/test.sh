#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_layers.sh
scripts/check_format.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_WERROR=ON -DZEL_BENCH=ON
cmake --build build-test
unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j2
if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
# The Debian package: built from a release tree, validated, and its
# drillbook started from an unpacked copy.
scripts/package.sh
