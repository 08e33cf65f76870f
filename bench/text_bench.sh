#!/usr/bin/env bash
# bench/text_bench.sh
# Time and peak memory of vantor on long and deeply nested texts in a command file, per
# character of the text, at 10^4, 10^5 and 10^6 characters.
#
#   bash bench/text_bench.sh
#   SIZES="10000 100000" JOBS="stmt body" LIMIT=60 VQ_BUILD_DIR=/tmp/b bash bench/text_bench.sh
#
# Jobs (each a file f.vq run as vantor '@f()'; every one ends in a diagnostic but "stmt"):
#   stmt   one statement a=1+1+...+1
#   body   a line "a=(" that never pairs, then lines "1" to the file's end
#   loop   a=<<1 @t|<<1 @t|...1>>...>>       nested sequences with bodies
#   sub    a=@sq(@sq(...1...))               nested subroutine calls
#   fn     a=!sin(!sin(...1...))             nested built-in functions
#   sq     a=[[[...1...]]]   angle  a=<<<...1...>>>   paren  a=(((...1...)))
# A run that takes longer than LIMIT seconds is stopped and shown as such.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/jobs.sh"
build=${VQ_BUILD_DIR:-$here/build}
vantor=$build/bin/vantor
sizes=${SIZES:-"10000 100000 1000000"}
jobs=${JOBS:-"stmt body loop sub fn sq angle paren"}
limit=${LIMIT:-120}

if [ ! -x "$vantor" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vantor
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The text of job $1 with about $2 characters, written to f.vq in the current directory.
make_input() {
  python3 - "$1" "$2" <<'PY'
import sys
job, n = sys.argv[1], int(sys.argv[2])
nest = {"loop": ("<<1 @t|", ">>"), "sub": ("@sq(", ")"), "fn": ("!sin(", ")"),
        "sq": ("[", "]"), "angle": ("<", ">"), "paren": ("(", ")")}
with open("f.vq", "w") as f:
    if job == "stmt":
        f.write("a=1" + "+1" * ((n - 3) // 2) + "\n")
    elif job == "body":
        f.write("a=(\n" + "1\n" * ((n - 4) // 2))
    else:
        o, c = nest[job]
        k = (n - 3) // (len(o) + len(c))
        f.write("a=" + o * k + "1" + c * k + "\n")
with open("sq.vq", "w") as f:
    f.write("_rt=_prm1*_prm1\n")
PY
}

printf '%-6s %9s %9s %12s %9s  %s\n' job chars seconds ns_per_char max_MB end
for job in $jobs; do
  for n in $sizes; do
    dir=$work/$job-$n
    mkdir -p "$dir"
    (cd "$dir" && make_input "$job" "$n")
    chars=$(($(wc -c < "$dir/f.vq")))
    status=0
    (cd "$dir" && /usr/bin/time -f '%e %M' -o time.txt timeout "$limit" "$vantor" '@f()' \
       > out.txt 2> err.txt) || status=$?
    read -r secs kb < <(tail -n 1 "$dir/time.txt")
    if [ "$status" -eq 124 ]; then
      endText="stopped after ${limit} s"
    else
      endText=$(grep -a -o 'qAssert Error: [^0-9<>@!(\[]*' "$dir/out.txt" | head -n 1 | cut -c 16-60)
      [ -n "$endText" ] || endText="exit $status"
    fi
    printf '%-6s %9d %9.2f %12.1f %9.1f  %s\n' "$job" "$chars" "$secs" \
      "$(echo "$secs * 1000000000 / $chars" | bc -l)" "$(echo "$kb / 1024" | bc -l)" "$endText"
    rm -rf "$dir"
  done
done
