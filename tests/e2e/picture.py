"""Pictures of the screen for the end-to-end tests: reads a PPM (P6) picture as grim writes it, or
an XWD dump of an X screen (xwd -root), and

    picture.py png PICTURE OUT.png X Y WIDTH HEIGHT
        writes that part of the picture as a PNG file (for the documentation);
    picture.py box PICTURE X Y WIDTH HEIGHT RRGGBB
        prints "LEFT TOP WIDTH HEIGHT" of the smallest rectangle that holds every pixel of the
        colour RRGGBB within that part (coordinates of the whole picture), or nothing if none.
"""

import struct
import sys
import zlib


class Picture:
    """Rows of RGB bytes, each made when first asked for: a test looks at a small part only."""

    def __init__(self, width, height, row):
        self.width, self.height, self._row, self._rows = width, height, row, {}

    def row(self, y):
        if y not in self._rows:
            self._rows[y] = self._row(y)
        return self._rows[y]


def read_ppm(data):
    fields, position = [], 2
    while len(fields) < 3:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[position:end]))
        position = end
    width, height, maximum = fields
    if maximum != 255:
        raise ValueError("only 8-bit PPM pictures are read")
    position += 1
    stride = 3 * width
    return Picture(width, height, lambda y: data[position + y * stride:position + (y + 1) * stride])


def read_xwd(data):
    # The header is 25 big-endian 32-bit fields, then the window's name; a ZPixmap of 24 or 32
    # bits a pixel follows the colour map, each pixel a number in the dump's byte order whose bits
    # the header's masks split into red, green and blue.
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks, colours = header[14:17], header[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"only 24- and 32-bit XWD pictures are read, not {bits_per_pixel}-bit ones")
    size = bits_per_pixel // 8
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    order = "little" if byte_order == 0 else "big"
    position = header_size + 12 * colours
    # Bytes whose masks are whole bytes are picked out of a row at once, as most servers lay out
    # their pixels; other layouts go pixel by pixel.
    byte_of = {}
    for colour, (mask, shift) in enumerate(zip(masks, shifts)):
        if mask >> shift == 0xFF and shift % 8 == 0:
            byte_of[colour] = shift // 8 if order == "little" else size - 1 - shift // 8

    def row_by_bytes(y):
        start = position + y * bytes_per_line
        line = data[start:start + size * width]
        pixels = bytearray(3 * width)
        for colour in range(3):
            pixels[colour::3] = line[byte_of[colour]::size]
        return bytes(pixels)

    def row(y):
        start = position + y * bytes_per_line
        pixels = bytearray(3 * width)
        for x in range(width):
            value = int.from_bytes(data[start + size * x:start + size * (x + 1)], order)
            pixels[3 * x:3 * x + 3] = bytes(
                (value & mask) >> shift for mask, shift in zip(masks, shifts))
        return bytes(pixels)

    return Picture(width, height, row_by_bytes if len(byte_of) == 3 else row)


def read(path):
    with open(path, "rb") as file:
        data = file.read()
    return read_ppm(data) if data[:2] == b"P6" else read_xwd(data)


def write_png(picture, path, left, top, width, height):
    raw = b"".join(b"\0" + picture.row(y)[3 * left:3 * (left + width)]
                   for y in range(top, top + height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        file.write(chunk(b"IEND", b""))


def colour_box(picture, left, top, width, height, colour):
    wanted = bytes.fromhex(colour)
    xs, ys = [], []
    for y in range(top, min(top + height, picture.height)):
        row = picture.row(y)
        for x in range(left, min(left + width, picture.width)):
            if row[3 * x:3 * x + 3] == wanted:
                xs.append(x)
                ys.append(y)
    if xs:
        print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


# Compositors that draw a gradient behind the windows dither it anew where they redraw it: a
# channel that moves by a few steps is no change.
TOLERANCE = 4
_COARSE = bytes(value >> 4 for value in range(256))
_COARSE_SHIFTED = bytes(min(value + 8, 255) >> 4 for value in range(256))


def _differ(row, other_row, x):
    return any(abs(row[3 * x + i] - other_row[3 * x + i]) > TOLERANCE for i in range(3))


def changed_box(picture, other):
    if (picture.width, picture.height) != (other.width, other.height):
        raise SystemExit("the pictures differ in size")
    left, right, top, bottom = picture.width, -1, None, None
    for y in range(picture.height):
        row, other_row = picture.row(y), other.row(y)
        # Rows that are the same within the tolerance at the scale of either coarse grid (a
        # channel that moves by less than the tolerance crosses a step of one grid at most).
        if (row == other_row or row.translate(_COARSE) == other_row.translate(_COARSE) or
                row.translate(_COARSE_SHIFTED) == other_row.translate(_COARSE_SHIFTED)):
            continue
        first = next((x for x in range(picture.width) if _differ(row, other_row, x)), None)
        if first is None:
            continue
        last = next(x for x in reversed(range(picture.width)) if _differ(row, other_row, x))
        top = y if top is None else top
        bottom = y
        left, right = min(left, first), max(right, last)
    if top is not None:
        print(left, top, right - left + 1, bottom - top + 1)


def main(argv):
    command, picture = argv[1], read(argv[2])
    if command == "png":
        write_png(picture, argv[3], *map(int, argv[4:8]))
    elif command == "changed":
        changed_box(picture, read(argv[3]))
    elif command == "box":
        colour_box(picture, *map(int, argv[3:7]), argv[7])
    else:
        raise SystemExit(f"unknown command {command}")


main(sys.argv)
