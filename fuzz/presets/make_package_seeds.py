#!/usr/bin/env python3
"""Writes the seed corpora of the two package readers, made from the formats.
The preset images come from the preset file seeds (run make_seeds.py first)."""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
presets = os.path.join(here, "corpus")


def comp(b):
    return bytes((~x) & 0xFF for x in b)


def pkg(entries, sig=0xAAAABBBB):
    out = struct.pack("<I", sig) + bytes(12)
    for path, data in entries:
        p = path.encode()
        out += struct.pack("<HHI", 0xABCD, len(p), len(data)) + p + comp(data)
    return out


def fpp(records, sig=0xAABBCCDD):
    out = struct.pack("<IIIII", sig, 0, 0, len(records), 0)
    for num, name, image in records:
        n = name.encode()
        out += struct.pack("<HHIHH", 0xACEF, len(n), len(image), num, 0) + comp(n) + comp(image)
    return out


def preset(name):
    with open(os.path.join(presets, name), "rb") as f:
        return f.read()


sg = preset("sg.zp90")
old = preset("binary.zp90")
idx = b"Seed SG.zp90\nOther.zp90\n"

pkg_dir = os.path.join(here, "corpus_package")
os.makedirs(pkg_dir, exist_ok=True)
pkgs = {
    "tree.pkg": pkg([("Seed SG.zp90", sg), ("ZP90_pset_idx.txt", idx), ("sub/Old.zp90", old),
                     ("sub/deeper/ZP90_pset_idx.txt", b"Old.zp90\n")]),
    "empty.pkg": pkg([]),
    "climb.pkg": pkg([("../escape.zp90", sg)]),
    "absolute.pkg": pkg([("/tmp/abs.zp90", sg)]),
    "not_preset.pkg": pkg([("run.sh", b"echo hi\n")]),
    "cut.pkg": pkg([("a.zp90", sg)])[:-5],
    "bad_sig.pkg": pkg([("a.zp90", sg)], sig=0x12345678),
    "file_and_folder.pkg": pkg([("a.zp90", sg), ("a.zp90/b.zp90", sg)]),
}
for name, data in pkgs.items():
    with open(os.path.join(pkg_dir, name), "wb") as f:
        f.write(data)

fpp_dir = os.path.join(here, "corpus_factory")
os.makedirs(fpp_dir, exist_ok=True)
fpps = {
    "two.fpp": fpp([(0, "Rock Factory", sg), (5, "Factory Reserved 006", old)]),
    "empty.fpp": fpp([]),
    "slot80.fpp": fpp([(80, "Too High", sg)]),
    "text.fpp": fpp([(1, "Text", preset("text.zp90"))]),
    "cut.fpp": fpp([(2, "Cut", sg)])[:-7],
    "bad_sig.fpp": fpp([(2, "X", sg)], sig=0xDEADBEEF),
    "short.fpp": fpp([])[:19],
    "damaged.fpp": fpp([(3, "Damaged", preset("truncated.zp90"))]),
}
for name, data in fpps.items():
    with open(os.path.join(fpp_dir, name), "wb") as f:
        f.write(data)
