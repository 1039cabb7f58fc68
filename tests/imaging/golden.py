#!/usr/bin/env python3
"""Independent model of ResizeDIB's arithmetic, used to produce the expected
FNV-1a hashes in test_resample.cpp.

Every single-precision step is rounded explicitly with f(): the product or
sum of two floats is exact in double precision, so rounding it once gives the
IEEE single-precision result. Run: python3 golden.py
"""
import struct


def f(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def pattern(x, r, c):
    # Must match goldenPattern() in test_resample.cpp.
    return (x * x * 7 + r * 13 * x + c * 101 + r * r * 3 + ((x ^ r) & 1) * 200) % 256


def to_byte(v):
    return min(255, max(0, round(v)))  # round(): halves to even


def axis_float(src, dst):
    out = []
    for k in range(dst):
        u = (src - 1) * k / (dst - 1)
        whole = int(u)
        out.append((whole, f(f(u) - whole)))
    return out


def kernel(t):
    t2 = f(t * t)
    t3 = f(t2 * t)
    if t <= 1:
        return f(f(1 - f(2 * t2)) + t3)
    return f(f(f(4 - f(8 * t)) + f(5 * t2)) - t3)


def weights(fr):
    return [kernel(f(1 + fr)), kernel(fr), kernel(f(1 - fr)), kernel(f(2 - fr))]


def resize(method, sw, sh, dw, dh):
    def P(x, r, c):
        return pattern(min(max(x, 0), sw - 1), min(max(r, 0), sh - 1), c)

    rows = []
    if method == 0:
        xs = [((sw - 1) * j) // (dw - 1) for j in range(dw)]
        ys = [((sh - 1) * i) // (dh - 1) for i in range(dh)]
        for i in range(dh):
            rows.append([P(xs[j], ys[i], c) for j in range(dw) for c in range(3)])
        return rows
    xs, ys = axis_float(sw, dw), axis_float(sh, dh)
    for i in range(dh):
        r0, fy = ys[i]
        row = []
        for j in range(dw):
            x0, fx = xs[j]
            for c in range(3):
                if method == 2:
                    gx, gy = f(1 - fx), f(1 - fy)
                    top = f(f(P(x0, r0 + 1, c) * gx) + f(P(x0 + 1, r0 + 1, c) * fx))
                    bottom = f(f(P(x0 + 1, r0, c) * fx) + f(P(x0, r0, c) * gx))
                    v = f(f(top * fy) + f(bottom * gy))
                else:
                    wy, wx = weights(fy), weights(fx)
                    cols = []
                    for q in range(4):
                        s = 0.0
                        for k in range(4):
                            term = f(wy[k] * P(x0 - 1 + q, r0 - 1 + k, c))
                            s = term if k == 0 else f(s + term)
                        cols.append(s)
                    v = 0.0
                    for q in range(4):
                        term = f(wx[q] * cols[q])
                        v = term if q == 0 else f(v + term)
                row.append(to_byte(v))
        rows.append(row)
    return rows


def fnv1a(rows, dw):
    h = 0xcbf29ce484222325
    pad = (-(dw * 3)) % 4
    for row in rows:
        for b in row + [0] * pad:
            h ^= b
            h = (h * 0x100000001b3) & 0xffffffffffffffff
    return h


if __name__ == '__main__':
    for sw, sh, dw, dh in [(5, 4, 7, 6), (6, 5, 4, 3), (64, 48, 101, 77), (97, 61, 40, 30),
                           (1, 5, 6, 4), (7, 1, 5, 3)]:
        hashes = ', '.join('0x%016xull' % fnv1a(resize(m, sw, sh, dw, dh), dw) for m in (0, 2, 3))
        print('    {%d, %d, %d, %d, {%s}},' % (sw, sh, dw, dh, hashes))
