"""Pictures of the screen for the end-to-end tests: reads a PPM (P6) picture as grim writes it, or
an XWD dump of an X screen (xwd -root), and

    picture.py png PICTURE OUT.png X Y WIDTH HEIGHT
        writes that part of the picture as a PNG file (for the documentation);
    picture.py box PICTURE X Y WIDTH HEIGHT RRGGBB
        prints "LEFT TOP WIDTH HEIGHT" of the smallest rectangle that holds every pixel of the
        colour RRGGBB within that part (coordinates of the whole picture), or nothing if none.
    picture.py changed PICTURE OTHER [X Y WIDTH HEIGHT]
        prints "LEFT TOP WIDTH HEIGHT" of the part where the two pictures differ (within that
        part of them, if given), or nothing; the rows above E2E_PICTURE_TOP (a desktop's panel,
        whose clock goes on by itself) are not compared.
    picture.py frame PICTURE X Y WIDTH HEIGHT
        finds the lines of a frame drawn along the edges of that box (which may be a few pixels
        off), and prints a line for each edge, "EDGE AT LINE BACKGROUND": top, left, bottom and
        right, where the line lies (a row or a column of the picture), the grey value of its
        lightest pixel along the edge (a line that holds is dark all along) and the grey value
        most common in the box (what the frame is drawn on).
    picture.py ticks PICTURE X Y WIDTH HEIGHT
        finds the column of that box that crosses the most dark marks (a vertical slider's tick
        marks), and prints one line for each mark from the top, "WIDTH DARKEST": how many pixels
        it covers down the column, and the grey value of its darkest one.
"""

import os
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


def changed_box(picture, other, within=None):
    if (picture.width, picture.height) != (other.width, other.height):
        raise SystemExit("the pictures differ in size")
    x0, y0, x1, y1 = 0, 0, picture.width, picture.height
    if within:
        x0, y0 = max(within[0], 0), max(within[1], 0)
        x1, y1 = min(within[0] + within[2], x1), min(within[1] + within[3], y1)
    left, right, top, bottom = picture.width, -1, None, None
    for y in range(max(y0, int(os.environ.get("E2E_PICTURE_TOP", "0"))), y1):
        row, other_row = picture.row(y), other.row(y)
        if within:
            row, other_row = row[3 * x0:3 * x1], other_row[3 * x0:3 * x1]
        # Rows that are the same within the tolerance at the scale of either coarse grid (a
        # channel that moves by less than the tolerance crosses a step of one grid at most).
        if (row == other_row or row.translate(_COARSE) == other_row.translate(_COARSE) or
                row.translate(_COARSE_SHIFTED) == other_row.translate(_COARSE_SHIFTED)):
            continue
        first = next((x for x in range(x1 - x0) if _differ(row, other_row, x)), None)
        if first is None:
            continue
        last = next(x for x in reversed(range(x1 - x0)) if _differ(row, other_row, x))
        top = y if top is None else top
        bottom = y
        left, right = min(left, x0 + first), max(right, x0 + last)
    if top is not None:
        print(left, top, right - left + 1, bottom - top + 1)


def grey(pixel):
    red, green, blue = pixel
    return (299 * red + 587 * green + 114 * blue) // 1000


def greys(picture, y, left, right):
    row = picture.row(y)
    return [grey(row[3 * x:3 * x + 3]) for x in range(left, right)]


def _box_greys(picture, left, top, width, height):
    """The box's grey values by rows, clipped to the picture."""
    left, top = max(left, 0), max(top, 0)
    right, bottom = min(left + width, picture.width), min(top + height, picture.height)
    return left, top, [greys(picture, y, left, right) for y in range(top, bottom)]


# Where each edge's line is looked for: a few pixels either side of the box's edge (which is no
# further off on the pictures the tests take), and along the edge between the corners (the top edge
# right of a group's caption). A line that holds is dark along the whole part.
_SLACK = 2
_EDGES = (
    # edge, horizontal, on the far side of the box, along from, along to (parts of the edge)
    ("top", True, False, 0.4, 0.95),
    ("left", False, False, 0.2, 0.9),
    ("bottom", True, True, 0.05, 0.95),
    ("right", False, True, 0.2, 0.9),
)


def frame_lines(picture, left, top, width, height):
    # What surrounds a frame: the most common grey of the box (every third row is enough), not
    # the lines' own neighbourhood, which may hold the window's border.
    counts = {}
    for y in range(max(top, 0), min(top + height, picture.height), 3):
        for value in greys(picture, y, max(left, 0), min(left + width, picture.width)):
            counts[value] = counts.get(value, 0) + 1
    background = max(counts, key=counts.get)
    for edge, horizontal, far, start, end in _EDGES:
        size, length = (height, width) if horizontal else (width, height)
        origin, along_origin = (top, left) if horizontal else (left, top)
        edge_at = origin + (size - 1 if far else 0)
        along = range(along_origin + int(start * length), along_origin + int(end * length))
        lines = {}
        for at in range(edge_at - _SLACK, edge_at + _SLACK + 1):
            if horizontal:
                lines[at] = greys(picture, at, along.start, along.stop)
            else:
                lines[at] = [grey(picture.row(y)[3 * at:3 * at + 3]) for y in along]
        at = min(lines, key=lambda line: max(lines[line]))
        print(edge, at, max(lines[at]), background)


def tick_marks(picture, left, top, width, height):
    left, top, rows = _box_greys(picture, left, top, width, height)
    everything = sorted(value for row in rows for value in row)
    background, darkest = everything[len(everything) // 2], everything[0]
    # A mark is what is darker than half way from the background to the darkest ink.
    threshold = (background + darkest) / 2

    def marks(column):
        found, run = [], []
        for row in rows + [[background] * len(rows[0])]:
            if row[column] < threshold:
                run.append(row[column])
            elif run:
                found.append((len(run), min(run)))
                run = []
        return found

    columns = [marks(column) for column in range(len(rows[0]))]
    most = max(len(found) for found in columns)
    # The marks are several pixels long across the slider: the middle column of those that
    # cross them all, away from the ends that blend into the background.
    crossing = [found for found in columns if len(found) == most]
    for mark_width, value in crossing[len(crossing) // 2]:
        print(mark_width, value)


def main(argv):
    command, picture = argv[1], read(argv[2])
    if command == "png":
        write_png(picture, argv[3], *map(int, argv[4:8]))
    elif command == "changed":
        changed_box(picture, read(argv[3]), list(map(int, argv[4:8])) if len(argv) > 4 else None)
    elif command == "box":
        colour_box(picture, *map(int, argv[3:7]), argv[7])
    elif command == "frame":
        frame_lines(picture, *map(int, argv[3:7]))
    elif command == "ticks":
        tick_marks(picture, *map(int, argv[3:7]))
    else:
        raise SystemExit(f"unknown command {command}")


main(sys.argv)
