#!/usr/bin/python3
# bench/fft_numpy.py
# The Fourier transform benchmark's numpy side: value files, the transform alone, the whole job.
"""Usage:
  fft_numpy.py make N SEED OUT   write a seeded random complex vector value file of N elements
  fft_numpy.py time N RUNS       median seconds of numpy.fft.fft (scaled by 1/sqrt(N)) in process
  fft_numpy.py job FILE          vantor's "one*!norm(!fft(v))": exp of the norm into ./_rs.val, echoed
"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vantor_numpy import element_text, number_text  # noqa: E402


def make(n, seed, out):
    rng = random.Random(seed)
    # Parts of 1e-3 keep the norm near 1 and its exponential finite.
    values = [complex(rng.uniform(-1, 1), rng.uniform(-1, 1)) * 1e-3 for _ in range(n)]
    with open(out, "w") as f:
        f.write("%% BaseComplexDouble %d\n" % n)
        f.write("< " + ", ".join(element_text(z, True) for z in values) + " >\n")


def read_vector(path):
    """The header, then the one data line, parsed by numpy: 're +im' pairs with the i dropped."""
    import numpy as np

    with open(path) as f:
        header = f.readline().split()
        n = int(header[-1])
        line = f.readline().strip()[1:-1]
    flat = np.fromstring(line.replace("i", "").replace(",", " ").replace(" +", " "), sep=" ")
    if flat.size != 2 * n:
        sys.exit("unexpected element count in " + path)
    return flat[0::2] + 1j * flat[1::2]


def job(path):
    import numpy as np

    v = read_vector(path)
    value = float(np.exp(np.linalg.norm(np.fft.fft(v, norm="ortho"))))
    with open("_rs.val", "w") as f:
        f.write("%% BaseDoubleMatrix 1,  1\n< %s >\n" % number_text(value))
    sys.stdout.write("< %.6g >\n\n" % value)


def time_fft(n, runs):
    import numpy as np

    rng = np.random.default_rng(20261215)
    x = rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n)
    np.fft.fft(x, norm="ortho")
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        np.fft.fft(x, norm="ortho")
        times.append(time.perf_counter() - started)
    times.sort()
    print("%.6f" % times[len(times) // 2])


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "time":
        time_fft(int(sys.argv[2]), int(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "job":
        job(sys.argv[2])
    else:
        sys.exit(__doc__)
