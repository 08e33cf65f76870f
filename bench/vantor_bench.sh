#!/usr/bin/env bash
# bench/vantor_bench.sh
# Times vantor and a plain numpy Taylor loop as whole processes on the same seeded value files.
#
#   bash bench/vantor_bench.sh            sizes 50 100 200 400 800, real and complex, 5 runs each
#   SIZES="50 100" RUNS=3 VQ_BUILD_DIR=/tmp/b bash bench/vantor_bench.sh
#
# Each figure is the median wall time of RUNS runs, reading the file, summing the series,
# writing "_rs.val" and echoing it (to /dev/null). numpy runs with one BLAS thread.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
sizes=${SIZES:-"50 100 200 400 800"}
runs=${RUNS:-5}
seed=${SEED:-20261215}
numpy_script=$here/bench/vantor_numpy.py

if [ ! -x "$vantor" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/bench/benchCommon.sh"
install_numpy
show_numpy

printf '%-8s %5s %9s %9s %7s %13s %6s %10s\n' kind N vantor_s numpy_s ratio numpy_loop_s terms max_diff
for kind in real complex; do
  for n in $sizes; do
    dir=$work/$kind-$n
    mkdir -p "$dir/v" "$dir/p"
    /usr/bin/python3 "$numpy_script" make "$n" "$kind" "$seed" "$dir/v/m.val"
    cp "$dir/v/m.val" "$dir/p/m.val"
    tv=$(median_time "$dir/v" "$vantor" m)
    tp=$(median_time "$dir/p" "${numpy_env[@]}" /usr/bin/python3 "$numpy_script" exp m.val)
    loop=$(sed -n 's/^terms: [0-9]* loop: //p' "$work"/stderr_* | median 1)
    terms=$(sed -n 's/^terms: \([0-9]*\) .*/\1/p' "$work/stderr_1")
    diff=$(/usr/bin/python3 "$numpy_script" diff "$dir/v/_rs.val" "$dir/p/_rs.val")
    ratio=$(awk -v a="$tv" -v b="$tp" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
    printf '%-8s %5s %9s %9s %7s %13s %6s %10s\n' "$kind" "$n" "$tv" "$tp" "$ratio" "$loop" "$terms" "$diff"
  done
done
echo "ratio = vantor / numpy (below 1: vantor faster); numpy_loop_s = numpy's series loop alone,"
echo "without start-up, reading and writing; max_diff = largest |element difference| of the results"
