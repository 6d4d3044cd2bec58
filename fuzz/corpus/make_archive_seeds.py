#!/usr/bin/env python3
"""Writes a few small, well-formed archive files as seeds for fuzz_archive.

The files are laid out from the container's format rules (12-byte header,
526-byte blocks, bitmap block 0, one directory block per member, data chains),
independently of the program's own code.

    python3 fuzz/corpus/make_archive_seeds.py <output folder>
"""
import gzip
import os
import struct
import sys

BLOCK = 526
PAYLOAD = 512


def block(number, previous, nxt, length, payload):
    return struct.pack("<IIIH", number, previous, nxt, length) + payload.ljust(PAYLOAD, b"\0")


def archive(members):
    blocks = {}
    directory = []
    n = 1
    for name, data, created in members:
        directory.append(n)
        count = (len(data) + PAYLOAD - 1) // PAYLOAD
        first = n + 1 if count else 0
        entry = name.encode("cp1252").ljust(260, b"\0")
        entry += struct.pack("<IIIIII", created, created, 0x20, first, count, len(data))
        blocks[n] = entry
        for i in range(count):
            b = n + 1 + i
            piece = data[i * PAYLOAD:(i + 1) * PAYLOAD]
            blocks[b] = (b - 1 if i else 0, b + 1 if i + 1 < count else 0, piece)
        n += 1 + count
    used = n  # blocks 0 .. n-1
    bitmap = bytearray(PAYLOAD)
    for b in range(used):
        bitmap[b // 8] |= 1 << (b % 8)
    hint = next((i for i, v in enumerate(bitmap) if v != 0xFF), PAYLOAD)
    out = b"\0FSFILE\0" + struct.pack("<I", directory[0] if directory else 0)
    out += block(0, 0, 0, hint, bytes(bitmap))
    for b in range(1, used):
        if b in directory:
            i = directory.index(b)
            nxt = directory[i + 1] if i + 1 < len(directory) else 0
            prev = directory[i - 1] if i else 0
            out += block(b, prev, nxt, 0, blocks[b])
        else:
            prev, nxt, piece = blocks[b]
            out += block(b, prev, nxt, len(piece), piece)
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    xml = b"<?xml version='1.0' encoding='UTF-8'?><root><page>Main</page></root>"
    seeds = {
        "empty.zu5": [],
        "one_small_member.zu5": [("prj.xma", xml, 1500000000)],
        "empty_member.zu5": [("blank.txt", b"", 1500000000)],
        "multi_block_members.zu5": [("page1.xma", xml * 40, 1500000000), ("logo.png", bytes(range(256)) * 5, 1400000000)],
        "gzip_member.zu5": [("map.xma", gzip.compress(xml * 10), 1500000000), ("b.xma", b"x", 1)],
    }
    for name, members in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(archive(members))


if __name__ == "__main__":
    main()
