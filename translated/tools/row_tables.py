"""The tab-separated row tables the row generators read.

Blank lines and lines starting with # are skipped; the first line left is the
header; every other line has as many cells as the header. read_rows gives the
header and the rows as (line number, {column: cell}); a row of the wrong
length raises RowError naming the table and the line.
"""


class RowError(Exception):
    pass


def read_rows(path, label=None):
    label = label or path
    rows, header = [], None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cells = line.split('\t')
            if header is None:
                header = cells
                continue
            if len(cells) != len(header):
                raise RowError('%s:%d: %d cells, the header has %d' % (label, number, len(cells), len(header)))
            rows.append((number, dict(zip(header, cells))))
    return header or [], rows
