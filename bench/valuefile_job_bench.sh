#!/usr/bin/env bash
# bench/valuefile_job_bench.sh
# The value-file job: vantor "m*1e-100" on a 1000 x 1000 real and a 600 x 600 complex file (the
# series stops after two terms, so the job is reading, writing and echoing) against numpy
# reading the same text, summing the same series and writing the same bytes; median wall times,
# peak memory and page faults of both, and the result files compared.
#
#   bash bench/valuefile_job_bench.sh            5 runs each
#   RUNS=3 VQ_BUILD_DIR=/tmp/b bash bench/valuefile_job_bench.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
runs=${RUNS:-5}
seed=${SEED:-20261215}
numpy_script=$here/bench/vantor_numpy.py

if [ ! -x "$vantor" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor -j 3
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/bench/benchCommon.sh"
install_numpy
show_numpy

# Peak resident kilobytes and page faults of one run in directory $1.
memory() {
  local dir=$1; shift
  (cd "$dir" && /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt") || true
  awk -F': ' '/Maximum resident/ {kb=$2} /Minor .*page faults/ {pf=$2} END {printf "%s %s", kb, pf}' "$work/time.txt"
}

printf '%-8s %5s %9s %9s %6s %10s %10s %9s %9s %s\n' kind N vantor_s numpy_s ratio vantor_kB numpy_kB vantor_pf numpy_pf same_file
for job in "real 1000" "complex 600"; do
  set -- $job
  kind=$1 n=$2
  dir=$work/$kind-$n
  mkdir -p "$dir/v" "$dir/p"
  /usr/bin/python3 "$numpy_script" make "$n" "$kind" "$seed" "$dir/v/m.val"
  cp "$dir/v/m.val" "$dir/p/m.val"
  tv=$(median_time "$dir/v" "$vantor" "m*1e-100")
  tp=$(median_time "$dir/p" "${numpy_env[@]}" /usr/bin/python3 "$numpy_script" exp m.val 1e-100)
  read -r kv fv <<<"$(memory "$dir/v" "$vantor" "m*1e-100")"
  read -r kp fp <<<"$(memory "$dir/p" "${numpy_env[@]}" /usr/bin/python3 "$numpy_script" exp m.val 1e-100)"
  same=$(cmp -s "$dir/v/_rs.val" "$dir/p/_rs.val" && echo yes || echo no)
  ratio=$(awk -v a="$tv" -v b="$tp" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
  printf '%-8s %5s %9s %9s %6s %10s %10s %9s %9s %s\n' "$kind" "$n" "$tv" "$tp" "$ratio" "$kv" "$kp" "$fv" "$fp" "$same"
done
echo "ratio = vantor / numpy (below 1: vantor faster); kB = peak resident memory; pf = minor page faults"
