#!/usr/bin/env python3
"""Writes the small seed corpus of the help file fuzz target into fuzz/corpus/help/, in the target's
input layout ("#@" path "\\n" data per object): the internal files a help compiler writes (#SYSTEM,
#STRINGS, #WINDOWS with three window types, #IVB with context numbers) built here from the help
project's settings, with topics and a cut-down contents and index from docs/help; one seed in a
legacy charset with entities; one whose internal files point outside themselves. Run it again after
changing it or the help topics; the fuzz target's fault inputs are added to the folder by hand."""
import os
import re
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELP = os.path.join(ROOT, "docs", "help")
OUT = os.path.join(ROOT, "fuzz", "corpus", "help")


def read(name, limit=None):
    with open(os.path.join(HELP, name), "rb") as f:
        data = f.read()
    return data if limit is None else data[:limit]


def sitemap(name, objects):
    """The first `objects` <OBJECT> entries of a sitemap file, its nesting kept."""
    text = read(name).decode("utf-8")
    ends = [m.end() for m in re.finditer(r"</OBJECT>", text)]
    cut = ends[min(objects, len(ends)) - 1]
    return (text[:cut] + "\n</UL>\n</UL>\n</BODY></HTML>\n").encode("utf-8")


class Strings:
    def __init__(self):
        self.data = b"\0"

    def add(self, text):
        offset = len(self.data)
        self.data += text.encode("cp1252") + b"\0"
        return offset


def system(records):
    out = struct.pack("<I", 3)
    for code, text in records:
        raw = text.encode("cp1252") + b"\0"
        out += struct.pack("<HH", code, len(raw)) + raw
    return out


def windows(strings, types):
    size = 0xC4
    out = struct.pack("<II", len(types), size)
    for name, nav in types:
        entry = bytearray(size)
        struct.pack_into("<I", entry, 0x00, size)
        struct.pack_into("<I", entry, 0x08, strings.add(name))
        struct.pack_into("<I", entry, 0x14, strings.add("Orvalis Office Help"))
        struct.pack_into("<I", entry, 0x68, strings.add("About.htm"))
        struct.pack_into("<I", entry, 0x6C, strings.add("About.htm"))
        struct.pack_into("<I", entry, 0x78, nav)
        out += bytes(entry)
    return out


def ivb(strings, contexts):
    body = b"".join(struct.pack("<II", number, strings.add(path)) for number, path in contexts)
    return struct.pack("<I", len(body)) + body


def container(objects):
    return b"".join(b"#@" + path.encode("utf-8") + b"\n" + data + b"\n" for path, data in objects)


def main():
    os.makedirs(OUT, exist_ok=True)
    strings = Strings()
    win = windows(strings, [("ORV", 0), ("ORVIndex", 1), ("ORVSearch", 2)])
    contexts = ivb(strings, [(101, "About.htm"), (302, "/build/help/ImportData.htm"), (306, "TrendPlots.htm#bands")])
    sys_file = system([(0, "ORV_Office.hhc"), (1, "ORV_Office.hhk"), (2, "About.htm"), (3, "Orvalis Office Help"),
                       (5, "ORV"), (9, "chmcmd")])
    internal = [("/#SYSTEM", sys_file), ("/#STRINGS", strings.data), ("/#WINDOWS", win), ("/#IVB", contexts)]
    seeds = {
        "compiled": container(internal + [
            ("/ORV_Office.hhc", sitemap("ORV_Office.hhc", 4)),
            ("/ORV_Office.hhk", sitemap("ORV_Office.hhk", 5)),
            ("/About.htm", read("About.htm")),
            ("/ImportData.htm", read("ImportData.htm", 1500)),
            ("!/TrendPlots.htm", b""),
            ("/images/orvalis.png", b"\x89PNG\r\n\x1a\n"),
            ("::DataSpace/NameList", b"\0\0"),
        ]),
        "legacy-charset": container([
            ("/#SYSTEM", system([(2, "Page.htm"), (3, "Caf\xe9")])),
            ("/Page.htm", b'<html><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1252">'
                          b"<title>Caf\xe9 &amp; &lt;b&gt; &#x20AC; &#8364; &eacute; &bogus; &#0; &#xFFFFFFFF;</title></head>"
                          b"<body><p>Stra\xdfe <b>fett</b> <!-- note --> <script>x<y</script> &nbsp;end</p></body></html>"),
            ("/Index.hhk", b'<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="caf&eacute;">'
                           b'<param name="See Also" value="coffee"></OBJECT><UL><LI><OBJECT type="text/sitemap">'
                           b"<param name=Name value=sub><param name='Local' value='Page.htm#a'></OBJECT></UL></UL>"),
        ]),
        "out-of-range": container([
            ("/#SYSTEM", struct.pack("<IHH", 3, 2, 200) + b"About.htm"),
            ("/#STRINGS", b"\0About.htm"),
            ("/#WINDOWS", struct.pack("<II", 2, 0x7C) + struct.pack("<III", 0x7C, 0, 0xFFFFFFF0) + bytes(0x70)),
            ("/#IVB", struct.pack("<IIIII", 0xFFFFFFFF, 7, 1, 8, 400)),
            ("/About.htm", b"<title>About</title><p>About"),
        ]),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
