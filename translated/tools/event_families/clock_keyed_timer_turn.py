"""The clock-ended turn of an event object on a keyed timer
(velquora/event_overlay/clock_keyed_timer_turn.h).

element   k of the event object array
timer     KEY_A KEY_B
end_us    the event time that ends the turn
divisor   [ADDRESS] of the module double D (t = elapsed / D)
rate      BASE SPAN SLOPE: d = (float)(BASE + (t / SPAN) * SLOPE) in double
          precision, BASE - for no sum
turn      forward (the step added) or reverse (subtracted)
end       the end steps around the timer's stop, ';'-separated, or -:
          angle VALUE (stored before the stop), clear WORD (after it)
own, next
"""
import re

COLUMNS = ['address', 'element', 'timer', 'end_us', 'divisor', 'rate', 'turn', 'end', 'own', 'next']
ROW = 'ClockKeyedTimerTurnRow'
ROUTINE = 'clock_keyed_timer_turn'
HEADER = 'velquora/event_overlay/clock_keyed_timer_turn.h'


def _double(text, cells):
    try:
        return float.hex(float(text))
    except ValueError:
        raise cells.RowError('%r is not a number' % text)


def timer_and_divisor(row, in_module, cells):
    """The keys of the timer cell and the module address of the divisor cell's double."""
    timer = row['timer'].split()
    if len(timer) != 2:
        raise cells.RowError('timer: KEY_A KEY_B')
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', row['divisor'].strip())
    if not m:
        raise cells.RowError('divisor: [ADDRESS] of a module double')
    divisor = in_module(cells.hex_address(m.group(1)))
    in_module(divisor + 7)
    return [cells.integer(k, 0, 0xFFFFFFFF) for k in timer], divisor


def literal(row, section, in_module, cells):
    timer, divisor = timer_and_divisor(row, in_module, cells)
    rate = row['rate'].split()
    if len(rate) != 3:
        raise cells.RowError('rate: BASE SPAN SLOPE')
    if row['turn'] not in ('forward', 'reverse'):
        raise cells.RowError('turn: forward or reverse')
    angle, clear = None, 0
    if row['end'].strip() != '-':
        for item in row['end'].split(';'):
            words = item.split()
            if len(words) == 2 and words[0] == 'angle' and angle is None:
                angle = cells.integer(words[1], 0, 0xFFFF)
            elif len(words) == 2 and words[0] == 'clear' and clear == 0:
                clear = in_module(cells.hex_address(words[1]))
            else:
                raise cells.RowError('%r is no end step (angle VALUE, clear WORD)' % item)
    return '{0x%08Xu, %d, %du, %du, %du, %du, 0x%08Xu, %s, %s, %s, %s, %s, %s, %du, 0x%08Xu, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['element'], 0, 63),
        timer[0], timer[1], cells.integer(row['end_us'], 0, 0xFFFFFFFF), divisor, 'false' if rate[0] == '-' else 'true',
        '0.0' if rate[0] == '-' else _double(rate[0], cells), _double(rate[1], cells), _double(rate[2], cells),
        'true' if row['turn'] == 'reverse' else 'false', 'false' if angle is None else 'true', angle or 0, clear,
        cells.state(row['own']), cells.state(row['next']))
