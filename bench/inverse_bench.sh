#!/usr/bin/env bash
# bench/inverse_bench.sh
# The inverse and the determinant beside numpy's inv and det (OpenBLAS, one thread), in one run.
#
#   bash bench/inverse_bench.sh                       orders 200 500 1000, 5 rounds
#   SIZES="200 500" ROUNDS=3 VQ_BUILD_DIR=/tmp/b bash bench/inverse_bench.sh
#
# Each round runs our side (Google Benchmark, median of 3 repetitions) and then numpy's (median
# of 3 calls), so that the machine's load of the moment hits both; the table shows the medians
# over the rounds. "inverse" is TcCrout's decomposition and Invert, "cache" is makeInvs (the
# determinant, the decomposition and the inverse that a divisor needs), set beside inv + det.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
sizes=${SIZES:-"200 500 1000"}
rounds=${ROUNDS:-5}

if [ ! -x "$build/bin/linalg_bench" ] || [ ! -x "$build/bin/engine_bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target linalg_bench engine_bench
fi
source "$here/bench/benchCommon.sh"
install_numpy
show_numpy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size_re=$(echo $sizes | tr ' ' '|')
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  common=(--benchmark_repetitions=3 --benchmark_min_time=0.3 --benchmark_format=json)
  "$build/bin/linalg_bench" "${common[@]}" \
    --benchmark_filter="BM_(CroutInverse|Determinant)<.*>/($size_re)\$" >"$work/ours_$r.json"
  "$build/bin/engine_bench" "${common[@]}" \
    --benchmark_filter="BM_MakeInvs<.*>/($size_re)\$" >"$work/cache_$r.json"
  "${numpy_env[@]}" /usr/bin/python3 "$here/bench/inverse_numpy.py" 3 $sizes >"$work/numpy_$r.txt"
done

/usr/bin/python3 - "$work" "$rounds" <<'EOF'
import json, re, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ours = {}   # (kind, n, op) -> per-round medians in ms
def add(key, ms):
    ours.setdefault(key, []).append(ms)
names = {"BM_CroutInverse": "inverse", "BM_Determinant": "det", "BM_MakeInvs": "cache"}
for r in range(1, rounds + 1):
    for f in ("ours_%d.json" % r, "cache_%d.json" % r):
        for b in json.load(open("%s/%s" % (work, f)))["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            m = re.match(r"(BM_\w+)<(\w+)>/(\d+)_median", b["name"])
            kind = "complex" if m.group(2) == "Cplx" else "real"
            scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            add((kind, int(m.group(3)), names[m.group(1)]), b["real_time"] * scale)
    for line in open("%s/numpy_%d.txt" % (work, r)):
        kind, n, op, ms = line.split()
        add((kind, int(n), "np_" + op), float(ms))
med = {k: statistics.median(v) for k, v in ours.items()}
print("%-8s %5s  %-8s %10s %10s %7s" % ("kind", "n", "what", "ours_ms", "numpy_ms", "ratio"))
for kind in ("real", "complex"):
    for n in sorted({k[1] for k in med}):
        for op, np_ms in (("inverse", med.get((kind, n, "np_inv"))), ("det", med.get((kind, n, "np_det"))),
                          ("cache", (med.get((kind, n, "np_inv")) or 0) + (med.get((kind, n, "np_det")) or 0))):
            mine = med.get((kind, n, op))
            if mine is None or not np_ms:
                continue
            print("%-8s %5d  %-8s %10.2f %10.2f %7.2f" % (kind, n, op, mine, np_ms, mine / np_ms))
print("ratio = ours / numpy (2 or less is the goal for inverse and det); cache is set beside inv + det;")
print("medians over %d rounds, each round a median of 3" % rounds)
EOF
