#!/usr/bin/env bash
# Checks a built package: lintian finds no error or warning not overridden
# with a reason, its menu entries and AppStream files validate, it
# holds the programs with their content and nothing built only for trying or
# measuring, and the drillbook unpacked from it (dpkg-deb -x, so under any
# folder, not only /usr) starts until its main window shows.
#   scripts/check-package.sh zelbook_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
budget=${ZEL_PACKAGE_START_BUDGET:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

fail() { echo "check-package: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-ipafont-mincho fonts-ipafont-gothic; do
  [[ $depends == *"$d"* ]] || fail "Depends lacks $d: $depends"
done

lib=$root/usr/lib/zelbook
for p in drillbook guidebook; do
  [ -x "$lib/$p" ] || fail "$p missing in /usr/lib/zelbook"
done
for d in data CDROM/data CDROM/ZELFILE; do
  [ -d "$lib/$d" ] || fail "content folder $d missing"
done
# Pictures lie in /usr/share/zelbook, linked from the program folder.
for f in "$(dirname "$0")"/../content/files/*; do
  n=$(basename "$f")
  [ -f "$root/usr/share/zelbook/$n" ] || fail "picture $n missing in /usr/share/zelbook"
  [ -L "$lib/$n" ] && [ -f "$lib/$n" ] || fail "$n in /usr/lib/zelbook is no link to its picture"
done

# Every program in the package is one with a link in /usr/bin, a menu entry
# and an AppStream component; nothing else is executable there.
programs=()
while IFS= read -r f; do programs+=("$(basename "$f")"); done \
  < <(find "$lib" -maxdepth 1 -type f -perm -u+x | sort)
for p in "${programs[@]}"; do
  id=jp.zelsoft.$p
  [ "$(readlink "$root/usr/bin/$p")" = "../lib/zelbook/$p" ] || fail "/usr/bin/$p is no link to the program"
  [ -f "$root/usr/share/applications/$id.desktop" ] || fail "$p has no menu entry: not a program to ship"
  [ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "$p has no AppStream file"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "$p has no scalable icon"
  [ -f "$root/usr/share/icons/hicolor/48x48/apps/$id.png" ] || fail "$p has no 48x48 icon"
  [ -f "$root/usr/share/man/man1/$p.1.gz" ] || fail "$p has no manual page"
done
stray=$(find "$root" -type f -perm -u+x ! -path "$lib/*" | sed "s|^$root||" || true)
[ -z "$stray" ] || fail "executables outside /usr/lib/zelbook: $stray"

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# lintian: no error and no warning, except those the package's overrides
# (packaging/lintian-overrides, shipped where lintian reads them) name, each
# with its reason on a comment line above it.
overrides=$(dirname "$0")/../packaging/lintian-overrides
awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
     { if (!reason) { print "override without a reason: " $0; bad = 1 } }
     END { exit bad }' "$overrides" || fail "every lintian override needs its reason above it"
cmp -s "$overrides" "$root/usr/share/lintian/overrides/zelbook" \
  || fail "the package's lintian overrides differ from packaging/lintian-overrides"
lintian_out=$work/lintian.log
lintian_status=0
lintian -I --pedantic --show-overrides "$deb" >"$lintian_out" 2>&1 || lintian_status=$?
if [ "$lintian_status" -gt 1 ]; then
  cat "$lintian_out" >&2
  fail "lintian could not check the package (exit $lintian_status)"
fi
if grep -qE '^[EW]: ' "$lintian_out"; then
  cat "$lintian_out" >&2
  fail "lintian reports errors or warnings that no override names"
fi
if grep -qE '^(I|P): [^ ]+: (unused-override|mismatched-override)' "$lintian_out"; then
  grep -E '^(I|P): [^ ]+: (unused-override|mismatched-override)' "$lintian_out" >&2
  fail "an override of packaging/lintian-overrides matches nothing: remove it"
fi

# Start the unpacked drillbook: user number 12 typed, quit when the main
# window shows (docs/startup.md), with a home folder of its own.
home=$work/home
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
out=$work/start.log
status=0
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" \
    QT_QPA_PLATFORM=offscreen ZEL_STARTUP_PROBE=12 LANG=C.UTF-8 \
    timeout "$budget" "$root/usr/bin/drillbook" >"$out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "main window shown" "$out"; then
  cat "$out" >&2
  fail "the unpacked drillbook did not reach its main window within ${budget}s (exit $status)"
fi
[ -d "$home/Documents/ZelSoft3/d12" ] || fail "no pupil folder made in the test home"
echo "check-package: $(basename "$deb") good (${#programs[@]} programs: ${programs[*]})"
