#!/usr/bin/env bash
# bench/fft_bench.sh
# The Fourier transform of 2^20 elements against numpy's, in process and as whole processes.
#
#   bash bench/fft_bench.sh              N=2^20, 5 runs each
#   N=65536 RUNS=9 VQ_BUILD_DIR=/tmp/b bash bench/fft_bench.sh
#
# In process: vq's transformFFT (twiddles of the length known, and computed first) against
# numpy.fft.fft with norm="ortho", medians. Whole process: read an N-element complex value file,
# take the norm of its transform, write the result: vantor "one*!norm(!fft(v))" (one.val a 1 x 1
# matrix holding 1, since vantor needs a square matrix; it writes the exponential of the 1 x 1
# norm) against a numpy script doing the same, median wall times. numpy runs on one thread.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
n=${N:-1048576}
runs=${RUNS:-5}
seed=${SEED:-20261215}
numpy_script=$here/bench/fft_numpy.py

if [ ! -x "$build/bin/vantor" ] || [ ! -x "$build/bin/fft_bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor fft_bench
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/bench/benchCommon.sh"
install_numpy
show_numpy

# vq in process: the median of $runs repetitions of Google Benchmark, in seconds.
vq_in_process() {
  "$build/bin/fft_bench" --benchmark_filter="^$1/$n\$" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ {printf "%.4f", $3 / 1000}'
}
tw=$(vq_in_process BM_TransformFFT)
tf=$(vq_in_process BM_TransformFFTFirst)
tn=$("${numpy_env[@]}" /usr/bin/python3 "$numpy_script" time "$n" "$runs")
printf '%-34s %10s %10s %7s\n' "in process, N=$n" vq_s numpy_s ratio
printf '%-34s %10s %10.4f %7.2f\n' "transform, twiddles known" "$tw" "$tn" "$(awk -v a="$tw" -v b="$tn" 'BEGIN {print a / b}')"
printf '%-34s %10s %10.4f %7.2f\n' "transform, twiddles computed first" "$tf" "$tn" "$(awk -v a="$tf" -v b="$tn" 'BEGIN {print a / b}')"

mkdir -p "$work/v" "$work/p"
/usr/bin/python3 "$numpy_script" make "$n" "$seed" "$work/v/v.val"
cp "$work/v/v.val" "$work/p/v.val"
printf '%% BaseDoubleMatrix 1,  1\n< 1 >\n' > "$work/v/one.val"
pv=$(median_time "$work/v" "$build/bin/vantor" "one*!norm(!fft(v))")
pn=$(median_time "$work/p" "${numpy_env[@]}" /usr/bin/python3 "$numpy_script" job v.val)
printf '%-34s %10s %10s %7.2f\n' "whole process, file to file" "$pv" "$pn" "$(awk -v a="$pv" -v b="$pn" 'BEGIN {print a / b}')"
echo "results: vantor $(sed -n 2p "$work/v/_rs.val"), numpy $(sed -n 2p "$work/p/_rs.val")"
echo "ratio = vq / numpy (below 1: vq faster)"
