#!/usr/bin/env python3
"""Writes the small seed corpus of the zip fuzz target into fuzz/corpus/zip/, in the target's input
layout (byte 0: parts - 1 and the capitals bit, a 32-bit length per part but the last, the parts):
a plain archive, spanned archives of two and three parts (one with its part names in capitals and
a part boundary inside a local header, one whose first part is found through a disk request), and archives whose entry names try to leave the target
folder. Run it again after changing it; the fuzz target's fault inputs are added to the folder by
hand."""
import io
import os
import struct
import zipfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zip")
DATA = b"LogDate;ME Power\n" + b"".join(b"2023-01-%02d;%d\n" % (d, 1000 + 37 * d) for d in range(1, 29))


def archive(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2023, 1, 2, 3, 4, 6))
            info.compress_type = method
            z.writestr(info, data)
    return buf.getvalue()


def spanned(zip_bytes, cuts):
    """Splits an ordinary archive into a spanned one: the split marker, then the entries cut at the
    given positions of the marked stream; the directory and end record in the last part, with every
    offset relative to the part it points into."""
    eocd = zip_bytes.rindex(b"PK\x05\x06")
    _, _, _, _, count, cd_size, cd_offset = struct.unpack_from("<IHHHHII", zip_bytes, eocd)
    stream = b"PK\x07\x08" + zip_bytes[:cd_offset]
    starts = [0] + list(cuts) + [len(stream)]

    def locate(pos):
        for disk in range(len(starts) - 1):
            if starts[disk] <= pos < starts[disk + 1] or disk == len(starts) - 2:
                return disk, pos - starts[disk]

    central = bytearray(zip_bytes[cd_offset:cd_offset + cd_size])
    p = 0
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", central, p + 28)
        offset, = struct.unpack_from("<I", central, p + 42)
        disk, rel = locate(offset + 4)
        struct.pack_into("<H", central, p + 34, disk)
        struct.pack_into("<I", central, p + 42, rel)
        p += 46 + name_len + extra_len + comment_len
    parts = [stream[starts[i]:starts[i + 1]] for i in range(len(starts) - 1)]
    last = len(parts) - 1
    cd_rel = len(parts[last])
    parts[last] += bytes(central) + struct.pack("<IHHHHIIH", 0x06054B50, last, last, count, count, cd_size, cd_rel, 0)
    return parts


def layout(parts, capitals=False, moved=False):
    head = bytes([(len(parts) - 1) | (4 if capitals else 0) | (8 if moved else 0)])
    return head + b"".join(struct.pack("<I", len(p)) for p in parts[:-1]) + b"".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    plain = archive([("ORVDataTab_LongTrend_Inc.VAL", DATA, zipfile.ZIP_DEFLATED),
                     ("Report 1.QRP", DATA[:200], zipfile.ZIP_STORED)])
    seeds = {
        "plain": layout([plain]),
        "spanned-2": layout(spanned(plain, [300])),
        "spanned-3-capitals": layout(spanned(archive([("a.DB", DATA, zipfile.ZIP_STORED),
                                                      ("b.DB", DATA[::-1], zipfile.ZIP_DEFLATED),
                                                      ("c.txt", b"", zipfile.ZIP_STORED)]), [40, 520 + 36]), True),
        "hostile-names": layout([archive([("../escape.txt", b"up", zipfile.ZIP_STORED),
                                          ("/abs/root.txt", b"abs", zipfile.ZIP_STORED),
                                          ("dir\\..\\..\\back.txt", b"back", zipfile.ZIP_DEFLATED),
                                          ("sub/", b"", zipfile.ZIP_STORED),
                                          ("..", b"dots", zipfile.ZIP_STORED),
                                          ("SAME.txt", b"1", zipfile.ZIP_STORED),
                                          ("same.TXT", b"2", zipfile.ZIP_STORED)])]),
        "spanned-2-moved": layout(spanned(plain, [300]), moved=True),
        "spanned-hostile": layout(spanned(archive([("../../x.DB", DATA, zipfile.ZIP_DEFLATED),
                                                   ("ok.DB", DATA[:100], zipfile.ZIP_STORED)]), [120])),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
