#!/usr/bin/env python3
"""Writes the seed corpus: preset files of each form, made from the format."""
import os
import struct
import sys

KEY = bytes([0x5A, 0x13, 0xC7, 0x88, 0x02, 0xE9, 0x4F])


def rc4(data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + KEY[i % len(KEY)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def body(sg, records, mapver=12):
    b = struct.pack("<III", 0x5F000000, 7, 9)
    b += bytes((~k) & 0xFF for k in range(40)) + bytes((~(k * 3)) & 0xFF for k in range(40))
    if sg:
        b += struct.pack("<H", mapver)
    for rid, bits in records:
        b += struct.pack("<HI", rid, bits)
    return rc4(b)


# A few preset-scope ids of each kind (ints, bools and floats).
RECORDS = [(512, 1), (513, 1), (516, 0), (517, 1), (560, struct.unpack("<I", struct.pack("<f", 1.5))[0]),
           (561, struct.unpack("<I", struct.pack("<f", 40.0))[0]), (0, 5), (9999, 3)]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(out, exist_ok=True)
seeds = {
    "sg.zp90": b"KESTRAVINE ZP90 SG PRESET:Seed SG: \n" + body(True, RECORDS),
    "sg_factory.zp90": b"KESTRAVINE ZP90 SG PRESET:" + b"F" * 40 + b": \n" + body(True, RECORDS, 0xFFFF),
    "binary.zp90": b"KESTRAVINE ZP90 PRESET:Seed Old\n" + body(False, RECORDS),
    "text.zp90": b"ZP90 PRESET FILE:Seed Text:x\r\n512:1\r\n516:0\r\n560:1.5\r\n561:40\r\n0:5\r\nabc:1\r\n",
    "truncated.zp90": (b"KESTRAVINE ZP90 SG PRESET:Cut: \n" + body(True, RECORDS))[:-3],
    "text_bad.zp90": b"ZP90 PRESET FILE:Bad\n560:loud\n",
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
