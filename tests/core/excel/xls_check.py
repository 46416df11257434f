#!/usr/bin/python3
"""Independent checks of a written .xls workbook.

  xls_check.py cells FILE GRID   xlrd reads every cell; they must equal GRID
  xls_check.py walk FILE         walks the BIFF records of the stream "Workbook"
                                 (read with olefile) and prints what it found
  xls_check.py csv CSV GRID      a CSV made by LibreOffice must equal GRID

GRID holds one line per text cell: row, column and the UTF-8 text in hex,
separated by tabs; a first line "size ROWS COLUMNS" gives the sheet's size.
Any failure is printed and makes the exit code 1.
"""
import csv
import io
import struct
import sys


def read_grid(path):
    rows = cols = 0
    cells = {}
    with open(path, encoding='ascii') as f:
        for line in f:
            parts = line.rstrip('\n').split('\t')
            if parts[0] == 'size':
                rows, cols = int(parts[1]), int(parts[2])
                continue
            cells[(int(parts[0]), int(parts[1]))] = bytes.fromhex(parts[2]).decode('utf-8')
    return rows, cols, cells


def check_cells(path, grid_path):
    import xlrd
    rows, cols, cells = read_grid(grid_path)
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log)
    errors = []
    if 'WARNING' in log.getvalue() or 'ERROR' in log.getvalue():
        errors.append('xlrd complained: ' + log.getvalue().strip())
    if book.sheet_names() != ['Sheet1']:
        errors.append('sheets %r' % book.sheet_names())
    sheet = book.sheet_by_index(0)
    last_row = max((r for r, _ in cells), default=-1) + 1
    last_col = max((c for _, c in cells), default=-1) + 1
    if sheet.nrows != last_row or sheet.ncols != last_col:
        errors.append('xlrd sees %d x %d, wanted %d x %d'
                      % (sheet.nrows, sheet.ncols, last_row, last_col))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            want = cells.get((r, c))
            if want is None:
                if cell.ctype != xlrd.XL_CELL_EMPTY:
                    errors.append('(%d,%d) should be empty, holds %r' % (r, c, cell.value))
            elif cell.ctype != xlrd.XL_CELL_TEXT or cell.value != want:
                errors.append('(%d,%d) holds %r (type %d), wanted %r'
                              % (r, c, cell.value[:40], cell.ctype, want[:40]))
            if len(errors) > 20:
                break
    return errors


