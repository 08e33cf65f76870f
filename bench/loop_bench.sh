#!/usr/bin/env bash
# bench/loop_bench.sh
# Times a vq loop in vantor against the same loop in Python and in GNU Octave, whole processes,
# output to /dev/null, side by side in one run.
#
#   bash bench/loop_bench.sh                 P = 10^4 and 10^5, 3 runs each
#   PASSES="10000" RUNS=5 JOBS=sum VQ_BUILD_DIR=/tmp/b bash bench/loop_bench.sh
#
# Two jobs, each printing one loop-count line per pass and ending in a 2 x 2 matrix:
#   squares  the body t*t, which has no left side and so writes "_dt.val" in every pass;
#   sum      s=s+t*t into an outer loop's variable, which writes no file per pass.
# Each figure is the median wall time of RUNS runs; per_pass_us is vantor's time per pass.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
passes=${PASSES:-"10000 100000"}
runs=${RUNS:-3}
jobs=${JOBS:-"sum squares"}

if [ ! -x "$vantor" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor
fi
missing=()
for p in python3 octave; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# For its median; the timing below, with a fresh directory per run, is this script's own.
. "$here/bench/benchCommon.sh"

cat > "$work/loop.py" <<'EOF'
import sys
job, n = sys.argv[1], int(sys.argv[2])
out = sys.stdout
if job == "squares":
    values = [0.0] * n
    for m in range(n):
        out.write("    loop count:_n  %d\n" % m)
        t = float(m)
        values[m] = t * t
    s = values[n - 1] * 0 + 1
    out.write("< 1, %.6g >\n< 0, 1 >\n\n" % s)
else:
    out.write("    loop count:_n  0\n")
    s = 0.0
    for m in range(n):
        out.write("        loop count:_n  %d\n" % m)
        t = float(m)
        s = s + t * t
    out.write("< 1, %.6g >\n< 0, 1 >\n\n" % s)
EOF
cat > "$work/loop.m" <<'EOF'
args = argv();
job = args{1}; n = str2double(args{2});
if strcmp(job, "squares")
  values = zeros(1, n);
  for m = 0:n-1
    printf("    loop count:_n  %d\n", m);
    t = m;
    values(m + 1) = t * t;
  end
  s = values(n) * 0 + 1;
else
  printf("    loop count:_n  0\n");
  s = 0;
  for m = 0:n-1
    printf("        loop count:_n  %d\n", m);
    t = m;
    s = s + t * t;
  end
end
printf("< 1, %.6g >\n< 0, 1 >\n\n", s);
EOF

# Median wall time in seconds of $runs runs of the command, run in a fresh directory each time.
median_time() {
  local times=()
  for k in $(seq "$runs"); do
    local dir t0 t1
    dir=$(mktemp -d -p "$work")
    printf '%% BaseDoubleMatrix 2,  2\n< 0, 1 >\n< 0, 0 >\n' > "$dir/n2.val"
    t0=$(date +%s%N)
    (cd "$dir" && "$@" >/dev/null 2>"$work/stderr") || { cat "$work/stderr" >&2; echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    times+=($(( t1 - t0 )))
    rm -rf "$dir"
  done
  printf '%s\n' "${times[@]}" | median 1e9
}

vq_job() {  # the vq text of a job for P passes
  local p=$1
  if [ "$2" = squares ]; then
    echo "(<<0,$p,1 @t|t*t>>[$((p - 1))]*0+1)*n2"
  else
    echo "(<<0 @s|m=[[2]], m[0,1]=<<0,$p,1 @t|s=s+t*t>>[$((p - 1))]>>*0+1)*m"
  fi
}

echo "octave: $(octave-cli --version | head -n 1); $(/usr/bin/python3 --version)"
printf '%-8s %7s %9s %9s %9s %12s\n' job P vantor_s python_s octave_s per_pass_us
for job in $jobs; do
  for p in $passes; do
    tv=$(median_time "$vantor" "$(vq_job "$p" "$job")")
    tp=$(median_time /usr/bin/python3 "$work/loop.py" "$job" "$p")
    to=$(median_time octave-cli --no-gui --norc -q "$work/loop.m" "$job" "$p")
    per=$(awk -v t="$tv" -v p="$p" 'BEGIN { printf "%.2f", t / p * 1e6 }')
    printf '%-8s %7s %9s %9s %9s %12s\n' "$job" "$p" "$tv" "$tp" "$to" "$per"
  done
done
