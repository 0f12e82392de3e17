#!/usr/bin/env python3
"""Writes the small seed corpus of the saved-report fuzz target into fuzz/corpus/qrp/: one page
that uses most record kinds the player knows, as a bare metafile and inside saved reports with
each header size, compressed and not, and with two pages. Run it again after changing it; the
fuzz target's crash inputs are added to the folder by hand."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "qrp")


def rec(kind, *values, payload=b""):
    body = b"".join(struct.pack("<i", v) if v < 2**31 else struct.pack("<I", v) for v in values) + payload
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def text(x, y, s, dx=None, kind=84):
    raw = s.encode("utf-16-le") if kind == 84 else s.encode("cp1252")
    raw += b"\0" * (-len(raw) % 4)
    off_dx = 76 + len(raw) if dx else 0
    body = struct.pack("<4iIff2iIII4iI", 0, 0, -1, -1, 2, 0, 0, x, y, len(s), 76, 0, 0, 0, -1, -1, off_dx)
    body += raw + b"".join(struct.pack("<i", d) for d in (dx or []))
    return struct.pack("<II", kind, 8 + len(body)) + body


def font(handle, face, height, weight=400):
    lf = struct.pack("<5i8B", height, 0, 0, 0, weight, 0, 0, 0, 1, 0, 0, 0, 0)
    lf += face.encode("utf-16-le").ljust(64, b"\0")
    return rec(82, handle, payload=lf)


def dib(w, h, bpp):
    stride = ((w * bpp + 31) // 32) * 4
    palette = b"".join(struct.pack("<4B", (i * 40) % 256, (i * 90) % 256, (i * 150) % 256, 0) for i in range(1 << bpp)) if bpp <= 8 else b""
    bmi = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, stride * h, 0, 0, 0, 0) + palette
    bits = bytes((i * 37) % 256 for i in range(stride * h))
    fixed = struct.pack("<4i6i6I2i", 0, 0, -1, -1, 10, 200, 0, 0, w, h, 80, len(bmi), 80 + len(bmi), len(bits), 0, 0xCC0020, 60, 40)
    return struct.pack("<II", 81, 8 + len(fixed) + len(bmi) + len(bits)) + fixed + bmi + bits


def page(width=794, height=1123):
    body = b"".join([
        rec(17, 8), rec(9, 1000, 1000), rec(11, 1000, 1000), rec(12, 0, 0), rec(10, 0, 0),
        rec(33), rec(35, payload=struct.pack("<6f", 1, 0, 0, 1, 5, 5)),
        rec(36, payload=struct.pack("<6fI", 1, 0, 0, 1, 2, 2, 2)),
        rec(38, 1, 1, 2, 0, 0x800000), rec(39, 2, 0, 0x00FFCC, 0), rec(39, 3, 2, 0x008000, 4),
        rec(95, 4, 0, 0, 0, 0, 0x12200, 3, 0, 0x0000FF, 0),
        rec(37, 1), rec(37, 2), rec(42, 20, 20, 120, 90), rec(44, 140, 20, 260, 90, 20, 20),
        rec(45, 20, 100, 120, 200, 120, 150, 20, 150), rec(47, 280, 20, 380, 120, 380, 70, 330, 20),
        rec(37, 3), rec(86, 0, 0, 0, 0, 3, payload=struct.pack("<6h", 140, 110, 260, 110, 200, 190)),
        rec(91, 0, 0, 0, 0, 2, 6, 3, 3, payload=struct.pack("<12h", 0, 0, 10, 0, 5, 5, 20, 20, 30, 20, 25, 25)),
        rec(37, 4), rec(87, 0, 0, 0, 0, 3, payload=struct.pack("<6h", 280, 140, 300, 190, 320, 140)),
        rec(27, 10, 10), rec(54, 100, 10), rec(43, 10, 300, 200, 400),
        rec(34, -1), rec(30, 0, 0, 400, 500), rec(29, 0, 0, 10, 10),
        rec(75, 48, 1, payload=struct.pack("<8i4i", 32, 1, 1, 16, 0, 0, 300, 300, 0, 0, 300, 300)),
        font(5, "Arial", -16, 700), rec(37, 5), rec(18, 1), rec(22, 24), rec(24, 0x000080), rec(25, 0xFFFFFF),
        text(40, 500, "Report 1", [9, 9, 9, 9, 9, 9, 9, 9]), rec(22, 6), text(400, 520, "centred ANSI \u20ac", kind=83),
        rec(37, 0x80000000), rec(37, 0x80000007), rec(37, 0x8000000D),
        rec(76, 0, 0, 0, 0, 0, 600, 100, 20, 0xF00021, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0),
        dib(3, 2, 24), dib(5, 3, 8), dib(9, 2, 1), dib(4, 4, 4),
        rec(59), rec(27, 0, 0), rec(54, 50, 50), rec(54, 0, 50), rec(61), rec(60), rec(63),
        rec(75, 0, 5), rec(20, 13), rec(40, 1), rec(40, 2), rec(200, 1, 2),
        rec(14, 0, 16, 20),
    ])
    records, pos = 0, 0
    while pos < len(body):
        records += 1
        pos += struct.unpack_from("<I", body, pos + 4)[0]
    frame = (round(width * 508 * 100 / 1920), round(height * 286 * 100 / 1080))
    header = struct.pack("<II4i4iIIIIHHIII4i3I2i", 1, 108, 0, 0, width - 1, height - 1, 0, 0, frame[0], frame[1],
                         0x464D4520, 0x10000, 108 + len(body), records + 1, 8, 0, 0, 0, 0,
                         1920, 1080, 508, 286, 0, 0, 0, 508000, 286000)
    return header + body


def splay_encode(data):
    up = [0] * 512
    left = [0] * 256
    right = [0] * 256
    for i in range(2, 512):
        up[i] = i // 2
    for j in range(1, 256):
        left[j], right[j] = 2 * j, 2 * j + 1
    bits = []
    for byte in data:
        a, path = byte + 256, []
        while a != 1:
            c = up[a]
            path.append(right[c] == a)
            a = c
        bits.extend(reversed(path))
        a = byte + 256
        while a != 1:
            c = up[a]
            if c != 1:
                d = up[c]
                b = left[d]
                if c == b:
                    b = right[d]
                    right[d] = a
                else:
                    left[d] = a
                if a == left[c]:
                    left[c] = b
                else:
                    right[c] = b
                up[a], up[b] = d, c
                a = d
            else:
                a = c
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i >> 3] |= 1 << (i & 7)
    return bytes(out)


def qrp(pages, header_size=128, compress=False):
    head = bytearray(header_size)
    struct.pack_into("<HHi", head, 0, 3, 207, 0)
    struct.pack_into("<i", head, 8, len(pages))
    struct.pack_into("<d", head, 16, 46000.5)
    head[25] = 1 if compress else 0
    out = bytearray(head)
    for number, emf in enumerate(pages, 1):
        payload = struct.pack("<i", len(emf)) + splay_encode(emf) if compress else emf
        start = len(out)
        out += struct.pack("<iI", number, start + 12 + len(payload)) + payload + struct.pack("<I", start)
    return bytes(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    p = page()
    seeds = {
        "page.emf": p,
        "one-page.qrp": qrp([p]),
        "compressed.qrp": qrp([p], compress=True),
        "header96-two-pages.qrp": qrp([p, page(1056, 816)], header_size=96),
        "header124.qrp": qrp([page(1587, 1123)], header_size=124),
        "header120-compressed.qrp": qrp([p, p], header_size=120, compress=True),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
