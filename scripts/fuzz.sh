#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time on
# the committed seed corpus. Exits non-zero when a target finds a crash, a sanitizer report,
# a hang or a memory blow-up; the reproducer is left in build-fuzz/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build="$here/build-fuzz"
seconds=${VQ_FUZZ_SECONDS:-20}
flags="-g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$flags" -DVQ_FUZZ=ON -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target expression_fuzz valueFile_fuzz viewerFile_fuzz commandFile_fuzz

# An evaluation that a failed check abandons may leak by design.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for pair in expression_fuzz:expression valueFile_fuzz:valuefile viewerFile_fuzz:valuefile commandFile_fuzz:commandfile; do
  dict="$here/tests/fuzz/${pair##*:}.dict"
  target=${pair%%:*}
  seeds="$here/tests/fuzz/corpus/${pair##*:}"
  mkdir -p "$scratch/$target"
  echo "== $target, ${seconds} s =="
  if ! TMPDIR="$scratch" "$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -detect_leaks=0 -dict="$dict" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$scratch/$target" "$seeds" \
      > "$scratch/$target.log" 2>&1; then
    status=1
    tail -n 60 "$scratch/$target.log"
    echo "== $target: finding, reproducer in $build/artifacts/ =="
  else
    grep -E "^stat::number_of_executed_units|^Done" "$scratch/$target.log" || true
  fi
done
exit $status
