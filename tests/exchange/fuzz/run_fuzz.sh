#!/usr/bin/env bash
# Fuzzes the SQL-script reader with clang's libFuzzer (with address and
# undefined-behaviour checks) for a number of seconds (default 600).
#   tests/exchange/fuzz/run_fuzz.sh [SECONDS] [WORKDIR]
# Findings (crash-*, timeout-*) land in WORKDIR; replay one with
#   WORKDIR/fuzz_sqlscript WORKDIR/crash-...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/../../.."
seconds="${1:-600}"
work="${2:-${TMPDIR:-/tmp}/solvanter-fuzz}"
mkdir -p "$work/corpus"
cp -n "$here"/seeds/* "$work/corpus/" 2>/dev/null || true
clang++ -std=c++17 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DSOLVANTER_LIBFUZZER -I"$src/exchange" $(pkg-config --cflags Qt6Core) \
  "$here/fuzz_sqlscript.cpp" "$src/exchange/SqlScript.cpp" \
  $(pkg-config --libs Qt6Core) -o "$work/fuzz_sqlscript"
cd "$work"
./fuzz_sqlscript -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$here/sql.dict" -print_final_stats=1 corpus
