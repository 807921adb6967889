#!/usr/bin/env bash
# Builds the libFuzzer targets of the RTF reader and the page-file reader with
# clang (address and undefined behaviour sanitizers) and runs each briefly
# over its seed corpus.
#   scripts/fuzz.sh [seconds]       (per reader; default 60; FUZZ_SECONDS works too)
# Exits non-zero when the build fails or the fuzzer finds a crash, a leak,
# undefined behaviour or an input that runs too long.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-60}}"
out=build-fuzz
mkdir -p "$out"
CXX="${FUZZ_CXX:-clang++}"
if ! command -v "$CXX" >/dev/null; then
  echo "fuzz.sh: $CXX not found" >&2
  exit 1
fi
build() {
  local name=$1
  shift
  "$CXX" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I. $(pkg-config --cflags Qt6Core) "$@" $(pkg-config --libs Qt6Core) -o "$out/$name"
}
build rtf_fuzz explain/rtf/rtf_reader.cpp explain/rtf/rtf_keywords.cpp explain/rtf/rtf_code_pages.cpp \
  fuzz/rtf_fuzz.cpp
build page_fuzz grading/page_file.cpp platform/textfile.cpp fuzz/page_fuzz.cpp
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# new inputs go into scratch folders; the seed corpora stay as committed
run() {
  local name=$1 dict=$2
  shift 2
  mkdir -p "$work/$name"
  "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$dict" -artifact_prefix="$out/$name-" -print_final_stats=1 "$work/$name" "$@"
}
run rtf_fuzz fuzz/rtf.dict fuzz/corpus
# the page reader's seeds are the real page files
run page_fuzz fuzz/page.dict content/pages
echo "fuzz.sh: no crash in ${seconds}s per reader"
