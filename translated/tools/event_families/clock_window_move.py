"""The timed move gate (velquora/event_overlay/clock_window_move.h).

object    K: entry K of the event object table
window    S E: the event microseconds the move runs between
t0        the double T0 subtracted from t
divisor   the module double D (t = microseconds / D)
update    line FIELD W K B single|double (B may be - for none; double: u * K + B
          in double precision), turn W K, rise_spin W [F], rise_tilt W [Y0] [D2] [F]
          (FIELD x, y or z; [ADDRESS] a module float, D2 a module double)
n         the state while short of E (N + 1 from E on)
"""
import re

COLUMNS = ['address', 'object', 'window', 't0', 'divisor', 'update', 'n']
ROW = 'ClockWindowMoveRow'
ROUTINE = 'clock_window_move'
HEADER = 'velquora/event_overlay/clock_window_move.h'

FIELDS = {'x': 0x4, 'y': 0x8, 'z': 0xC}


def _double(text, cells):
    try:
        value = float(text)
    except ValueError:
        raise cells.RowError('%r is not a double' % text)
    return repr(value)


def _module(text, in_module, cells, size=4):
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text)
    if not m:
        raise cells.RowError('%r is no module value ([ADDRESS])' % text)
    address = in_module(cells.hex_address(m.group(1)))
    in_module(address + size - 1)
    return address


def literal(row, section, in_module, cells):
    window = row['window'].split()
    if len(window) != 2:
        raise cells.RowError('window: S E')
    start, end = (cells.integer(w, 0, 0xFFFFFFFF) for w in window)
    if start >= end:
        raise cells.RowError('the window ends after it starts')
    divisor = in_module(cells.hex_address(row['divisor']))
    in_module(divisor + 7)
    words = row['update'].split()
    kind = words[0] if words else ''
    field, window_float, scale, offset, has_offset, double_tail = 0, '0.0f', '0.0f', '0.0f', False, False
    base_float = cycle = tilt = 0
    if kind == 'line' and len(words) == 6 and words[1] in FIELDS and words[5] in ('single', 'double'):
        field = FIELDS[words[1]]
        window_float, scale = cells.single(words[2]), cells.single(words[3])
        has_offset = words[4] != '-'
        offset = cells.single(words[4]) if has_offset else '0.0f'
        double_tail = words[5] == 'double'
        if double_tail and not has_offset:
            raise cells.RowError('a double tail adds B')
    elif kind == 'turn' and len(words) == 3:
        window_float, scale = cells.single(words[1]), cells.single(words[2])
    elif kind == 'rise_spin' and len(words) == 3:
        window_float = cells.single(words[1])
        base_float = _module(words[2], in_module, cells)
    elif kind == 'rise_tilt' and len(words) == 5:
        window_float = cells.single(words[1])
        base_float = _module(words[2], in_module, cells)
        cycle = _module(words[3], in_module, cells, 8)
        tilt = _module(words[4], in_module, cells)
    else:
        raise cells.RowError('%r is no update (line, turn, rise_spin, rise_tilt)' % row['update'])
    return ('{0x%08Xu, %d, %du, %du, %du, %s, 0x%08Xu, eo::ClockWindowMoveRow::Update::%s, 0x%Xu, %s, %s, %s, '
            '%s, %s, 0x%08Xu, 0x%08Xu, 0x%08Xu, %d}') % (
        cells.hex_address(row['address']), section, cells.integer(row['object'], 0, 99), start, end,
        _double(row['t0'], cells), divisor, kind, field, window_float, scale, offset,
        'true' if has_offset else 'false', 'true' if double_tail else 'false', base_float, cycle, tilt,
        cells.state(row['n']))
