"""The light fade (velquora/event_overlay/light_fade_gate.h).

Columns: light, key (key b of timer (1, key b)), seconds (a float, or 0x and
eight hex digits for its bit pattern), colour_from, colour_to (r g b),
direction_from, direction_to (x y z), own, next.
"""
import struct

COLUMNS = ['address', 'light', 'key', 'seconds', 'colour_from', 'colour_to', 'direction_from', 'direction_to',
           'own', 'next']
ROW = 'LightFadeGateRow'
ROUTINE = 'light_fade_gate'
HEADER = 'velquora/event_overlay/light_fade_gate.h'


def _seconds(text, cells):
    if text.startswith('0x'):
        value = struct.unpack('>f', struct.pack('>I', cells.unsigned_word(text)))[0]
        return '%sf' % float.hex(value)
    return cells.single(text)


def literal(row, section, in_module, cells):
    values = []
    for column in ('colour_from', 'colour_to', 'direction_from', 'direction_to'):
        words = row[column].split()
        if len(words) != 3:
            raise cells.RowError('%s: three values' % column)
        values += [cells.single(w) for w in words]
    return '{0x%08Xu, %du, %du, %s, {%s}, %d, %d}' % (
        cells.hex_address(row['address']), cells.integer(row['light'], 0, 4), cells.integer(row['key'], 0, 0xFFFFFFFF),
        _seconds(row['seconds'], cells), ', '.join(values), cells.state(row['own']), cells.state(row['next']))