class Walk:
    def __init__(self, data):
        self.data = data
        self.records = []  # (pos, id, length)
        self.at = {}
        self.facts = {}
        self.errors = []

    def u16(self, pos):
        return struct.unpack_from('<H', self.data, pos)[0]

    def u32(self, pos):
        return struct.unpack_from('<I', self.data, pos)[0]

    def split(self):
        pos = 0
        while pos + 4 <= len(self.data):
            rid, length = struct.unpack_from('<HH', self.data, pos)
            if length > 8224:
                self.errors.append('record 0x%04X at %d is %d bytes long' % (rid, pos, length))
            self.at[pos] = len(self.records)
            self.records.append((pos, rid, length))
            pos += 4 + length
        if pos != len(self.data):
            self.errors.append('records end at %d, stream is %d bytes' % (pos, len(self.data)))
        self.facts['stream_len'] = len(self.data)
        self.facts['records'] = len(self.records)

    def sst(self, first):
        """Reads the strings back across CONTINUE records by the format's rules."""
        pieces = [self.records[first]]
        i = first + 1
        while i < len(self.records) and self.records[i][1] == 0x003C:
            pieces.append(self.records[i])
            i += 1
        buf = [self.data[p + 4:p + 4 + n] for p, _, n in pieces]
        self.facts['sst_pieces'] = ' '.join(str(len(b)) for b in buf)
        piece, off = 0, 0
        starts = []

        def take(n):
            nonlocal piece, off
            if off + n > len(buf[piece]):
                raise ValueError('field split across CONTINUE at piece %d' % piece)
            out = buf[piece][off:off + n]
            off += n
            return out

        def next_piece(kind):
            nonlocal piece, off
            piece += 1
            off = 0
            starts.append(kind)

        total, count = struct.unpack('<II', take(8))
        strings = []
        for _ in range(count):
            if off == len(buf[piece]):
                next_piece('str')
            elif len(buf[piece]) - off < 3:
                self.errors.append('string header split at piece %d' % piece)
                next_piece('str')
            cch, opt = struct.unpack('<HB', take(3))
            if opt not in (0, 1):
                raise ValueError('option byte %d' % opt)
            chars = []
            left = cch
            while left:
                unit = 2 if opt & 1 else 1
                room = (len(buf[piece]) - off) // unit
                if room == 0:
                    if len(buf[piece]) != off:
                        self.errors.append('a character is split at piece %d' % piece)
                    next_piece('opt')
                    opt = take(1)[0]
                    continue
                n = min(room, left)
                raw = take(n * unit)
                chars.append(raw.decode('utf-16-le' if unit == 2 else 'latin-1'))
                left -= n
            strings.append(''.join(chars))
        if piece != len(buf) - 1 or off != len(buf[piece]):
            self.errors.append('SST data left over after %d strings' % count)
        self.facts['sst_total'] = total
        self.facts['sst_unique'] = count
        self.facts['sst_continue'] = ' '.join(starts) or '-'
        if len(set(strings)) != len(strings):
            self.errors.append('a string is stored twice')
        return total, strings, i

    def run(self):
        self.split()
        if self.errors:
            return
        recs = self.records
        pos, rid, _ = recs[0]
        if rid != 0x0809 or self.u16(4 + 2) != 0x0005:
            self.errors.append('the stream does not begin with a globals BOF')
        sheets = []
        total, strings = 0, []
        i = 1
        while recs[i][1] != 0x000A:
            p, rid, n = recs[i]
            if rid == 0x0085:
                sheets.append(self.u32(p + 4))
                name_len = self.data[p + 4 + 6]
                self.facts['sheet_name'] = self.data[p + 4 + 8:p + 4 + 8 + name_len].decode('latin-1')
            if rid == 0x00FC:
                total, strings, i = self.sst(i)
                continue
            i += 1
        self.facts['boundsheet_offsets'] = ' '.join(map(str, sheets))
        cells_seen = 0
        for offset in sheets:
            if offset not in self.at or recs[self.at[offset]][1] != 0x0809 \
                    or self.u16(offset + 6) != 0x0010:
                self.errors.append('BOUNDSHEET offset %d is not a worksheet BOF' % offset)
                continue
            cells_seen += self.sheet(self.at[offset], len(strings))
        if cells_seen != total:
            self.errors.append('SST counts %d text cells, the sheets hold %d' % (total, cells_seen))

    def sheet(self, first, nstrings):
        recs = self.records
        i = first + 1
        if recs[i][1] != 0x020B or recs[i + 1][1] != 0x0200:
            self.errors.append('INDEX and DIMENSIONS do not follow the BOF')
            return 0
        ip, _, ilen = recs[i]
        index_r0, index_r1 = self.u32(ip + 8), self.u32(ip + 12)
        offsets = [self.u32(ip + 20 + 4 * k) for k in range((ilen - 16) // 4)]
        dp = recs[i + 1][0]
        dims = (self.u32(dp + 4), self.u32(dp + 8), self.u16(dp + 12), self.u16(dp + 14))
        self.facts['index'] = '%d %d %d' % (index_r0, index_r1, len(offsets))
        self.facts['dims'] = '%d %d %d %d' % dims
        rows, cells, dbcells = [], [], []
        i += 2
        while recs[i][1] != 0x000A:
            p, rid, n = recs[i]
            if rid == 0x0208:
                rows.append((i, self.u16(p + 4)))
            elif rid == 0x00FD:
                cells.append((i, self.u16(p + 4), self.u16(p + 6), self.u32(p + 10)))
            elif rid == 0x00D7:
                dbcells.append(i)
            i += 1
        self.facts['rows'] = len(rows)
        self.facts['cells'] = len(cells)
        self.facts['dbcells'] = len(dbcells)
        if [recs[d][0] for d in dbcells] != offsets:
            self.errors.append('INDEX offsets %s are not the DBCELLs %s'
                               % (offsets[:5], [recs[d][0] for d in dbcells][:5]))
        bad = [c for c in cells if c[3] >= nstrings]
        if bad:
            self.errors.append('%d cells refer past the %d strings' % (len(bad), nstrings))
        if cells:
            r0 = min(c[1] for c in cells)
            r1 = max(c[1] for c in cells) + 1
            c0 = min(c[2] for c in cells)
            c1 = max(c[2] for c in cells) + 1
            if dims[0] != r0 or dims[1] < r1 or dims[2] != c0 or dims[3] < c1:
                self.errors.append('DIMENSIONS %s do not hold the cells %s' % (dims, (r0, r1, c0, c1)))
            if index_r0 != dims[0] or index_r1 != dims[1]:
                self.errors.append('INDEX rows %d %d differ from DIMENSIONS' % (index_r0, index_r1))
        elif dims != (0, 0, 0, 0) or offsets:
            self.errors.append('an empty sheet has DIMENSIONS %s and %d blocks' % (dims, len(offsets)))
        self.dbcells(dbcells)
        return len(cells)

    def dbcells(self, dbcells):
        recs = self.records
        begin = None
        for block, d in enumerate(dbcells):
            p, _, n = recs[d]
            back = self.u32(p + 4)
            offs = [self.u16(p + 8 + 2 * k) for k in range((n - 4) // 2)]
            start = p - back
            if start not in self.at:
                self.errors.append('DBCELL %d points back to no record' % block)
                continue
            j = self.at[start]
            block_rows = []
            while recs[j][1] == 0x0208:
                block_rows.append(self.u16(recs[j][0] + 4))
                j += 1
            if len(block_rows) != len(offs):
                self.errors.append('DBCELL %d has %d offsets for %d rows'
                                   % (block, len(offs), len(block_rows)))
                continue
            if any(r // 32 != block_rows[0] // 32 for r in block_rows):
                self.errors.append('block %d mixes rows %s' % (block, block_rows))
            here = start + 20
            for k, off in enumerate(offs):
                here += off
                q = self.at.get(here)
                if q is None or recs[q][1] != 0x00FD or self.u16(here + 4) != block_rows[k]:
                    self.errors.append('DBCELL %d offset %d misses the first cell of row %d'
                                       % (block, k, block_rows[k]))
                    break
                prev = recs[q - 1]
                if prev[1] == 0x00FD and self.u16(prev[0] + 4) == block_rows[k]:
                    self.errors.append('DBCELL %d offset %d is not the row\'s first cell' % (block, k))
            if not block_rows and back != 0:
                self.errors.append('empty block %d points back %d bytes' % (block, back))


def walk(path):
    import olefile
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    data = ole.openstream('Workbook').read()
    if len(data) != ole.get_size('Workbook'):
        return ['stream read short']
    ole.close()
    w = Walk(data)
    try:
        w.run()
    except (ValueError, IndexError, struct.error) as e:
        w.errors.append('walk stopped: %s' % e)
    for k, v in w.facts.items():
        print('%s=%s' % (k, v))
    return w.errors


def check_csv(csv_path, grid_path):
    rows, cols, cells = read_grid(grid_path)
    with open(csv_path, encoding='utf-8', newline='') as f:
        got = list(csv.reader(f))
    errors = []
    height = max(len(got), max((r for r, _ in cells), default=-1) + 1)
    for r in range(height):
        line = got[r] if r < len(got) else []
        width = max(len(line), max((c for rr, c in cells if rr == r), default=-1) + 1)
        for c in range(width):
            have = line[c] if c < len(line) else ''
            want = cells.get((r, c), '')
            if have != want:
                errors.append('(%d,%d) reads %r, wanted %r' % (r, c, have[:40], want[:40]))
    return errors[:20]


def main(argv):
    mode = argv[1]
    if mode == 'cells':
        errors = check_cells(argv[2], argv[3])
    elif mode == 'walk':
        errors = walk(argv[2])
    elif mode == 'csv':
        errors = check_csv(argv[2], argv[3])
    else:
        errors = ['unknown mode ' + mode]
    for e in errors:
        print('ERROR ' + e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
