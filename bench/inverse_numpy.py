#!/usr/bin/python3
# bench/inverse_numpy.py
# numpy's inv and det on seeded random matrices: one line per case, the median of REPS calls.
"""Usage: inverse_numpy.py REPS N [N ...]
Prints "kind n inv|det milliseconds" for real and complex matrices of each order N."""
import statistics
import sys
import time

import numpy

numpy.seterr(all="ignore")  # a 1000 x 1000 determinant overflows; only the time matters here


def median_ms(fn, arg, reps):
    fn(arg)  # the first call faults in numpy's work memory; later calls reuse it as ours do
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        fn(arg)
        times.append(time.perf_counter() - t0)
    return statistics.median(times) * 1e3


def main():
    reps = int(sys.argv[1])
    for kind in ("real", "complex"):
        for n in (int(a) for a in sys.argv[2:]):
            rng = numpy.random.default_rng(12345 + n)
            a = rng.uniform(-1.0, 1.0, (n, n))
            if kind == "complex":
                a = a + 1j * rng.uniform(-1.0, 1.0, (n, n))
            for name, fn in (("inv", numpy.linalg.inv), ("det", numpy.linalg.det)):
                print("%s %d %s %.4f" % (kind, n, name, median_ms(fn, a, reps)), flush=True)


if __name__ == "__main__":
    main()
