"""Reader for X11 PCF bitmap fonts (optionally gzip-compressed).

Reads the tables a bitmap font needs: properties, metrics, bitmaps and the
encoding table. Glyphs come back as rows of pixels relative to the baseline,
so callers never see the file's padding, bit order or byte order.
"""

import gzip
import struct

PCF_MAGIC = b"\x01fcp"

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

# Format word of every table: low bits give padding, bit/byte order, scan unit.
PCF_GLYPH_PAD_MASK = 3
PCF_BYTE_MASK = 1 << 2  # set: most significant byte first
PCF_BIT_MASK = 1 << 3  # set: most significant bit is the leftmost pixel
PCF_SCAN_UNIT_SHIFT = 4
PCF_COMPRESSED_METRICS = 0x100
PCF_FORMAT_MASK = 0xFFFFFF00
PCF_DEFAULT_FORMAT = 0x000
PCF_MISSING_GLYPH = 0xFFFF


class PcfError(Exception):
    pass


class Glyph:
    """One glyph: its metrics and its ink as rows of 0/1 pixels, top row first.

    rows[i][j] is the pixel at x = left_bearing + j, y = ascent - 1 - i above
    the baseline (y < 0 is below it).
    """

    def __init__(self, left_bearing, right_bearing, width, ascent, descent, rows):
        self.left_bearing = left_bearing
        self.right_bearing = right_bearing
        self.width = width
        self.ascent = ascent
        self.descent = descent
        self.rows = rows


