#!/usr/bin/env bash
# Builds the fuzz configuration (clang, coverage instrumentation, sanitizers)
# and runs fuzz targets one after the other, each for the given time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: groupfile package channellist luarecord builddescription (all by
# default); SECONDS defaults to 600. Each target starts from its committed
# seeds and from what earlier runs kept in <build>/corpus/TARGET; findings go
# to <build>/findings/. A campaign takes a whole core: it runs at the lowest
# priority. The last line per target gives the inputs run and the coverage
# reached; the exit code is 1 when a target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARNEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${VARNEL_JOBS:-$(nproc)}"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(groupfile package channellist luarecord builddescription)

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER="$(command -v clang)" -DCMAKE_CXX_COMPILER="$(command -v clang++)" \
  -DCMAKE_BUILD_TYPE= \
  "-DCMAKE_C_FLAGS=-O1 -g" "-DCMAKE_CXX_FLAGS=-O1 -g" -DVARNEL_FUZZ=ON > /dev/null
cmake --build "$build" -j "$jobs" > /dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
found=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/findings"
  log="$build/fuzz-$target.log"
  status=0
  nice -n 19 "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=60 \
    -print_final_stats=1 -dict="$root/tests/fuzz/dict/$target.dict" -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  echo "$target: $runs inputs in ${seconds}s, exit $status; last: $last"
  [ "$status" -ne 0 ] && found=1
done
exit $found
