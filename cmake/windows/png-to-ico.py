#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs square PNG pictures into one Windows icon file (.ico), each kept as PNG inside it, which
# every Windows since Vista reads.
#
# Usage: png-to-ico.py OUTPUT.ico INPUT.png...
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("png-to-ico: not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(argv):
    if len(argv) < 3:
        raise SystemExit("usage: png-to-ico.py OUTPUT.ico INPUT.png...")
    pictures = []
    for name in argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width != height or width > 256:
            raise SystemExit(f"png-to-ico: {name}: {width} x {height} is no icon size")
        pictures.append((width, data))
    pictures.sort()
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    for width, data in pictures:
        side = 0 if width == 256 else width  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in pictures:
        out += data
    with open(argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv)