class PcfFont:
    def __init__(self, data, name="<font>"):
        self.name = name
        self._data = data
        if data[:4] != PCF_MAGIC:
            raise PcfError(f"{name}: not a PCF font (bad magic {data[:4]!r})")
        (count,) = struct.unpack_from("<i", data, 4)
        self._tables = {}
        for i in range(count):
            ttype, tformat, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self._tables[ttype] = (tformat, size, offset)
        # Only the tables read here are checked: some writers give other tables
        # (the accelerators) a size that runs past the end of the file.
        for needed in (PCF_PROPERTIES, PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS):
            if needed not in self._tables:
                raise PcfError(f"{name}: table {needed:#x} is missing")
            _, size, offset = self._tables[needed]
            if offset + size > len(data):
                raise PcfError(f"{name}: table {needed:#x} runs past the end of the file")
        self.properties = self._read_properties()
        self._metrics = self._read_metrics()
        self._bitmaps = self._read_bitmaps()
        self._encoding = self._read_encodings()
        if len(self._metrics) != len(self._bitmaps):
            raise PcfError(
                f"{name}: {len(self._metrics)} metrics but {len(self._bitmaps)} bitmaps"
            )

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            raw = f.read()
        if raw[:2] == b"\x1f\x8b":
            raw = gzip.decompress(raw)
        return cls(raw, str(path))

    # --- table helpers -------------------------------------------------------

    def _table(self, ttype):
        tformat, size, offset = self._tables[ttype]
        (inner,) = struct.unpack_from("<i", self._data, offset)
        if inner != tformat:
            raise PcfError(f"{self.name}: table {ttype:#x} format word disagrees with the index")
        endian = ">" if tformat & PCF_BYTE_MASK else "<"
        return tformat, endian, offset + 4

    def _read_properties(self):
        tformat, e, pos = self._table(PCF_PROPERTIES)
        if tformat & PCF_FORMAT_MASK != PCF_DEFAULT_FORMAT:
            raise PcfError(f"{self.name}: unknown properties format {tformat:#x}")
        (nprops,) = struct.unpack_from(e + "i", self._data, pos)
        pos += 4
        raw = []
        for _ in range(nprops):
            name_off, is_string, value = struct.unpack_from(e + "ibi", self._data, pos)
            raw.append((name_off, is_string, value))
            pos += 9
        if nprops & 3:
            pos += 4 - (nprops & 3)
        (string_size,) = struct.unpack_from(e + "i", self._data, pos)
        pos += 4
        strings = self._data[pos : pos + string_size]

        def string_at(off):
            end = strings.index(b"\0", off)
            return strings[off:end].decode("latin-1")

        props = {}
        for name_off, is_string, value in raw:
            props[string_at(name_off)] = string_at(value) if is_string else value
        return props

    def _read_metrics(self):
        tformat, e, pos = self._table(PCF_METRICS)
        metrics = []
        if tformat & PCF_FORMAT_MASK == PCF_COMPRESSED_METRICS:
            (count,) = struct.unpack_from(e + "h", self._data, pos)
            pos += 2
            for _ in range(count):
                lsb, rsb, width, asc, desc = (b - 0x80 for b in self._data[pos : pos + 5])
                metrics.append((lsb, rsb, width, asc, desc))
                pos += 5
        elif tformat & PCF_FORMAT_MASK == PCF_DEFAULT_FORMAT:
            (count,) = struct.unpack_from(e + "i", self._data, pos)
            pos += 4
            for _ in range(count):
                lsb, rsb, width, asc, desc, _attr = struct.unpack_from(e + "hhhhhH", self._data, pos)
                metrics.append((lsb, rsb, width, asc, desc))
                pos += 12
        else:
            raise PcfError(f"{self.name}: unknown metrics format {tformat:#x}")
        return metrics

    def _read_bitmaps(self):
        tformat, e, pos = self._table(PCF_BITMAPS)
        if tformat & PCF_FORMAT_MASK != PCF_DEFAULT_FORMAT:
            raise PcfError(f"{self.name}: unknown bitmaps format {tformat:#x}")
        (count,) = struct.unpack_from(e + "i", self._data, pos)
        pos += 4
        offsets = struct.unpack_from(e + f"{count}i", self._data, pos)
        pos += 4 * count
        sizes = struct.unpack_from(e + "4i", self._data, pos)
        pos += 16
        pad_index = tformat & PCF_GLYPH_PAD_MASK
        data = self._data[pos : pos + sizes[pad_index]]
        self._row_pad = 1 << pad_index
        self._scan_unit = 1 << ((tformat >> PCF_SCAN_UNIT_SHIFT) & 3)
        self._msb_byte = bool(tformat & PCF_BYTE_MASK)
        self._msb_bit = bool(tformat & PCF_BIT_MASK)
        return [(off, data) for off in offsets]

    def _read_encodings(self):
        tformat, e, pos = self._table(PCF_BDF_ENCODINGS)
        if tformat & PCF_FORMAT_MASK != PCF_DEFAULT_FORMAT:
            raise PcfError(f"{self.name}: unknown encodings format {tformat:#x}")
        min2, max2, min1, max1, default = struct.unpack_from(e + "hhhhh", self._data, pos)
        pos += 10
        span2 = max2 - min2 + 1
        n = span2 * (max1 - min1 + 1)
        indices = struct.unpack_from(e + f"{n}H", self._data, pos)
        encoding = {}
        for i, glyph in enumerate(indices):
            if glyph != PCF_MISSING_GLYPH:
                code = ((min1 + i // span2) << 8) | (min2 + i % span2)
                encoding[code] = glyph
        self.default_char = default
        return encoding

    def vertical_extent(self):
        """(ascent, descent) of the font as a whole: the rows above and below the baseline.

        Taken from the FONT_ASCENT/FONT_DESCENT properties, else from an
        accelerator table, else from the tallest glyphs.
        """
        if "FONT_ASCENT" in self.properties and "FONT_DESCENT" in self.properties:
            return self.properties["FONT_ASCENT"], self.properties["FONT_DESCENT"]
        for ttype in (PCF_BDF_ACCELERATORS, PCF_ACCELERATORS):
            if ttype not in self._tables:
                continue
            tformat, e, pos = self._table(ttype)
            pos += 8  # eight one-byte flags precede the ascent and descent
            if pos + 8 <= len(self._data):
                return struct.unpack_from(e + "ii", self._data, pos)
        return max(m[3] for m in self._metrics), max(m[4] for m in self._metrics)

    # --- glyph access --------------------------------------------------------

    def has(self, code):
        return code in self._encoding

    def glyph(self, code):
        """The glyph encoded at code, or None when the font has none."""
        index = self._encoding.get(code)
        if index is None:
            return None
        lsb, rsb, width, asc, desc = self._metrics[index]
        off, data = self._bitmaps[index]
        ink_w = rsb - lsb
        height = asc + desc
        stride = (ink_w + 7) // 8
        stride = (stride + self._row_pad - 1) // self._row_pad * self._row_pad
        rows = []
        for r in range(height):
            row_bytes = bytearray(data[off + r * stride : off + (r + 1) * stride])
            if len(row_bytes) != stride:
                raise PcfError(f"{self.name}: bitmap of U+{code:04X} is truncated")
            if self._msb_byte != self._msb_bit:
                # Bytes are stored in scan units whose byte order differs from the bit order.
                unit = self._scan_unit
                for u in range(0, stride, unit):
                    row_bytes[u : u + unit] = row_bytes[u : u + unit][::-1]
            pixels = []
            for x in range(ink_w):
                byte = row_bytes[x // 8]
                bit = 7 - (x % 8) if self._msb_bit else x % 8
                pixels.append((byte >> bit) & 1)
            rows.append(pixels)
        return Glyph(lsb, rsb, width, asc, desc, rows)
