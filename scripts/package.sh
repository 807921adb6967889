#!/usr/bin/env bash
# Builds the Debian package zelbook_<version>-<revision>_amd64.deb from a
# release build (no tests, no benchmarks, hardened and stripped) in
# build-package/, and checks it with scripts/check-package.sh (lintian
# included). Prints the package's path.
#   scripts/package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
scripts/setup.sh
if [ -f /etc/profile.d/zel-ccache.sh ]; then . /etc/profile.d/zel-ccache.sh; fi
# Debian's hardening flags (fortified functions, stack protector, read-only
# relocations bound at start), as dpkg-buildflags gives them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Debug information (-g) is left out: the packaged programs are stripped, and
# without it the build takes less time.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_BENCH=OFF \
      -DZEL_SANITIZE=OFF -DZEL_WERROR=ON -DCMAKE_CXX_FLAGS="$cxxflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build"
rm -f "$build"/zelbook_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zelbook_*_amd64.deb)
scripts/check-package.sh "$deb"
echo "$deb"
