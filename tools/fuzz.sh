#!/usr/bin/env bash
# Builds the save-file reader's fuzz target with clang's libFuzzer (plus address and undefined
# behaviour sanitizers) straight from the sources, then fuzzes it.
#   tools/fuzz.sh [SECONDS]     default 60; new inputs go to build/fuzz/corpus, the seeds stay
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$root/build/fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" -o "$out/save_reader_fuzz" \
  "$root/fuzz/save_reader_fuzz.cpp" "$root"/foundation/save/*.cpp "$root/foundation/game_data.cpp" \
  "$root/engine/core/log.cpp"
cd "$out"
./save_reader_fuzz -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  "$out/corpus" "$root/fuzz/corpus/save_reader"
