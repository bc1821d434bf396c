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
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows of RGB bytes

    def pixel(self, x, y):
        row = self.rows[y]
        return bytes(row[3 * x:3 * x + 3])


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
    return Picture(width, height,
                   [data[position + y * stride:position + (y + 1) * stride] for y in range(height)])


def read_xwd(data):
    # The header is 25 big-endian 32-bit fields, then the window's name; a ZPixmap of 32 bits a
    # pixel follows the colour map.
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise ValueError("only 32-bit XWD pictures are read")
    position = header_size + 12 * colours
    rows = []
    for y in range(height):
        line = data[position + y * bytes_per_line:position + y * bytes_per_line + 4 * width]
        row = bytearray(3 * width)
        for x in range(width):
            b0, b1, b2, b3 = line[4 * x:4 * x + 4]
            r, g, b = (b2, b1, b0) if byte_order == 0 else (b1, b2, b3)
            row[3 * x:3 * x + 3] = bytes((r, g, b))
        rows.append(bytes(row))
    return Picture(width, height, rows)


def read(path):
    with open(path, "rb") as file:
        data = file.read()
    return read_ppm(data) if data[:2] == b"P6" else read_xwd(data)


def write_png(picture, path, left, top, width, height):
    raw = b"".join(b"\0" + picture.rows[y][3 * left:3 * (left + width)]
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
        row = picture.rows[y]
        for x in range(left, min(left + width, picture.width)):
            if row[3 * x:3 * x + 3] == wanted:
                xs.append(x)
                ys.append(y)
    if xs:
        print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def main(argv):
    command, picture = argv[1], read(argv[2])
    if command == "png":
        write_png(picture, argv[3], *map(int, argv[4:8]))
    elif command == "box":
        colour_box(picture, *map(int, argv[3:7]), argv[7])
    else:
        raise SystemExit(f"unknown command {command}")


main(sys.argv)
