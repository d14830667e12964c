"""The PNG writer of the texture generators: 8-bit, unfiltered rows, zlib level 9, so a generator
gives the same bytes on every machine."""
import os
import struct
import zlib

RGB = 2
RGBA = 6


def png_bytes(width, height, rows, colour_type=RGBA):
    """A PNG of the rows, each a bytes object of width * 3 (RGB) or width * 4 (RGBA) bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(path, width, height, pixel):
    """Writes an RGBA PNG where pixel(x, y) gives (r, g, b, a) in 0..255 (rounded and clamped);
    y = 0 is the top row. Missing folders are made."""
    rows = [bytes(max(0, min(255, int(round(c)))) for x in range(width) for c in pixel(x, y)) for y in range(height)]
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as out:
        out.write(png_bytes(width, height, rows))
