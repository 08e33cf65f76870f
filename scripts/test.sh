#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the whole test suite twice:
# the normal build and the AddressSanitizer/UndefinedBehaviorSanitizer build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
"$here/scripts/setup.sh"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== tests, normal build =="
ctest --test-dir "$here/build" --output-on-failure
echo "== tests, sanitizer build =="
ctest --test-dir "$here/build-asan" --output-on-failure
if [ -x "$here/scripts/fuzz.sh" ]; then
  echo "== fuzzing, bounded =="
  "$here/scripts/fuzz.sh"
fi
