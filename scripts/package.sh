#!/usr/bin/env bash
# Builds the Debian package zelbook_<version>_amd64.deb from a release build
# (no tests, no benchmarks) in build-package/, and checks it with
# scripts/check-package.sh. Prints the package's path.
#   scripts/package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
scripts/setup.sh
if [ -f /etc/profile.d/zel-ccache.sh ]; then . /etc/profile.d/zel-ccache.sh; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_BENCH=OFF \
      -DZEL_SANITIZE=OFF -DZEL_WERROR=ON >/dev/null
cmake --build "$build"
rm -f "$build"/zelbook_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zelbook_*_amd64.deb)
scripts/check-package.sh "$deb"
echo "$deb"
