"""Writes an enlarged true-colour view of an indexed PNG, for looking at the art.

    python3 tools/pictures/preview.py IN.png OUT.png [SCALE] [--solid]

Value 0 shows as a dark checker so transparent pixels stand out, unless
--solid asks for its palette colour (scene pictures, where 0 is a colour).
"""

import struct
import sys
import zlib


def read_indexed_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos = 8
    palette, idat, width, height = [], b"", 0, 0
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows = []
    stride = width + 1
    for y in range(height):
        if raw[y * stride] != 0:
            raise ValueError("only unfiltered rows are read here")
        rows.append(raw[y * stride + 1:(y + 1) * stride])
    return width, height, rows, palette


def main():
    src, dst = sys.argv[1], sys.argv[2]
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    solid = "--solid" in sys.argv[4:]
    width, height, rows, palette = read_indexed_png(src)
    w, h = width, height
    out = bytearray()
    for y in range(h * scale):
        out.append(0)
        row = rows[y // scale]
        for x in range(w * scale):
            v = row[x // scale]
            if v == 0 and not solid:
                c = (40, 40, 48) if ((x // 4 + y // 4) & 1) else (56, 56, 64)
            else:
                c = palette[v]
            out += bytes(c)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w * scale, h * scale, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(out), 6)) + chunk(b"IEND", b"")
    with open(dst, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
