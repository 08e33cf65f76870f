#!/usr/bin/env bash
# Sets up and builds (without the sanitizer tree), then runs vantor on the built-in example
# value file examples/rotation.val in a fresh temporary directory and shows its result.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
VQ_SKIP_ASAN=1 "$here/scripts/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/examples/rotation.val" "$work/"
cd "$work"
echo "== rotation.val =="
cat rotation.val
echo "== vantor rotation =="
"$here/build/bin/vantor" rotation
echo "== _rs.val =="
cat _rs.val
