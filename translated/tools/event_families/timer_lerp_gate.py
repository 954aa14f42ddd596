"""The timer gate with an interpolated float (velquora/event_overlay/timer_lerp_gate.h).

Columns: keys (K1 K2), seconds, divisor (the module double D), span and
offset (each a float or [ADDRESS]), scale, target (object K FIELD or actor SLOT FIELD),
sound (an id played when the timer has run out, or -), own, next.
"""

COLUMNS = ['address', 'keys', 'seconds', 'divisor', 'span', 'scale', 'offset', 'target', 'sound', 'own', 'next']
ROW = 'TimerLerpGateRow'
ROUTINE = 'timer_lerp_gate'
HEADER = 'velquora/event_overlay/timer_lerp_gate.h'


def literal(row, section, in_module, cells):
    keys = row['keys'].split()
    if len(keys) != 2:
        raise cells.RowError('keys: K1 K2')
    target = row['target'].split()
    if len(target) != 3 or target[0] not in ('object', 'actor'):
        raise cells.RowError('target: object K FIELD or actor SLOT FIELD')
    divisor = in_module(cells.hex_address(row['divisor']))
    in_module(divisor + 7)
    sound = 0 if row['sound'] == '-' else cells.integer(row['sound'], 1, 0xFFFF)
    return '{0x%08Xu, %d, %du, %du, %s, 0x%08Xu, %s, %s, %s, %s, %du, 0x%Xu, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(keys[0], 0, 0xFFFFFFFF),
        cells.integer(keys[1], 0, 0xFFFFFFFF), cells.single(row['seconds']), divisor,
        cells.float_source(row['span'], in_module), cells.single(row['scale']), cells.float_source(row['offset'], in_module),
        'true' if target[0] == 'actor' else 'false', cells.integer(target[1], 0, 99),
        cells.unsigned_word(target[2]), sound, cells.state(row['own']), cells.state(row['next']))
