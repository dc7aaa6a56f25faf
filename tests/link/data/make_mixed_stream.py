#!/usr/bin/env python3
"""Writes mixed_stream.bin: frames as a processor sends them after a login,
with line noise between some of them, and mixed_stream.txt: the msgid and
length of every frame in order. Written independently of the C++ builders."""
import struct

def frame(msgid, payload):
    return struct.pack('<HHH', 0xA5A5, 6 + len(payload), msgid) + payload

def entries(pairs):
    return b''.join(struct.pack('<HHI', i, 0, v) for i, v in pairs)

frames = []
frames.append(frame(12, struct.pack('<H', 2)))                                   # login accepted
frames.append(frame(25, bytes([0, 0]) + bytes([0]) + b'Rock'.ljust(40, b'\0')
                    + bytes([1, 0, 0]) + bytes(116) + struct.pack('<HH', 0xFFFF, 0)))
frames.append(frame(21, bytes([0, 3]) + entries([(512, 1), (513, 1), (600, 0x3F800000)])))
frames.append(frame(8, struct.pack('<H', 2) + entries([(1, 7), (2, 0)])))
frames.append(frame(13, b''))                                                    # ping echo
frames.append(frame(2, struct.pack('<HHH', 1, 2, 19) + b'ZP90 main'.ljust(32, b'\0')
                    + bytes(64) + struct.pack('<IBBH', 0x123456, 1, 3, 0xBEEF)))
frames.append(frame(0x6000, bytes([0, 0x50, 0xC2, 0x11, 0x22, 0x33])))
frames.append(frame(17, bytes(2) + b'ZP90___METERMSG_' + bytes([1, 1]) + bytes(594)))
frames.append(frame(23, bytes(2) + bytes([5, 1, 1, 2]) + entries([(700, 5), (701, 9)])))
frames.append(frame(0x1001, bytes(2) + struct.pack('<I', 1)))
frames.append(frame(20, struct.pack('<H', 1) + bytes([3]) + b'Talk'.ljust(40, b'\0')
                    + bytes(123)))
frames.append(frame(21, bytes([1, 148]) + entries([(512 + k, k) for k in range(148)])))

noise = [b'', b'\x00\x01', b'\xa5\x01', b'\xa5\x00', b'\xa5\xa5\x04\x00', b'', b'\xff' * 7,
         b'\xa5\xa5\xff\xff', b'', b'xyz', b'', b'\xa5\x13']
stream = b''.join(n + f for n, f in zip(noise, frames))
open('mixed_stream.bin', 'wb').write(stream)
with open('mixed_stream.txt', 'w') as out:
    for f in frames:
        _, length, msgid = struct.unpack_from('<HHH', f)
        out.write('%d %d\n' % (msgid, length))
