"""The tab-separated row tables the row generators read.

Blank lines and lines starting with # are skipped; the first line left is the
header; every other line has as many cells as the header. read_rows gives the
header and the rows as (line number, {column: cell}); a row of the wrong
length raises RowError naming the table and the line. write_generated
brings a generator's output files up to date.
"""
import os
import sys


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


def write_generated(files, stale, check, tool, root):
    """Writes each {path: text} whose content changed and removes the stale
    generated paths; with check, writes nothing and names every file that is
    out of date. Returns the generator's exit status."""
    changed = []
    for path, text in sorted(files.items()):
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old != text:
            changed.append(path)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path + '.tmp', 'w', encoding='utf-8') as f:
                    f.write(text)
                os.replace(path + '.tmp', path)
    if not check:
        for path in stale:
            os.remove(path)
    if check and (changed or stale):
        for path in changed + stale:
            print(f'{tool}: {os.path.relpath(path, root)} is out of date', file=sys.stderr)
        return 1
    return 0
