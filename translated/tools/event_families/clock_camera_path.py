"""The camera path on the event clock (velquora/event_overlay/clock_camera_path.h).

Columns: end_us, at_end and own states, scale ([ADDRESS] of the f64 S; the
start B is the f64 after it), length (a double or [ADDRESS] of an f64), and
per component (eye_x .. target_z) 'BASE RATE' with each a double or [ADDRESS]
of an f64, RATE - for a component without rate.
"""
import re

COMPONENTS = ['eye_x', 'eye_y', 'eye_z', 'target_x', 'target_y', 'target_z']
COLUMNS = ['address', 'end_us', 'at_end', 'own', 'scale', 'length'] + COMPONENTS
ROW = 'ClockCameraPathRow'
ROUTINE = 'clock_camera_path'
HEADER = 'velquora/event_overlay/clock_camera_path.h'


def _double(text, in_module, cells):
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text)
    if m:
        return '{0.0, 0x%08Xu}' % in_module(cells.hex_address(m.group(1)))
    try:
        value = float(text)
    except ValueError:
        raise cells.RowError('%r is not a double or [ADDRESS]' % text)
    return '{%s, 0u}' % (float.hex(value) if value != 0.0 else ('-0.0' if text.startswith('-') else '0.0'))


def literal(row, section, in_module, cells):
    bases, rates = [], []
    for column in COMPONENTS:
        words = row[column].split()
        if len(words) != 2:
            raise cells.RowError('%s: BASE RATE expected (RATE - for none), not %r' % (column, row[column]))
        bases.append(_double(words[0], in_module, cells))
        rates.append('{0.0, 0u}' if words[1] == '-' else _double(words[1], in_module, cells))
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', row['scale'])
    if not m:
        raise cells.RowError('scale: [ADDRESS] of an f64 expected, not %r' % row['scale'])
    return '{0x%08Xu, %d, %du, %d, %d, 0x%08Xu, %s, {%s}, {%s}}' % (
        cells.hex_address(row['address']), section, cells.integer(row['end_us'], 0, 0xFFFFFFFF),
        cells.state(row['at_end']), cells.state(row['own']), in_module(cells.hex_address(m.group(1))),
        _double(row['length'], in_module, cells), ', '.join(bases), ', '.join(rates))
