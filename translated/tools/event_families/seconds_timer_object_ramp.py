"""The ramp of an event object's float on a keyed timer tested in seconds
(velquora/event_overlay/seconds_timer_object_ramp.h).

element   k of the event object array
timer     KEY_A KEY_B
seconds   the timer's length (a float, passed to event_timer_reached_seconds)
divisor   [ADDRESS] of the module double D (t = elapsed / D)
value     SPAN SCALE: (float)((t / SPAN) * SCALE) in double precision
field     the float's offset in the record (0x4, 0x8 or 0xC)
own, next
"""
COLUMNS = ['address', 'element', 'timer', 'seconds', 'divisor', 'value', 'field', 'own', 'next']
ROW = 'SecondsTimerObjectRampRow'
ROUTINE = 'seconds_timer_object_ramp'
HEADER = 'velquora/event_overlay/seconds_timer_object_ramp.h'


def literal(row, section, in_module, cells):
    timer, divisor = cells.family_module('clock_keyed_timer_turn').timer_and_divisor(row, in_module, cells)
    value = row['value'].split()
    if len(value) != 2:
        raise cells.RowError('value: SPAN SCALE')
    try:
        span, scale = (float.hex(float(v)) for v in value)
    except ValueError:
        raise cells.RowError('value: two numbers')
    field = {'0x4': 4, '0x8': 8, '0xC': 12}.get(row['field'])
    if field is None:
        raise cells.RowError('field: 0x4, 0x8 or 0xC')
    return '{0x%08Xu, %d, %du, %du, %du, %s, 0x%08Xu, %s, %s, 0x%Xu, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['element'], 0, 63),
        timer[0], timer[1], cells.single(row['seconds']),
        divisor, span, scale, field, cells.state(row['own']), cells.state(row['next']))
