#!/usr/bin/env bash
# bench/vantor_bench.sh
# Times vantor and a plain numpy Taylor loop as whole processes on the same seeded value files.
#
#   bash bench/vantor_bench.sh            sizes 50 100 200 400, real and complex, 5 runs each
#   SIZES="50 100" RUNS=3 VQ_BUILD_DIR=/tmp/b bash bench/vantor_bench.sh
#
# Each figure is the median wall time of RUNS runs, reading the file, summing the series,
# writing "_rs.val" and echoing it (to /dev/null). numpy runs with one BLAS thread.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
sizes=${SIZES:-"50 100 200 400"}
runs=${RUNS:-5}
seed=${SEED:-20261215}
numpy_script=$here/bench/vantor_numpy.py

if [ ! -x "$vantor" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor -j 4
fi
# numpy on OpenBLAS (not the reference BLAS), with threadpoolctl to show the kernel it runs.
numpy_packages=(python3-numpy libopenblas0-pthread python3-threadpoolctl)
numpy_missing=()
for p in "${numpy_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || numpy_missing+=("$p")
done
if [ ${#numpy_missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${numpy_missing[@]}"
fi

# The two OpenBLAS overrides of this machine slow a current numpy: dropped for numpy alone.
numpy_env=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
           MKL_NUM_THREADS=1 BLIS_NUM_THREADS=1)
"${numpy_env[@]}" /usr/bin/python3 - <<'EOF' || true
import numpy
try:
    from threadpoolctl import threadpool_info
    for pool in threadpool_info():
        print("numpy %s, %s %s, kernel %s, threads %s" % (numpy.__version__, pool.get("internal_api"),
              pool.get("version"), pool.get("architecture"), pool.get("num_threads")))
except ImportError:
    print("numpy %s (threadpoolctl missing: BLAS kernel not shown)" % numpy.__version__)
EOF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in seconds of $runs runs of the command, run in directory $1.
median_time() {
  local dir=$1; shift
  local times=()
  rm -f "$work"/stderr_*
  for k in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    (cd "$dir" && "$@" >/dev/null 2>"$work/stderr_$k") || { cat "$work/stderr_$k" >&2; echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    times+=($(( t1 - t0 )))
  done
  printf '%s\n' "${times[@]}" | median 1e9
}

# Median of the numbers on standard input, divided by $1, with three decimals.
median() {
  sort -g | awk -v d="$1" '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m/d}'
}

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
