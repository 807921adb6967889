#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, when missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-translations-l10n
          fonts-ipafont-mincho fonts-ipafont-gothic libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev clang-format poppler-utils dosfstools
          librsvg2-bin desktop-file-utils appstream dpkg-dev file
          xvfb xauth dbus-daemon at-spi2-core python3-pyatspi lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
