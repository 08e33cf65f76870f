#!/usr/bin/env bash
# bench/valuefile_job_bench.sh
# The value-file job: vantor "m*1e-100" on a 1000 x 1000 real and a 600 x 600 complex file (the
# series stops after two terms, so the job is reading, writing and echoing) against numpy
# reading the same text, summing the same series and writing the same bytes; median wall times,
# peak memory and page faults of both, and the result files compared; then vantor's job split
# into its phases (bench/vantor_phases.cpp): the argument (reading m.val and scaling it), the
# series, the result's file, its echo (a run with the echo less one without), with the minor
# page faults of each.
#
#   bash bench/valuefile_job_bench.sh            5 runs each
#   RUNS=3 VQ_BUILD_DIR=/tmp/b bash bench/valuefile_job_bench.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
phases=$build/bin/vantor_phases
runs=${RUNS:-5}
seed=${SEED:-20261215}
numpy_script=$here/bench/vantor_numpy.py

if [ ! -x "$vantor" ] || [ ! -x "$phases" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor vantor_phases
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

# Median seconds and faults of each phase over $runs runs of each of the two forms.
phase_medians() {
  local dir=$1 form=$2 k
  : >"$work/phases.txt"
  for k in $(seq "$runs"); do
    (cd "$dir" && "$phases" "m*1e-100" $form 2>>"$work/phases.txt" >/dev/null)
  done
  local name
  for name in $(awk '{print $1}' "$work/phases.txt" | awk '!seen[$0]++'); do
    printf '%s %s %s\n' "$name" \
      "$(awk -v n="$name" '$1 == n {print $2}' "$work/phases.txt" | median 1)" \
      "$(awk -v n="$name" '$1 == n {print $3}' "$work/phases.txt" | median 1)"
  done
}

echo
printf '%-8s %5s %10s %10s %10s %10s %10s\n' kind N argument_s series_s write_s echo_s whole_s
printf '%-8s %5s %10s %10s %10s %10s %10s\n' "" "" argument_pf series_pf write_pf echo_pf whole_pf
for job in "real 1000" "complex 600"; do
  set -- $job
  kind=$1 n=$2
  dir=$work/$kind-$n/v
  phase_medians "$dir" "" >"$work/echo.txt"
  phase_medians "$dir" noecho >"$work/noecho.txt"
  awk -v kind="$kind" -v n="$n" '
    FNR == NR {t[$1] = $2; f[$1] = $3; next}
    {t[$1] = $2; f[$1] = $3}
    END {
      et = t["write+echo"] - t["write"]; ef = f["write+echo"] - f["write"]
      printf "%-8s %5s %10.3f %10.3f %10.3f %10.3f %10.3f\n", kind, n, t["argument"], t["series"], t["write"], et,
             t["argument"] + t["series"] + t["write+echo"]
      printf "%-8s %5s %10d %10d %10d %10d %10d\n", "", "", f["argument"], f["series"], f["write"], ef,
             f["argument"] + f["series"] + f["write+echo"]
    }' "$work/echo.txt" "$work/noecho.txt"
done
echo "phases inside the process (start-up and exit not included); echo = (write with echo) - write"
