"""The turn of an event object by a rate per call inside an event-time window
(velquora/event_overlay/clock_window_rate_turn.h).

element   k of the event object array
angle     the 16-bit angle of its record that turns: 0x10, 0x12 or 0x14
rate      [ADDRESS] of the module float: degrees per call
window    START_US END_US: turning from START (inclusive) until END (next state)
rise      - or FIELD [ADDRESS]: the module float added to the record's float
          FIELD (0x4, 0x8 or 0xC) before each turn
own, next
"""
import re

COLUMNS = ['address', 'element', 'angle', 'rate', 'window', 'rise', 'own', 'next']
ROW = 'ClockWindowRateTurnRow'
ROUTINE = 'clock_window_rate_turn'
HEADER = 'velquora/event_overlay/clock_window_rate_turn.h'


def _module_float(text, in_module, cells):
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text.strip())
    if not m:
        raise cells.RowError('%r is not [ADDRESS] of a module float' % text)
    address = in_module(cells.hex_address(m.group(1)))
    in_module(address + 3)
    return address


def _field(text, allowed, cells):
    if text not in allowed:
        raise cells.RowError('%r is none of %s' % (text, ', '.join(allowed)))
    return int(text, 16)


def literal(row, section, in_module, cells):
    window = row['window'].split()
    if len(window) != 2:
        raise cells.RowError('window: START_US END_US')
    start, end = (cells.integer(w, 0, 0xFFFFFFFF) for w in window)
    if start >= end:
        raise cells.RowError('window: START_US below END_US')
    rise_field, rise = 0, 0
    if row['rise'].strip() != '-':
        words = row['rise'].split()
        if len(words) != 2:
            raise cells.RowError('rise: - or FIELD [ADDRESS]')
        rise_field = _field(words[0], ('0x4', '0x8', '0xC'), cells)
        rise = _module_float(words[1], in_module, cells)
    return '{0x%08Xu, %d, %du, 0x%Xu, 0x%08Xu, %du, %du, 0x%Xu, 0x%08Xu, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['element'], 0, 63),
        _field(row['angle'], ('0x10', '0x12', '0x14'), cells), _module_float(row['rate'], in_module, cells), start, end,
        rise_field, rise, cells.state(row['own']), cells.state(row['next']))
