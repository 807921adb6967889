#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (address and undefined
# behaviour sanitizers) and runs it briefly over the seed corpus.
#   scripts/fuzz.sh [seconds]       (default 60; FUZZ_SECONDS works too)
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
"$CXX" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. $(pkg-config --cflags Qt6Core) \
  explain/rtf/rtf_reader.cpp explain/rtf/rtf_keywords.cpp explain/rtf/rtf_code_pages.cpp fuzz/rtf_fuzz.cpp \
  $(pkg-config --libs Qt6Core) -o "$out/rtf_fuzz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# new inputs go into the scratch folder; the seed corpus stays as committed
"$out/rtf_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -dict=fuzz/rtf.dict -artifact_prefix="$out/" -print_final_stats=1 "$work" fuzz/corpus
echo "fuzz.sh: no crash in ${seconds}s"
