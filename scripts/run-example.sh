#!/usr/bin/env bash
# Sets up and builds (without the sanitizer tree), then runs vantor on a built-in example
# value file in a fresh temporary directory and shows its result.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
VQ_SKIP_ASAN=1 "$here/scripts/setup.sh"
echo "built: $(ls "$here/build/bin" | tr '\n' ' ')"
