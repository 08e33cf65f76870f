# bench/benchCommon.sh
# What the whole-process benchmarks share: numpy on one BLAS thread, median wall times.
# Sourced with $work set to a scratch directory and $runs to the number of runs.

# numpy on OpenBLAS (not the reference BLAS), with threadpoolctl to show the kernel it runs.
install_numpy() {
  local packages=(python3-numpy libopenblas0-pthread python3-threadpoolctl) missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
  fi
}

# The two OpenBLAS overrides of this machine slow a current numpy: dropped for numpy alone.
numpy_env=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
           MKL_NUM_THREADS=1 BLIS_NUM_THREADS=1)

show_numpy() {
  "${numpy_env[@]}" /usr/bin/python3 - <<'PY' || true
import numpy
try:
    from threadpoolctl import threadpool_info
    for pool in threadpool_info():
        print("numpy %s, %s %s, kernel %s, threads %s" % (numpy.__version__, pool.get("internal_api"),
              pool.get("version"), pool.get("architecture"), pool.get("num_threads")))
except ImportError:
    print("numpy %s (threadpoolctl missing: BLAS kernel not shown)" % numpy.__version__)
PY
}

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
