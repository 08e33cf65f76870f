#!/usr/bin/python3
# bench/vantor_numpy.py
# vantor's job done by a plain numpy Taylor loop over the same text value files, for comparison.
"""Usage:
  vantor_numpy.py make N real|complex SEED OUT   write a seeded random N x N value file
  vantor_numpy.py exp FILE [SCALE]               exp of the matrix in FILE (times SCALE) into
                                                 ./_rs.val, echoed
  vantor_numpy.py diff A B                       largest element difference of two matrix files
"""
import random
import re
import sys
import time


def number_text(x, digits=16):
    """A number as the value files write it: %g, exponent with at least three digits, no -0."""
    s = "%.*g" % (digits, x)
    m = re.match(r"^(.*)e([+-])(\d+)$", s)
    if m:
        s = "%se%s%03d" % (m.group(1), m.group(2), int(m.group(3)))
    return "0" if s == "-0" else s


def element_text(z, complex_kind):
    if not complex_kind:
        return number_text(z)
    return number_text(z.real) + (" " if z.imag < 0 else " +") + number_text(z.imag) + "i"


def parse_element(text, complex_kind):
    text = text.strip()
    if text.endswith("i"):
        real, imag = text[:-1].split(" ", 1)
        return complex(float(real), float(imag))
    return complex(float(text), 0.0) if complex_kind else float(text)


def read_matrix(path):
    """Captions, comments and blank lines skipped; header, then one '< ... >' line per row."""
    rows, header = [], None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.endswith("\r"):
                line = line[:-1]
            line = line.split("#", 1)[0].strip(" \t\n")
            if not line:
                continue
            if header is None:
                header = line
                m = re.search(r"Base(Complex)?DoubleMatrix\s+(\d+),\s*(\d+)", header)
                if not m:
                    sys.exit("not a matrix value file: " + path)
                complex_kind = m.group(1) is not None
                n_rows, n_cols = int(m.group(2)), int(m.group(3))
                continue
            if len(rows) == n_rows:
                break
            rows.append([parse_element(e, complex_kind) for e in line[1:-1].split(",")])
    return complex_kind, n_rows, n_cols, rows


def make(n, kind, seed, out):
    rng = random.Random(seed)
    complex_kind = kind == "complex"
    with open(out, "w") as f:
        f.write("%% Base%sDoubleMatrix %d,  %d\n" % ("Complex" if complex_kind else "", n, n))
        for _ in range(n):
            if complex_kind:
                row = [complex(rng.uniform(-1, 1), rng.uniform(-1, 1)) / n for _ in range(n)]
            else:
                row = [rng.uniform(-1, 1) / n for _ in range(n)]
            f.write("< " + ", ".join(element_text(z, complex_kind) for z in row) + " >\n")


def exponential(path, scale=None):
    import numpy as np

    complex_kind, n_rows, n_cols, rows = read_matrix(path)
    if n_rows != n_cols:
        sys.exit("not square")
    a = np.array(rows, dtype=complex if complex_kind else float)
    if scale is not None:
        a = a * scale
    started = time.perf_counter()
    x = np.eye(n_rows, dtype=a.dtype)
    p = x.copy()
    # Same series, same stopping rule: the first term that leaves every element unchanged.
    for i in range(1, 2000):
        p = p @ a
        p /= i
        nxt = x + p
        if np.array_equal(nxt, x):
            x = nxt
            break
        x = nxt
    else:
        print("Don't converge!.")
        sys.exit(1)
    print("terms: %d loop: %.6f" % (i, time.perf_counter() - started), file=sys.stderr)

    flat = x.ravel().tolist()
    kind = "Complex" if complex_kind else ""
    with open("_rs.val", "w") as f:
        f.write("%% Base%sDoubleMatrix %d,  %d\n" % (kind, n_rows, n_cols))
        for r in range(n_rows):
            row = flat[r * n_cols:(r + 1) * n_cols]
            f.write("< " + ", ".join(element_text(z, complex_kind) for z in row) + " >\n")
    # The echo: six digits, right-aligned in the widest text's width.
    if complex_kind:
        texts = ["%.6g%+.6gi" % (z.real, z.imag) for z in flat]
    else:
        texts = ["%.6g" % z for z in flat]
    width = max(len(t) for t in texts)
    out = []
    for r in range(n_rows):
        out.append("< " + ", ".join(t.rjust(width) for t in texts[r * n_cols:(r + 1) * n_cols]) + " >")
    sys.stdout.write("\n".join(out) + "\n\n")


def difference(path_a, path_b):
    _, _, _, ra = read_matrix(path_a)
    _, _, _, rb = read_matrix(path_b)
    worst = 0.0
    for row_a, row_b in zip(ra, rb):
        for u, v in zip(row_a, row_b):
            worst = max(worst, abs(u - v))
    print("%.3g" % worst)


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "make":
        make(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5])
    elif len(sys.argv) in (3, 4) and sys.argv[1] == "exp":
        exponential(sys.argv[2], float(sys.argv[3]) if len(sys.argv) == 4 else None)
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        difference(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
