# bench/numpy_setup.sh
# Sourced by the benchmark scripts: installs numpy on OpenBLAS when missing and sets numpy_env,
# the command prefix that runs it with one BLAS thread.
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
